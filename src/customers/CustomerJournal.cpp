/*
 * Reads a customer's journal. tickets() lists the customer's HISTORIQUE rows, lines() the JNL
 * lines of one ticket by its HI_NOSAISIE number, and total() sums those same lines in the
 * database.
 */
#include "customers/CustomerJournal.h"

#include "core/Database.h"
#include "core/Money.h"

namespace qor {

QList<CustomerJournal::Ticket> CustomerJournal::tickets(Database& db, int customer) {
    QList<Ticket> list;
    // Tickets on the same date and hour are ordered by their number, so the list keeps the same
    // order every time.
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select HI_NOSAISIE, DATEHISTO, HEURE, COMMENTAIRE from HISTORIQUE where "
                                  "IDCLIENT = ? order by DATEHISTO, HEURE, HI_NOSAISIE"),
                   {customer}))
        list.append(
            {r.value(0).toString(), r.value(1).toDate(), r.value(2).toString(), r.value(3).toString()});
    return list;
}

QList<CustomerJournal::Line> CustomerJournal::lines(Database& db, const QString& order) {
    QList<Line> list;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select QTEARTICLE_JNL, DESARTICLE_JNL, TOTALLIGNETTC_JNL "
                                  "from JNL where NOSAISIE_JNL = ? order by JN_AUTOINC"),
                   {order}))
        list.append({r.value(0).toDouble(), r.value(1).toString(), r.value(2).toDouble()});
    return list;
}

double CustomerJournal::total(Database& db, const QString& order) {
    return roundMoney(
        db.scalar(QStringLiteral("select sum(TOTALLIGNETTC_JNL) from JNL where NOSAISIE_JNL = ?"), {order})
            .toDouble());
}

} // namespace qor
