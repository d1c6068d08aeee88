#pragma once
#include <QString>

namespace qor::Cents {

// The amount rounded to the cent, half away from zero on its decimal value
// (7.425 gives 7.43, -7.425 gives -7.43), whatever binary noise it carries.
double round(double value);
// The rounded amount with two decimals and a point ("12.50", "-20.00").
QString text(double value);

} // namespace qor::Cents
