#include "closing/Cents.h"

#include <cmath>

namespace qor::Cents {

double round(double value) {
    // Nine decimals keep the decimal value the amount was meant to hold (7.425, not
    // 7.42499999...); the cents are then rounded on that text.
    const QString s = QString::number(std::abs(value), 'f', 9);
    const qsizetype dot = s.indexOf(u'.');
    qint64 cents = s.left(dot).toLongLong() * 100 + s.mid(dot + 1, 2).toLongLong();
    if (s.at(dot + 3) >= u'5') ++cents;
    const double r = double(cents) / 100;
    return value < 0 ? -r : r;
}

QString text(double value) {
    const double r = round(value);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

} // namespace qor::Cents
