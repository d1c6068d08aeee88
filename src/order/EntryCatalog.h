#pragma once
#include "core/Database.h"
#include "order/CurrentArticle.h"

#include <QList>
#include <optional>

namespace qor {

class OrderStore;

// A family button of order entry.
struct EntryFamily {
    int id = 0;
    QString name;
    QString color; // FA_COLOR, "RRGGBB"
};

// An article button of order entry, priced for the customer of the open order.
struct EntryArticle {
    int id = 0;
    QString name;
    QString color; // AR_COLOR, "RRGGBB"; empty: the family's colour
    double price = 0;
};

// What the order-entry screen reads from the catalogue: families by level,
// the articles of a family, one article.
class EntryCatalog {
  public:
    explicit EntryCatalog(Database& db) : m_db(db) {}

    // Visible families under a parent (0 = root), in their order.
    QList<EntryFamily> families(int parent);
    bool hasChildren(int family);
    // FA_COLOR of a family ("RRGGBB"), empty when unknown.
    QString familyColor(int family);
    // Visible articles of a family in their order then by name, at the prices the
    // open order's customer pays.
    QList<EntryArticle> articles(int family, const OrderStore& order);
    // One visible article with its VAT rate, ready to be written as a line
    // (its price still to be set by the caller).
    std::optional<CurrentArticle> article(int id);

  private:
    Database& m_db;
};

} // namespace qor
