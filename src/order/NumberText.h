#pragma once
#include <QString>

namespace qor {

// Number texts of the order screens. The process uses "." as decimal separator.
namespace NumberText {

// Shortest decimal text with at most 15 significant digits: 2 -> "2", 0.5 -> "0.5".
QString plain(double v);
// An amount as moneyText writes it (two decimals, half cents away from zero). A
// value with more than `precision` digits before the point comes out in exponent
// notation.
QString fixed2(double v, int precision = 18);
// Blanks in front of text up to width characters; a longer text is kept whole.
QString padLeft(const QString& text, int width);

} // namespace NumberText
} // namespace qor
