#pragma once
#include "order/CurrentArticle.h"

#include <QString>

namespace qor {

class OrderStore;
struct TillContext;

// Codes scanned on the order screen: an article code adds the line a touch of
// the article's button adds (same price calculation, same merge with the last
// line); a customer card attaches its customer to the order. Codes are compared
// exactly as typed (after the AZERTY translation of the scanner's keys).
class BarcodeEntry {
  public:
    BarcodeEntry(TillContext& ctx, OrderStore& store) : m_ctx(ctx), m_store(store) {}

    // The article of a code (EAN, AR_EAN2 or AR_EAN3), priced by calculprix for the
    // attached customer. An unknown code, the code of a deleted article and a code
    // that two articles share are refused with a French message.
    CurrentArticle article(const QString& code);
    // Writes the article of the code as a line (sign "+" or "-", quantity text) and
    // reads the order again. Nothing is written when the code is refused.
    void scanArticle(const QString& code, const QString& sign = QStringLiteral("+"),
                     const QString& qty = QStringLiteral("1"));
    // Attaches the live customer (not the walk-in row 1) whose card holds the code and
    // returns their number. An unknown card is refused with a French message and the
    // order keeps its customer.
    int scanCustomerCard(const QString& code);

    static QString unknownArticleText() {
        return QStringLiteral("Ce code barre n'est pas référencé dans la base articles !");
    }
    static QString unknownCardText() { return QStringLiteral("Aucun client ne correspond à cette carte."); }

  private:
    TillContext& m_ctx;
    OrderStore& m_store;
};

} // namespace qor
