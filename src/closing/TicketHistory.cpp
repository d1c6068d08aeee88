/*
 * Reads recorded tickets for the history screen from HISTORIQUE, with their journal lines from JNL
 * and payments from T_PAYMENT, and rewrites one ticket's covers. day lists a business day through
 * the short column set; open builds on day, picks the highlighted ticket and reads its lines and
 * payments; ticket reads the full column set for one order. setCovers works inside one write
 * transaction: it checks that the ticket exists and its day is open, updates the covers, then
 * appends a correction link to the sales chain.
 */
#include "closing/TicketHistory.h"

#include "closing/ClosedDays.h"
#include "closing/SalesChain.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Money.h"

#include <cmath>
#include <optional>

namespace qor::TicketHistory {

namespace {

// What the day's list shows of a ticket; the date, the customer, room and table numbers
// and the customer's full name and address follow for one ticket. Left joins: a ticket
// whose customer, room or table was removed since still shows; a removed table keeps
// the name the journal wrote.
const QString listColumns = QStringLiteral(
    "select h.HI_NOSAISIE, h.HI_NOTICKET, h.HI_TIMECTRL, cl.NOM, r.NOMSALLE, coalesce(t.NOMTABLE_SALLE, "
    "(select min(NOMTABLE_JNL) from JNL where NOSAISIE_JNL = h.HI_NOSAISIE)), h.HI_TOTALTTC, h.RG, "
    "h.COUVERTS");
// Appended after listColumns, so these columns are read from index 9 onward; fromQuery reads them
// in this order.
const QString ticketColumns = QStringLiteral(", h.DATEHISTO, h.IDCLIENT, h.HI_SALLE, h.HI_TABLE, cl.PRENOM, "
                                             "cl.ADR1, cl.ADR2, cl.ADR3, cl.CP, cl.VILLE");
const QString ticketTables =
    QStringLiteral(" from HISTORIQUE h left join CLIENTS cl on cl.IDTXT = h.IDCLIENT "
                   "left join T_ROOM r on r.NOSALLE = h.HI_SALLE "
                   "left join T_TABLE t on t.NOSALLE_SALLE = h.HI_SALLE and t.NOTABLE_SALLE = h.HI_TABLE ");

// Values are read from the statement as it walks: a busy day's list copies no record.
void fromQuery(HistoryTicket& t, const QSqlQuery& q, bool whole) {
    t.order = q.value(0).toString();
    t.number = q.value(1).toInt();
    t.stamp = q.value(2).toString();
    // Takes four characters starting at position 6 of the time stamp. A stamp shorter than 7
    // characters gives a shorter or empty text, with no error.
    t.heure = t.stamp.mid(6, 4);
    t.nom = q.value(3).toString();
    t.room = q.value(4).toString();
    t.table = q.value(5).toString();
    t.total = q.value(6).toDouble();
    t.rg = q.value(7).toInt();
    t.covers = q.value(8).toInt();
    // The list query selects only the first nine columns, so reading indexes 9 and up here would
    // fail when whole is false.
    if (!whole) return;
    t.date = q.value(9).toDate();
    t.idcli = q.value(10).toInt();
    t.nosalle = q.value(11).toInt();
    t.notable = q.value(12).toInt();
    t.prenom = q.value(13).toString();
    t.adr1 = q.value(14).toString();
    t.adr2 = q.value(15).toString();
    t.adr3 = q.value(16).toString();
    t.cp = q.value(17).toString();
    t.ville = q.value(18).toString();
}

} // namespace

HistoryDay day(Database& db, const QDate& d) {
    HistoryDay out;
    out.day = d;
    out.closed = ClosedDays::isClosed(db, d);
    double total = 0;
    db.each(listColumns + ticketTables +
                QStringLiteral("where h.DATEHISTO = ? order by h.HEURE, h.HI_TIMECTRL, h.HI_NOSAISIE"),
            {d}, [&](const QSqlQuery& q) {
                HistoryTicket& t = out.tickets.emplaceBack();
                fromQuery(t, q, false);
                // The list query does not read DATEHISTO, so the date comes from the parameter
                // that filtered the rows.
                t.date = d;
                // Drafts have number 0 and stay out of the day's total. The sum is rounded once,
                // after the loop, not for each ticket.
                if (t.number > 0) total += t.total;
            });
    out.total = roundMoney(total);
    return out;
}

HistoryView open(Database& db, const QDate& d, const QString& keep) {
    HistoryView v;
    v.day = day(db, d);
    // Defaults to the last ticket: on a day with no tickets this is -1 and the view returns
    // without lines or payments. The loop has no break, so if keep matched twice, the later match
    // would win.
    v.current = int(v.day.tickets.size()) - 1;
    for (int i = 0; i < v.day.tickets.size(); ++i)
        if (v.day.tickets.at(i).order == keep) v.current = i;
    if (v.current < 0) return v;
    const QString order = v.day.tickets.at(v.current).order;
    v.lines = lines(db, order);
    v.payments = payments(db, order);
    return v;
}

HistoryTicket ticket(Database& db, const QString& order) {
    std::optional<HistoryTicket> found;
    db.each(listColumns + ticketColumns + ticketTables + QStringLiteral("where h.HI_NOSAISIE = ?"), {order},
            [&](const QSqlQuery& q) {
                // Only the first row read is kept; any further rows are ignored.
                if (found) return;
                found.emplace();
                fromQuery(*found, q, true);
            });
    if (!found)
        throw UserError(QStringLiteral("Le ticket de la commande %1 est introuvable : il a peut-être été "
                                       "supprimé sur un autre poste.")
                            .arg(order));
    return *found;
}

QList<HistoryLine> lines(Database& db, const QString& order) {
    QList<HistoryLine> out;
    db.each(QStringLiteral("select QTEARTICLE_JNL, DESARTICLE_JNL, TOTALLIGNETTC_JNL, JN_USER_ID, "
                           "PRIXARTICLETTC_JNL, JN_PRINTTICKET, CODETVAARTICLE_JNL from JNL "
                           "where NOSAISIE_JNL = ? order by JN_AUTOINC"),
            {order}, [&](const QSqlQuery& q) {
                // The braces fill HistoryLine in its declared field order, so the select's columns
                // must stay in that order. printed is true only when JN_PRINTTICKET reads as the
                // text "1".
                out.append({q.value(0).toDouble(), q.value(1).toString(), q.value(2).toDouble(),
                            q.value(3).toInt(), q.value(4).toDouble(), q.value(5).toString() == u"1",
                            q.value(6).toInt()});
            });
    return out;
}

QList<HistoryPayment> payments(Database& db, const QString& order) {
    QList<HistoryPayment> out;
    db.each(QStringLiteral("select PL_NAME, PA_VALUE from T_PAYMENT join T_PAYMENT_LIST on "
                           "PA_PAYMENT_LIST_ID = PL_ID where PA_NOSAISIE = ? order by PA_AUTOINC"),
            {order}, [&](const QSqlQuery& q) {
                out.append({q.value(0).toString(), q.value(1).toDouble()});
            });
    return out;
}

int setCovers(Database& db, const QString& order, double covers) {
    // Keeps the whole part of the absolute value, modulo 256. For example, 300.7 gives 300, then
    // 44; -3.2 gives 3; 256 gives 0, which the next line turns into 1.
    int n = int(std::fmod(std::trunc(std::fabs(covers)), 256.0));
    if (n == 0) n = 1;
    db.write([&] {
        // Reading the date inside the write transaction means a ticket deleted on another till is
        // reported as missing instead of being updated silently.
        const QVariant date =
            db.scalar(QStringLiteral("select DATEHISTO from HISTORIQUE where HI_NOSAISIE = ?"), {order});
        if (!date.isValid())
            throw UserError(QStringLiteral("Le ticket de la commande %1 est introuvable.").arg(order));
        // The closed-day check runs before the update, so a refusal leaves the row untouched.
        ClosedDays::ensureOpen(db, date.toDate(), QStringLiteral("changer les couverts de ce ticket"));
        db.exec(QStringLiteral("update HISTORIQUE set COUVERTS = ? where HI_NOSAISIE = ?"), {n, order});
        // The covers belong to the ticket's chained record: the change takes its own link.
        SalesChain::recordCorrection(db, order, Clock::now());
    });
    return n;
}

} // namespace qor::TicketHistory
