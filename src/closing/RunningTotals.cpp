/*
 * Computes the year and all-time turnover that a daily closing stores. It either sums every
 * numbered ticket again or carries on from the last stored closing of CD_NOC 1.
 */
#include "closing/RunningTotals.h"

#include "core/Database.h"
#include "core/Money.h"

namespace qor {

namespace {

// The lower bound is exclusive and the upper bound inclusive, so ranges that meet never count a
// day twice.
double turnover(Database& db, const QDate& after, const QDate& upTo) {
    return roundMoney(
        db.scalar(QStringLiteral("select sum(HI_TOTALTTC) from HISTORIQUE where HI_NOTICKET > 0 "
                                 "and DATEHISTO > ? and DATEHISTO <= ?"),
                  {after, upTo})
            .toDouble());
}

} // namespace

RunningTotals RunningTotals::fullSums(Database& db, const QDate& day) {
    const QDate yearStart(day.year(), 1, 1);
    RunningTotals t;
    // Starting after the day before 1 January makes 1 January itself count.
    t.year = turnover(db, yearStart.addDays(-1), day);
    t.all = roundMoney(
        db.scalar(QStringLiteral(
                      "select sum(HI_TOTALTTC) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO <= ?"),
                  {day})
            .toDouble());
    return t;
}

RunningTotals RunningTotals::upTo(Database& db, const QDate& day) {
    const Rows last =
        db.select(QStringLiteral("select CD_DATE, CD_SUMPERIOD, CD_SUMGLOBAL from T_CLOSE_DATA where "
                                 "CD_NOC = 1 and CD_DATE <= ? order by CD_DATE desc limit 1"),
                  {day});
    // With no earlier closing, the full sums are the only source.
    if (last.isEmpty()) return fullSums(db, day);
    const QDate closed = last.at(0).value(0).toDate();
    const QDate yearStart(day.year(), 1, 1);
    RunningTotals t;
    // Only tickets after the closed day are added. When day is the closed day itself, the added
    // turnover is 0 and the stored totals come back unchanged.
    t.all = roundMoney(last.at(0).value(2).toDouble() + turnover(db, closed, day));
    // A last closing from an earlier year holds that year's period total, so the year is summed
    // again from 1 January.
    if (closed >= yearStart)
        t.year = roundMoney(last.at(0).value(1).toDouble() + turnover(db, closed, day));
    else
        t.year = turnover(db, yearStart.addDays(-1), day);
    return t;
}

} // namespace qor
