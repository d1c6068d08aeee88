#pragma once
#include <QString>

namespace qor {

// Amounts are euros held as doubles. Every amount that is shown, printed,
// stored rounded or paid goes through these two functions, so that a half cent
// rounds the same way everywhere: half away from zero on the amount's decimal
// value (7.425 -> 7.43, -7.425 -> -7.43), whatever binary noise the double
// carries (8.25 * 0.9 and 1.65 * 0.9 round like 7.425 and 1.485).

// The amount rounded to the cent; never -0.
double roundMoney(double value);

// The amount rounded to the cent, with two decimals and a point ("12.50", "-7.43");
// never "-0.00".
QString moneyText(double value);

} // namespace qor
