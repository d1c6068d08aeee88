/*
 * Turns a list of labelled values into a PNG picture of one pie and its legend, and supplies a
 * drawer that saves such pictures in the data folder. save builds the series from the absolute
 * values, lays out the plot area and a detached legend by hand on a fixed canvas, then renders an
 * unshown QChartView into a file. drawer wraps save in a closure that returns the written path, or
 * an empty string when save fails.
 */
#include "reports/ui/PieChart.h"

#include "core/Money.h"
#include "core/TillContext.h"

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <cmath>

namespace qor::PieChart {

const QList<QColor>& colours() {
    static const QList<QColor> c = {QColor(0x4F, 0x81, 0xBD), QColor(0xC0, 0x50, 0x4D),
                                    QColor(0x9B, 0xBB, 0x59), QColor(0x80, 0x64, 0xA2),
                                    QColor(0x4B, 0xAC, 0xC6), QColor(0xF7, 0x96, 0x46),
                                    QColor(0x2C, 0x4D, 0x75), QColor(0x77, 0x2C, 0x2A),
                                    QColor(0x5F, 0x75, 0x30), QColor(0xE0, 0xC0, 0x20)};
    return c;
}

bool save(const QString& path, const QList<StatsReportOptions::Slice>& slices) {
    auto* series = new QPieSeries;
    // Shares are taken from absolute values, so a negative value counts by its size: values 30 and
    // -10 give a total of 40 and shares of 75.0 % and 25.0 %.
    double total = 0;
    for (const auto& s : slices)
        total += std::abs(s.value);
    int i = 0;
    for (const auto& s : slices) {
        const double v = std::abs(s.value);
        // With a zero total, as when every value is 0 or the list is empty, every share shows 0.0
        // rather than dividing by zero.
        const double share = total > 0 ? v / total * 100 : 0;
        // Whole values are printed as integers and others through moneyText: 3 gives "3", 2.5 goes
        // through moneyText; the share uses the C locale, so it always has a point.
        auto* slice =
            series->append(QStringLiteral("%1 : %2 (%3 %)")
                               .arg(s.label, v == std::floor(v) ? QString::number(qint64(v)) : moneyText(v),
                                    QLocale::c().toString(share, 'f', 1)),
                           v);
        // The ten colours repeat in order, so the eleventh slice takes the first colour again.
        const QColor c = colours().at(i++ % colours().size());
        slice->setColor(c);
        slice->setBorderColor(Qt::white);
        slice->setLabelVisible(false);
    }
    // The pie on the left, the legend in the room on its right, whole lines of text.
    const QSize size(640, 320);
    auto* chart = new QChart; // the view owns it
    chart->addSeries(series);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMinimumSize(size);
    chart->setMaximumSize(size);
    // The plot is a square as tall as the canvas less 4 px on each side: 312 x 312 at (4, 4).
    chart->setPlotArea(QRectF(4, 4, size.height() - 8, size.height() - 8));
    QLegend* legend = chart->legend();
    legend->detachFromChart();
    legend->setAlignment(Qt::AlignLeft);
    QFont f = legend->font();
    // Above 12 slices the legend font drops from 14 to 11 px so more lines fit in the fixed
    // height.
    f.setPixelSize(int(slices.size()) > 12 ? 11 : 14);
    legend->setFont(f);
    // The legend starts where the square ends, at x = 320, and is 316 px wide and 312 px tall.
    legend->setGeometry(QRectF(size.height(), 4, size.width() - size.height() - 4, size.height() - 8));
    legend->update();
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.setBackgroundBrush(Qt::white);
    chart->setMargins(QMargins());
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(size);
    chart->resize(size);
    // grab renders the widget without showing it; the result is false when the PNG cannot be
    // saved.
    return view.grab().save(path, "PNG");
}

StatsReportOptions::ChartDrawer drawer(const TillContext& ctx) {
    // ctx is captured by reference, so the context must outlive the returned drawer.
    return [&ctx](const QString& name, const QList<StatsReportOptions::Slice>& slices) {
        const QString file = ctx.dataFile(name + QStringLiteral(".png"));
        return save(file, slices) ? file : QString();
    };
}

} // namespace qor::PieChart
