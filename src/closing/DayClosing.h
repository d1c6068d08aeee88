#pragma once
#include "closing/DayFigures.h"
#include "closing/RunningTotals.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <functional>

namespace qor {

class Database;

// What a daily closing recorded.
struct ClosingOutcome {
    bool recorded = false; // false: the day was already closed (by this till or another)
    DayFigures figures;    // what the definitive report shows: read inside the closing
    RunningTotals totals;  // stored with the closing
    QString stamp;         // CD_TIMECTRL
    QList<QDate> months;   // months closed with it (their first day), oldest first
};

// The daily closing of a business day, with the monthly closing of every month left
// unclosed before it. One transaction holds the closing lock: the figures stored are
// those of exactly the tickets the definitive report shows, a second till closing the
// same day at the same moment finds it closed, and a ticket that waited for the lock
// goes to the next business day.
class DayClosing {
  public:
    explicit DayClosing(Database& db) : m_db(db) {}

    static QString emptyDayText();

    // Records the closing of day by user at now. Refuses an empty day (no ticket, drafts
    // counting) with emptyDayText(). A day already closed records nothing.
    ClosingOutcome close(const QDate& day, int user, const QDateTime& now);

    // Months (first day) with numbered tickets, before day's month, not yet closed
    // since the last monthly closing, oldest first.
    QList<QDate> monthsToClose(const QDate& day);
    // The stored row of a daily closing; an invalid date when the day is open.
    struct Stored {
        QDate day;
        QString stamp;
        double year = 0, all = 0;
        QString ctrl;
    };
    Stored stored(const QDate& day);

    // CD_CTRL of a closing row.
    static QString control(const QString& stamp, double year, double all);

    // Called inside the transaction after the daily row is written (tests only).
    void setAfterDailyRow(std::function<void()> hook) { m_afterDaily = std::move(hook); }

  private:
    Database& m_db;
    std::function<void()> m_afterDaily;
};

} // namespace qor
