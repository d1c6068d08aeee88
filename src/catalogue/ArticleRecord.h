#pragma once
#include <QString>
#include <array>

namespace qor {

// Every field of an article the editor shows and saves.
struct ArticleRecord {
    int id = 0;
    int family = 0;
    QString name;     // short designation, at most 20 characters, required
    QString longName; // at most 50 characters
    int vatCode = 0;  // CODETVA of the rate
    double price = 0; // including VAT
    double price2 = 0;
    double priceHt = 0; // derived from price
    double price2Ht = 0;
    double purchase = 0;
    double coefficient = 0;
    double stockMini = 0;
    std::array<QString, 3> ean; // EAN, AR_EAN2, AR_EAN3
    QString accountCode;
    bool printTicket = true;
    std::array<bool, 3> production{}; // AR_PRINTPROD1..3
    bool askGroup = false;
    double loyalty = 0;
    QString color; // RRGGBB, empty: the family's colour
    int position = 0;
    bool pending = false; // created or duplicated, not yet validated: not for sale
};

// A stock correction typed in the editor, written with the article.
struct StockMovement {
    double variation = 0;
    QString reason;
};

} // namespace qor
