#pragma once
#include <QDate>

namespace qor {

class Database;

// The turnover of numbered tickets from 1 January of the day's year to the day
// (year) and of every day up to it (all), as a daily closing stores them.
struct RunningTotals {
    double year = 0;
    double all = 0;

    // Carried on from the last daily closing up to the day: its stored totals plus
    // the tickets after it. Closed days never change, so this equals the full sums
    // and does not grow with the history.
    static RunningTotals upTo(Database& db, const QDate& day);
    // Every ticket summed again (checks and first closings).
    static RunningTotals fullSums(Database& db, const QDate& day);
};

} // namespace qor
