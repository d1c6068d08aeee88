#include "closing/TicketHistory.h"

#include "closing/ClosedDays.h"
#include "closing/SalesChain.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Money.h"

#include <cmath>

namespace qor::TicketHistory {

namespace {

// Left joins: a ticket whose customer, room or table was removed since still shows.
const QString ticketColumns = QStringLiteral(
    "select h.HI_NOSAISIE, h.HI_NOTICKET, h.DATEHISTO, h.HI_TIMECTRL, h.IDCLIENT, cl.NOM, cl.PRENOM, "
    "cl.ADR1, cl.ADR2, cl.ADR3, cl.CP, cl.VILLE, h.HI_SALLE, h.HI_TABLE, r.NOMSALLE, t.NOMTABLE_SALLE, "
    "h.HI_TOTALTTC, h.RG, h.COUVERTS from HISTORIQUE h left join CLIENTS cl on cl.IDTXT = h.IDCLIENT "
    "left join T_ROOM r on r.NOSALLE = h.HI_SALLE "
    "left join T_TABLE t on t.NOSALLE_SALLE = h.HI_SALLE and t.NOTABLE_SALLE = h.HI_TABLE ");

HistoryTicket fromRecord(Database& db, const QSqlRecord& r) {
    HistoryTicket t;
    t.order = r.value(0).toString();
    t.number = r.value(1).toInt();
    t.date = r.value(2).toDate();
    t.stamp = r.value(3).toString();
    t.heure = t.stamp.mid(6, 4);
    t.idcli = r.value(4).toInt();
    t.nom = r.value(5).toString();
    t.prenom = r.value(6).toString();
    t.adr1 = r.value(7).toString();
    t.adr2 = r.value(8).toString();
    t.adr3 = r.value(9).toString();
    t.cp = r.value(10).toString();
    t.ville = r.value(11).toString();
    t.nosalle = r.value(12).toInt();
    t.notable = r.value(13).toInt();
    t.room = r.value(14).toString();
    t.table = r.value(15).toString();
    // A table removed from the plan since: the name the journal kept.
    if (r.value(15).isNull())
        t.table =
            db.scalar(QStringLiteral("select min(NOMTABLE_JNL) from JNL where NOSAISIE_JNL = ?"), {t.order})
                .toString();
    t.total = r.value(16).toDouble();
    t.rg = r.value(17).toInt();
    t.covers = r.value(18).toInt();
    return t;
}

} // namespace

HistoryDay day(Database& db, const QDate& d) {
    HistoryDay out;
    out.day = d;
    out.closed = ClosedDays::isClosed(db, d);
    for (const QSqlRecord& r :
         db.select(ticketColumns + QStringLiteral("where h.DATEHISTO = ? order by h.DATEHISTO, h.HEURE, "
                                                  "h.HI_TIMECTRL, h.HI_NOSAISIE"),
                   {d}))
        out.tickets.append(fromRecord(db, r));
    double total = 0;
    for (const HistoryTicket& t : out.tickets)
        if (t.number > 0) total += t.total;
    out.total = roundMoney(total);
    return out;
}

HistoryTicket ticket(Database& db, const QString& order) {
    const Rows rows = db.select(ticketColumns + QStringLiteral("where h.HI_NOSAISIE = ?"), {order});
    if (rows.isEmpty())
        throw UserError(QStringLiteral("Le ticket de la commande %1 est introuvable : il a peut-être été "
                                       "supprimé sur un autre poste.")
                            .arg(order));
    return fromRecord(db, rows.first());
}

QList<HistoryLine> lines(Database& db, const QString& order) {
    QList<HistoryLine> out;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select QTEARTICLE_JNL, DESARTICLE_JNL, TOTALLIGNETTC_JNL, JN_USER_ID, "
                                  "PRIXARTICLETTC_JNL, JN_PRINTTICKET, CODETVAARTICLE_JNL from JNL "
                                  "where NOSAISIE_JNL = ? order by JN_AUTOINC"),
                   {order}))
        out.append({r.value(0).toDouble(), r.value(1).toString(), r.value(2).toDouble(), r.value(3).toInt(),
                    r.value(4).toDouble(), r.value(5).toString() == u"1", r.value(6).toInt()});
    return out;
}

QList<HistoryPayment> payments(Database& db, const QString& order) {
    QList<HistoryPayment> out;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select PL_NAME, PA_VALUE from T_PAYMENT join T_PAYMENT_LIST on "
                                  "PA_PAYMENT_LIST_ID = PL_ID where PA_NOSAISIE = ? order by PA_AUTOINC"),
                   {order}))
        out.append({r.value(0).toString(), r.value(1).toDouble()});
    return out;
}

int setCovers(Database& db, const QString& order, double covers) {
    int n = int(std::fmod(std::trunc(std::fabs(covers)), 256.0));
    if (n == 0) n = 1;
    db.write([&] {
        const QVariant date =
            db.scalar(QStringLiteral("select DATEHISTO from HISTORIQUE where HI_NOSAISIE = ?"), {order});
        if (!date.isValid())
            throw UserError(QStringLiteral("Le ticket de la commande %1 est introuvable.").arg(order));
        ClosedDays::ensureOpen(db, date.toDate(), QStringLiteral("changer les couverts de ce ticket"));
        db.exec(QStringLiteral("update HISTORIQUE set COUVERTS = ? where HI_NOSAISIE = ?"), {n, order});
        // The covers belong to the ticket's chained record: the change takes its own link.
        SalesChain::recordCorrection(db, order, Clock::now());
    });
    return n;
}

} // namespace qor::TicketHistory
