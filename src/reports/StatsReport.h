#pragma once
#include "reports/PeriodFigures.h"

#include <QDateTime>
#include <QString>

namespace qor {

// The global statistics report of a period as an HTML page (UTF-8 declared, every
// text from the database escaped). The monthly closing archives it for the month.
struct StatsReportOptions {
    QString company;
    bool covers = false; // covers are managed
    QString userName;    // shown when user management is on
    QDateTime printedAt;
    bool printScript = false; // the page prints itself when opened
};

QString genstathtml(const PeriodFigures& figures, const StatsReportOptions& options);

} // namespace qor
