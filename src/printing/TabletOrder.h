#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace qor {

class Database;
struct OpenOrder;

// One line as an order-taking tablet writes it.
struct TabletLine {
    double quantity = 1;
    QString designation;
    // Production printers 1..3 the line goes to; from the article when it is in the
    // catalogue and none is given.
    std::array<bool, 3> prod{};
    bool prodGiven = false;

    // "2 Steak frites" or "2 Steak frites @13" (printers 1 and 3). Raises UserError.
    static TabletLine parse(const QString& text);
};

// What order-taking tablets leave in the database: order lines waiting for production
// (SA_KITCHEN 2) with the room and table names, which the tills' tablet poll prints.
// Used by a technician to check the kitchen printers and by the tests.
class TabletOrder {
  public:
    // Writes the lines as one order of the named room and table, in one transaction,
    // and returns its number. The lines add to the table's open order, as a tablet
    // does. An article of the catalogue gives its price, VAT and printers. Raises
    // UserError, and writes nothing, for no line or a room or table the plan does not
    // have: no till could open and bill that order.
    static QString write(Database& db, const QString& room, const QString& table, int covers,
                         const QList<TabletLine>& lines, const QDateTime& now);
    // The table of the plan with these room and table names (blanks around them do
    // not count), as an order opens on it (room and table numbers and names, no order
    // number); nothing when the plan has no such room or table.
    static std::optional<OpenOrder> place(Database& db, const QString& room, const QString& table);
};

} // namespace qor
