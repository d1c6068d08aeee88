#pragma once
#include "closing/DayClosing.h"
#include "closing/ZReport.h"
#include "reports/StatsReport.h"

#include <QDate>
#include <QStringList>

namespace qor {

struct TillContext;

// What the Z button of the history did for a day.
struct ZRun {
    enum class Kind {
        Reprinted, // the day was already closed: its definitive report again
        Declined,  // provisional report made, closing not confirmed
        Closed,    // closed now, definitive report made
    };
    Kind kind = Kind::Declined;
    ClosingOutcome outcome;
    QStringList archives; // PDF files queued for conversion
    // Printer or archive failures after the closing was recorded: the closing stands and
    // the report can be printed again from the history.
    QStringList problems;
};

// The Z button for a business day: an empty day is refused (UserError with
// DayClosing::emptyDayText()); a closed day gets its definitive report again (no new
// closing); otherwise the provisional report is printed and archived, the closing is
// confirmed through the prompt, recorded, and its definitive report printed and
// archived with its A4 copy, then the report of every month closed with it. Archives
// are named by the closed day (month) and never written over.
// With charts given and the setting graphok on, the monthly reports show their pie
// charts.
ZRun btnzClick(TillContext& ctx, const QDate& day, const StatsReportOptions::ChartDrawer& charts = {});

// The report of the day's figures as this till prints it (company, covers, user, now).
ZReport zreportOf(const TillContext& ctx, const DayFigures& figures, bool definitive);

// The latest A4 copy archived for a closed day (ARCHIVES/<YYMMDD>-z.pdf or its later
// suffixes), or an empty text when there is none.
QString lastA4Copy(const TillContext& ctx, const QDate& day);

// Builds, saves ("z.txt" / "zc.txt"), prints and archives the report of the day's
// figures. Returns the problems met (printing, archive), each in French.
QStringList ImprimeZ(TillContext& ctx, const DayFigures& figures, bool definitive,
                     QStringList* archives = nullptr);

// The monthly report of a closed month (first day): archived as
// ARCHIVES/<last day YYMMDD>-m, with a copy as "stats.html".
QStringList archiveMonth(TillContext& ctx, const QDate& month, QStringList* archives = nullptr,
                         const StatsReportOptions::ChartDrawer& charts = {});

} // namespace qor
