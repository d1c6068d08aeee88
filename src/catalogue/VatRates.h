#pragma once
#include "core/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace qor {

// One VAT rate of T_TVA: its code (what articles and order lines store) and its rate.
struct VatRate {
    int code = 0;
    double rate = 0; // percent
    QString label() const;
};

// Prices with and without VAT. The price including VAT is the one typed and sold;
// the price without VAT is derived from it, rounded half away from zero to the cent,
// and never typed: a price including VAT is never recomputed from its rounded
// price without VAT, so saving an article again never moves its price.
namespace VatPrices {
// The price without VAT of a price including VAT at rate percent.
double excluding(double including, double rate);
// The price including VAT of a price without VAT at rate percent.
double including(double excluding, double rate);
// A purchase price times a sale coefficient, to the cent.
double fromPurchase(double purchase, double coefficient);
} // namespace VatPrices

// The VAT rates in the order of their codes.
QList<VatRate> vatRates(Database& db);
std::optional<VatRate> vatRate(Database& db, int code);

} // namespace qor
