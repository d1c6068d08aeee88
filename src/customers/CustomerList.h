#pragma once
#include "customers/Customer.h"

#include <QHash>
#include <QList>

namespace qor {

class Database;

// The customers the lists show: every live customer but row 1, in name order.
// A search keeps those whose surname (or first name) begins with the typed text,
// case and accents aside on both sides and every character taken as typed, so
// that "du" finds "Dubois", "ecuyer" finds "Écuyer" and "%" is a plain "%",
// whatever the database engine. The names are read once by reload() (when a list
// opens, and after it changed one): each keystroke then searches in memory. The
// rest of a record is read by complete(), for the rows a list shows or exports.
class CustomerList {
  public:
    enum class Field { Nom, Prenom };

    explicit CustomerList(Database& db) : m_db(db) {}

    void reload();
    // Customers whose field begins with text; all of them for an empty text.
    // limit < 0: no limit (exports take the whole selection). The customers stay
    // valid until the next reload: a keystroke copies no record.
    QList<const Customer*> search(Field field, const QString& text, int limit = -1) const;
    qsizetype size() const { return m_customers.size(); }
    // Reads the whole records of these customers (from search()) where not read yet.
    void complete(const QList<const Customer*>& customers);

    // "Nom" or "Prenom" as the search choice shows it.
    static Field fieldNamed(const QString& label);

  private:
    // The search order: folded names and the customer's place in m_customers (light to
    // sort; the records themselves never move, so the pointers handed out stay valid).
    struct Entry {
        QString nom, prenom;
        qsizetype at = 0;
    };
    Database& m_db;
    QList<Customer> m_customers;
    QList<bool> m_complete;
    QList<Entry> m_rows;
    QHash<int, qsizetype> m_byId;
};

} // namespace qor
