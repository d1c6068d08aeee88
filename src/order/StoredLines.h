#pragma once
#include <QList>
#include <QString>

namespace qor {

class Database;

// What a line of an order is, told by its designation (the prefixes and the
// designations the line operations write).
enum class LineKind {
    Article,         // an article line, renamed or not
    EuroAdjustment,  // "Supplément" or "Remise" of quantity 1, written by the ± € operation
    PercentDiscount, // " Remise -10% ", written by the line discount
    Counter,         // "¤" + designation: cancels an offered line
    Deleted,         // "~" + designation: a deleted line or its cancelling copy
};

LineKind kindOf(const QString& designation, double quantity);

// A visible line of an order as the line operations and the table merge read it,
// with its offered pair: an article line whose "¤" counter-line is in the order is
// offered, and the two go together.
struct StoredLine {
    qint64 key = 0;
    QString order;
    int row = 0;
    QString designation;
    double quantity = 0;
    double price = 0;
    double total = 0; // quantity × unit price
    int rg = 0;
    int article = 0;
    int kitchen = 0;
    LineKind kind = LineKind::Article;
    qint64 counterLine = 0; // on an offered article line: the key of its "¤" line
    qint64 offeredLine = 0; // on a "¤" line: the key of the line it offers (0 when alone)

    bool offered() const { return counterLine != 0; }
};

namespace StoredLines {

// The visible lines of one order, in display order.
QList<StoredLine> ofOrder(Database& db, const QString& order);
// The visible lines of every order on one table of one room, in display order.
QList<StoredLine> ofTable(Database& db, int nosalle, int notable);

// The line of the list with this key, or nullptr.
const StoredLine* find(const QList<StoredLine>& lines, qint64 key);
// The keys of what goes with a line when it is deleted or moved: the line, its "¤"
// counter-line when it is offered, and the supplements and discounts written right
// under it for its article.
QList<qint64> group(const QList<StoredLine>& lines, qint64 key);

} // namespace StoredLines
} // namespace qor
