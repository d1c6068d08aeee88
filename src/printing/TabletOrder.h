#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

namespace qor {

class Database;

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
    // and returns its number. A table of the plan adds to the table's open order, as a
    // tablet does; a name the plan does not know is written all the same (its order
    // is printed, it opens on no table). An article of the catalogue gives its price,
    // VAT and printers. Raises UserError for an empty table name or no line.
    static QString write(Database& db, const QString& room, const QString& table, int covers,
                         const QList<TabletLine>& lines, const QDateTime& now);
};

} // namespace qor
