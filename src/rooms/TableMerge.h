#pragma once
#include "core/OpenOrder.h"
#include "rooms/RoomPlan.h"

#include <QList>
#include <QString>
#include <functional>

namespace qor {

class Database;

// Another table of a room with an open order, as the merge dialog lists it.
struct MergeTable {
    int nosalle = 0;
    int notable = 0;
    QString nom;
};

// One entry of the merge dialog's line list: a whole line (with its "¤" counter-line
// when offered, and the supplements and discounts written under it), or one unit of
// a line of several.
struct MergeEntry {
    qint64 key = 0;
    bool unit = false;
    double quantity = 0; // the line's quantity when listed
    QString text;        // "1Coca(2.5)", "1 Café(5)", "2Café(OFFERT)"
};

struct MergeResult {
    QString order; // the open order's number (a new order's may have changed)
    int lines = 0; // lines moved whole
    int units = 0; // units split off a line
};

// The merge dialog's logic: pulls lines, or single units of lines, of another
// table's open order into the open order. Rooms and tables are matched by their own
// numbers. The whole pull is one transaction; a line that another workstation
// changed, moved or deleted since it was listed stops it with a French message, and
// nothing is moved.
class TableMerge {
  public:
    TableMerge(Database& db, OpenOrder destination) : m_db(db), m_to(std::move(destination)) {}

    QList<Room> rooms();
    // Tables of the room with lines to pull, by table number; the open order's own
    // table is left out.
    QList<MergeTable> tables(int nosalle);
    // The line list of a table: a line of n units (n ≥ 2) gives n unit entries.
    QList<MergeEntry> entries(int nosalle, int notable);
    // Moves the checked entries, in list order, after the open order's lines. Refused
    // for the open order's own table and for a table whose order has payments.
    MergeResult pull(int nosalle, int notable, const QList<MergeEntry>& checked);

    enum class Step { LineMoved, UnitTaken, DiscountShared, HiddenLinesMoved };
    void setAfterStep(std::function<void(Step)> hook) { m_afterStep = std::move(hook); }

  private:
    void step(Step s) {
        if (m_afterStep) m_afterStep(s);
    }
    QString tableName(int nosalle, int notable);

    Database& m_db;
    OpenOrder m_to;
    std::function<void(Step)> m_afterStep;
};

} // namespace qor
