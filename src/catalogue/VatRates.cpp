/*
 * Reads VAT rates from T_TVA and converts prices between including and excluding VAT, passing each
 * result through roundMoney. vatRate gives nothing when the code has no row, which Articles::save
 * turns into a refusal.
 */
#include "catalogue/VatRates.h"

#include "core/Money.h"
#include "order/NumberText.h"

namespace qor {

QString VatRate::label() const {
    return NumberText::plain(rate) + QStringLiteral(" %");
}

// Divides by 1 + rate / 100: 12.00 at rate 20 gives 12 / 1.2 = 10.00.
double VatPrices::excluding(double including, double rate) {
    return roundMoney(including / (1 + rate / 100));
}

double VatPrices::including(double excluding, double rate) {
    return roundMoney(excluding * (1 + rate / 100));
}

// Multiplies the purchase price by the coefficient, e.g. 2.50 × 3 = 7.50.
double VatPrices::fromPurchase(double purchase, double coefficient) {
    return roundMoney(purchase * coefficient);
}

QList<VatRate> vatRates(Database& db) {
    QList<VatRate> out;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select CODETVA, TAUXTVA from T_TVA order by CODETVA")))
        out.append({r.value(0).toInt(), r.value(1).toDouble()});
    return out;
}

std::optional<VatRate> vatRate(Database& db, int code) {
    const Rows rows =
        db.select(QStringLiteral("select CODETVA, TAUXTVA from T_TVA where CODETVA = ?"), {code});
    if (rows.isEmpty()) return std::nullopt;
    return VatRate{rows.first().value(0).toInt(), rows.first().value(1).toDouble()};
}

} // namespace qor
