#include "core/Money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace qor {

namespace {

// The amount in cents, rounded half away from zero on its decimal value: the
// double is first written with 15 significant digits (its decimal value, free of
// the binary noise below that), and those digits are rounded at the cent.
// Empty for values no cent count can hold (infinite, not a number, enormous).
std::optional<long long> cents(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buf[32];
    // d.dddddddddddddde±x: 15 significant digits.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    if (res.ec != std::errc()) return std::nullopt;
    char digits[15];
    int n = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    const int exponent = std::atoi(p + 1);
    // Digits before the cent position: the value is 0.d1d2... × 10^(exponent + 1),
    // so in cents the first exponent + 3 digits are whole.
    const int whole = exponent + 3;
    if (whole > 17) return std::nullopt;
    long long c = 0;
    for (int i = 0; i < whole; ++i)
        c = c * 10 + (i < n ? digits[i] - '0' : 0);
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
