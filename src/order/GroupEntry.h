#pragma once
#include "order/EntryCatalog.h"
#include "order/OrderStore.h"

#include <QList>

namespace qor {

// What a touch on an article button wrote, and what order entry shows next.
struct GroupSale {
    bool written = false; // false: nothing written (open price left unset)
    bool choose = false;  // the article asks its composition: show `choices`
    QList<EntryArticle> choices;
    QList<qint64> choiceKeys; // the component row of each choice, for sell()
};

// Composed articles (menus) in order entry. A composed article writes its own line,
// then either all its components at once (each with the group's label and price, the
// quantity times the group's, and the group line's sign) or, when it asks its
// composition, the component buttons in place of the article buttons. An offered
// component is followed by its "¤" counter-line. Every component is checked before
// anything is written, and an expanded menu is written whole or not at all.
class GroupEntry {
  public:
    GroupEntry(Database& db, OrderStore& store) : m_db(db), m_store(store) {}

    // Writes the article of a touch: a plain article as one line, a composed one as
    // above. component is the group row of a component button (0 for an article
    // button). Refuses (UserError, nothing written) a group with a component that is
    // no longer for sale, naming it.
    GroupSale sell(const CurrentArticle& article, const QString& sign, const QString& qty, qint64 component = 0);

  private:
    // The line, and its counter-line when offered, in one transaction.
    bool write(const CurrentArticle& article, const QString& sign, const QString& qty, bool offered);
    Database& m_db;
    OrderStore& m_store;
};

} // namespace qor
