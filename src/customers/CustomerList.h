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
    qsizetype size() const { return m_rows.size(); }
    // Reads the whole records of these customers (from search()) where not read yet.
    void complete(const QList<const Customer*>& customers);

    // "Nom" or "Prenom" as the search choice shows it.
    static Field fieldNamed(const QString& label);

  private:
    struct Entry {
        QString nom, prenom; // folded
        Customer customer;
        bool complete = false;
    };
    Database& m_db;
    QList<Entry> m_rows;
    QHash<int, qsizetype> m_byId;
};

} // namespace qor
