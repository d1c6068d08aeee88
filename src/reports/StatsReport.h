#pragma once
#include "reports/PeriodFigures.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace qor {

// The global statistics report of a period as an HTML page (UTF-8 declared, every
// text from the database escaped). The monthly closing archives it for the month.
struct StatsReportOptions {
    QString company;
    bool covers = false; // covers are managed
    QString userName;    // shown when user management is on
    QDateTime printedAt;
    bool printScript = false; // the page prints itself when opened
    bool charts = false;      // the page shows the pie charts (setting graphok)
    // Draws the pie chart of a section ("catva", "paiement", "famille", "offert") as a
    // picture and gives its file (empty: no picture). Called for every section, shown
    // or not; the page carries the picture itself, so that it stands alone as an archive
    // and through the PDF converter.
    struct Slice {
        QString label;
        double value = 0;
    };
    using ChartDrawer = std::function<QString(const QString& name, const QList<Slice>& slices)>;
    ChartDrawer drawChart;
};

QString genstathtml(const PeriodFigures& figures, const StatsReportOptions& options);

// The style lines of the tables of the statistics pages.
QString reportTableStyles();
// The foot of a statistics page: who printed it (when a user is named) and when.
QString reportFooter(const QString& userName, const QDateTime& printedAt);

} // namespace qor
