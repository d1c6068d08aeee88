#include "reports/ui/PieChart.h"

#include "core/Money.h"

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
    double total = 0;
    for (const auto& s : slices)
        total += std::abs(s.value);
    int i = 0;
    for (const auto& s : slices) {
        const double v = std::abs(s.value);
        const double share = total > 0 ? v / total * 100 : 0;
        auto* slice = series->append(
            QStringLiteral("%1 : %2 (%3 %)")
                .arg(s.label, QLocale::c().toString(v, 'g', 10), QLocale::c().toString(share, 'f', 1)),
            v);
        const QColor c = colours().at(i++ % colours().size());
        slice->setColor(c);
        slice->setBorderColor(Qt::white);
        slice->setLabelVisible(false);
    }
    auto* chart = new QChart; // the view owns it
    chart->addSeries(series);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    QFont f = chart->legend()->font();
    f.setPixelSize(11);
    chart->legend()->setFont(f);
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(400, 250);
    return view.grab().save(path, "PNG");
}

} // namespace qor::PieChart
