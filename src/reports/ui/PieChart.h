#pragma once
#include "reports/StatsReport.h"

#include <QColor>
#include <QList>
#include <QString>

namespace qor {

struct TillContext;

// The pie chart of a report section: one pie on a white 640 x 320 picture, no title,
// a legend giving each slice with its value and its share. Slices take the colours of
// colours() in turn.
namespace PieChart {

const QList<QColor>& colours();
// Draws the slices and saves the picture as PNG; false when it cannot be written.
bool save(const QString& path, const QList<StatsReportOptions::Slice>& slices);
// Draws a report's charts as pictures in the data folder ("<section>.png").
StatsReportOptions::ChartDrawer drawer(const TillContext& ctx);

} // namespace PieChart
} // namespace qor
