/*
 * Turns numbers into order text: a plain shortest form, money text and left padding.
 */
#include "order/NumberText.h"

#include "core/Money.h"

namespace qor::NumberText {

QString plain(double v) {
    if (v == 0) return QStringLiteral("0"); // no "-0"
    return QString::number(v, 'g', 15);
}

QString fixed2(double v, int precision) {
    const QString f = moneyText(v);
    const qsizetype digits = f.indexOf(u'.') - (f.startsWith(u'-') ? 1 : 0);
    // Too many integer digits switch to scientific form: 1234567 with precision 6 gives
    // "1.23457E+06".
    if (digits > precision) return QString::number(v, 'E', precision - 1);
    return f;
}

QString padLeft(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

} // namespace qor::NumberText
