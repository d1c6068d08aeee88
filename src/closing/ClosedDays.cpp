/*
 * Answers whether a business day has its daily closing, meaning a T_CLOSE_DATA row with CD_NOC =
 * 1, and guards writes against closed days. Each guard first takes the shared lock on
 * T_CLOSE_DATA, which requires an open transaction. Refusals are French UserError texts built by
 * closedText.
 */
#include "closing/ClosedDays.h"

#include "core/Database.h"

namespace qor::ClosedDays {

bool isClosed(Database& db, const QDate& day) {
    return db.scalar(QStringLiteral("select count(*) from T_CLOSE_DATA where CD_NOC = 1 and CD_DATE = ?"),
                     {day})
               .toInt() > 0;
}

void lockShared(Database& db) {
    // The lock must be held by a transaction, or it would be released before the write it
    // protects.
    if (!db.inTransaction()) throw DbError(QStringLiteral("Verrou des journées demandé hors transaction"));
    const QString s = db.dialect().shareLock(QStringLiteral("T_CLOSE_DATA"));
    // An empty statement from the dialect means no lock statement is run.
    if (!s.isEmpty()) db.exec(s);
}

void lockExclusive(Database& db) {
    if (!db.inTransaction()) throw DbError(QStringLiteral("Verrou de clôture demandé hors transaction"));
    const QString s = db.dialect().lockTable(QStringLiteral("T_CLOSE_DATA"));
    if (!s.isEmpty()) db.exec(s);
}

QString closedText(const QDate& day, const QString& what) {
    return QStringLiteral("La journée du %1 est clôturée : impossible de %2.\rUne clôture ne peut plus "
                          "changer.")
        .arg(day.toString(QStringLiteral("dd/MM/yyyy")), what);
}

void ensureOpen(Database& db, const QDate& day, const QString& what) {
    lockShared(db);
    // A closed day's report shows the drawer's balance from every day before it: a day
    // left open before a closed one cannot change either.
    const QVariant first = db.scalar(
        QStringLiteral("select min(CD_DATE) from T_CLOSE_DATA where CD_NOC = 1 and CD_DATE >= ?"), {day});
    // min() gives NULL when no closed day falls on or after day. The day is then open, and so is
    // every day after it.
    if (first.isNull() || !first.toDate().isValid()) return;
    if (first.toDate() == day) throw UserError(closedText(day, what));
    throw UserError(
        QStringLiteral("La journée du %1 précède la journée clôturée du %2 : impossible de %3.\rUne "
                       "clôture ne peut plus changer.")
            .arg(day.toString(QStringLiteral("dd/MM/yyyy")),
                 first.toDate().toString(QStringLiteral("dd/MM/yyyy")), what));
}

QDate firstOpenFrom(Database& db, const QDate& day) {
    lockShared(db);
    QDate d = day;
    // Closed days at or after day, in order: the first gap is the answer.
    const Rows closed = db.select(
        QStringLiteral("select CD_DATE from T_CLOSE_DATA where CD_NOC = 1 and CD_DATE >= ? order by CD_DATE"),
        {day});
    for (const QSqlRecord& r : closed) {
        const QDate c = r.value(0).toDate();
        if (c > d) break;
        // Each closed day that meets d pushes it on by one. With day on the 10th and closed days
        // on the 10th, 11th and 13th, d becomes the 12th, and the 13th ends the loop.
        if (c == d) d = d.addDays(1);
    }
    return d;
}

} // namespace qor::ClosedDays
