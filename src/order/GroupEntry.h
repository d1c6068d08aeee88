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
// component is followed by its "¤" counter-line.
//
// Every question (the open prices of the article and of its components) is asked
// before the write transaction opens: no transaction waits for the operator. What
// was read before the questions is read again inside the transaction; the lines
// are written only when it is unchanged and every component is still for sale, all
// of them or none.
class GroupEntry {
  public:
    GroupEntry(Database& db, OrderStore& store) : m_db(db), m_store(store) {}

    // Writes the article of a touch: a plain article as one line, a composed one as
    // above. component is the group row of a component button (0 for an article
    // button). Refuses (UserError, nothing written) an article no longer for sale, a
    // group with a component that is no longer for sale, naming it, and an article or
    // group changed on another workstation while its price was being typed.
    GroupSale sell(const CurrentArticle& article, const QString& sign, const QString& qty,
                   qint64 component = 0);

  private:
    // One group row as read, with its article while it is for sale.
    struct Part {
        qint64 key = 0;
        int id = 0;
        QString name;
        double quantity = 1;
        double price = 0;
        bool offered = false;
        std::optional<CurrentArticle> article;
        bool operator==(const Part&) const = default;
    };
    // What a touch sells, as read from the catalogue.
    struct Plan {
        std::optional<CurrentArticle> article; // the touched article, while for sale
        double price = 0;                      // its catalogue price for the order's customer
        bool offered = false;                  // a component button offered in its group
        QList<Part> parts;
        bool operator==(const Plan&) const = default;
    };

    Plan read(const CurrentArticle& article, qint64 component);
    // Refuses a touched article or a component no longer for sale.
    static void checkForSale(const CurrentArticle& article, const Plan& plan);
    // The line, and its counter-line when offered. Runs inside the write transaction.
    void writeLine(const CurrentArticle& article, const QString& sign, const QString& qty, bool offered);
    Database& m_db;
    OrderStore& m_store;
};

} // namespace qor
