#include "core/Money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace qor {

namespace {

// Significant digits that hold an amount's decimal value. A double carries about
// 16, but every sum and product of the till leaves noise in the last ones, and a
// difference of two totals (a discount: the total before it minus the total after
// it) moves that noise up by one or two digits. Twelve keep cents exact for any
// amount below ten billion euros and stay clear of that noise.
constexpr int significantDigits = 12;

// The amount in cents, rounded half away from zero on its decimal value: the
// double is first written with its significant digits, then those digits are
// rounded at the cent. Empty for values no cent count can hold (infinite, not a
// number, enormous).
std::optional<long long> cents(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buf[32];
    // d.ddddddddddde±x
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   significantDigits - 1);
    if (res.ec != std::errc()) return std::nullopt;
    char digits[significantDigits];
    int n = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e' && n < significantDigits; ++p)
        if (*p != '.') digits[n++] = *p;
    while (p < res.ptr && *p != 'e')
        ++p;
    // The exponent ends where to_chars stopped: the buffer holds no terminating zero.
    int exponent = 0;
    if (p == res.ptr) return std::nullopt;
    const char* e = p + 1;
    if (e < res.ptr && *e == '+') ++e;
    if (std::from_chars(e, res.ptr, exponent).ec != std::errc()) return std::nullopt;
    // The value is 0.d1d2... × 10^(exponent + 1): in cents its first exponent + 3
    // digits are whole and the next one decides the rounding.
    const int whole = exponent + 3;
    if (whole > n) return std::nullopt; // the digits do not reach the cents
    long long c = 0;
    for (int i = 0; i < whole; ++i)
        c = c * 10 + (digits[i] - '0');
    if (whole >= 0 && whole < n && digits[whole] >= '5') ++c;
    return value < 0 ? -c : c;
}

} // namespace

double roundMoney(double value) {
    const auto c = cents(value);
    if (!c) return value;
    // A division of two whole numbers gives the double nearest to the decimal amount.
    return *c == 0 ? 0.0 : double(*c) / 100.0;
}

QString moneyText(double value) {
    const auto c = cents(value);
    if (!c) return QString::number(value, 'f', 2);
    const long long a = std::llabs(*c);
    return QStringLiteral("%1%2.%3")
        .arg(*c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace qor
