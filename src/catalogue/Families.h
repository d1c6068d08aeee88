#pragma once
#include "core/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace qor {

// A family of the catalogue as its editor shows and saves it.
struct Family {
    int id = 0;
    QString name;       // at most 20 characters
    int position = 0;   // TRI_FAMILLES
    int parent = 0;     // 0: a top-level family
    QString parentName; // for the list
    QString category;   // at most 2 upper-case characters
    double discount = 0;
    bool customersOnly = false;
    QString color; // RRGGBB
};

// The tree of families: live families in their order, adding, editing, moving and
// soft deletion. Keys are the largest number plus one, taken inside the write
// transaction, so two workstations adding at once get two numbers.
class Families {
  public:
    explicit Families(Database& db) : m_db(db) {}

    static constexpr int maxName = 20;

    // Live families in their display order.
    QList<Family> list();
    std::optional<Family> find(int id);
    // Adds a family at the place of the family at `position` (which moves down with
    // all those after it); the new family's number.
    int add(const QString& name, int position, int parent);
    // Saves the editor's fields. Refuses an empty or too long name, a deleted parent,
    // and a parent that is the family itself or one of its sub-families (the family
    // would leave the tree that order entry walks).
    void save(const Family& f);
    // Families that may be the parent of `id`: every live family but itself and its
    // descendants, by name.
    QList<Family> parentChoices(int id);
    // Soft deletion; refused with a French message while live sub-families or live
    // articles are in it.
    void remove(int id);
    // Swaps the family with its live neighbour above (up) or below; false at either
    // end of the list.
    bool move(int id, bool up);

  private:
    QList<int> descendants(int id);
    void checkName(const QString& name);
    Database& m_db;
};

} // namespace qor
