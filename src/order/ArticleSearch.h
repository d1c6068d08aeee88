#pragma once
#include "core/Database.h"
#include "order/EntryCatalog.h"

namespace qor {

// Search of an article by name on the order screen: every live article whose
// designation contains the typed text, case and accents aside and every
// character taken as typed ("%" and "_" too), in designation order. The rows
// carry the article's VAT rate and family, ready for calculprix.
class ArticleSearch {
  public:
    static Rows byName(Database& db, const QString& text);
    // The same articles as order entry's buttons, priced for the order's customer.
    static QList<EntryArticle> buttons(Database& db, const QString& text, const OrderStore& order);
};

} // namespace qor
