#pragma once
#include "catalogue/ArticleRecord.h"
#include "core/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace qor {

// An article as the catalogue list shows it.
struct ArticleRow {
    int id = 0;
    int family = 0;
    QString name;
    double price = 0;
    int position = 0;
    double stock = 0;
};

// The articles of the catalogue: lists, search, creation and duplication (kept out
// of sale until validated), the editor's save with its stock movement in one
// transaction, moves and soft deletion. Positions are the article's own stored
// AR_ORDER in its own family, whatever the screen lists.
class Articles {
  public:
    explicit Articles(Database& db) : m_db(db) {}

    static constexpr int maxName = 20;
    static constexpr int maxLongName = 50;
    static constexpr int maxPerFamily = 400;
    // The reasons offered for a stock correction, in their order.
    static const QStringList& stockReasons();

    // When every live article has the same position sum as count (all at 1), numbers
    // each family's live articles alphabetically from 1. True when it did.
    bool renumberIfNeeded();

    QList<ArticleRow> ofFamily(int family);
    // Live articles whose designation holds text (any case, any accents), in every family.
    QList<ArticleRow> search(const QString& text);
    // The first live article with this code in any of its three barcodes.
    std::optional<int> findBarcode(const QString& code);
    // Sum of the article's stock movements.
    double stock(int id);

    // A new article in the family, kept deleted until save(): a closed editor or a
    // stopped till leaves nothing for sale. Its number.
    int create(int family);
    // A copy of an article for the editor (designation, prices, VAT, printers,
    // loyalty, colour; not its barcodes, which stay unique), kept deleted until save().
    int duplicate(int id);
    // The article as the editor shows it, pending or live.
    std::optional<ArticleRecord> load(int id);
    // Checks and writes the editor's fields, puts a pending article on sale at the end
    // of its family, moves a changed family's article to the end of the new one, and
    // writes the stock movement: all in one transaction. Refused with a French message:
    // an empty or too long designation, a VAT code that no longer exists, a barcode of
    // another live article, a deleted family, a negative purchase price, coefficient
    // or loyalty.
    void save(const ArticleRecord& a, const std::optional<StockMovement>& movement = {});

    // What deleting the article means, as the confirmation shows it; refuses (UserError)
    // an article that a live group sells.
    QString deleteQuestion(int id);
    // Soft deletion; the family's following articles close the gap. Lines of open
    // orders and of history keep the article as it was sold.
    void remove(int id);
    // Swaps the article with its live neighbour in its own family; false at either end.
    bool move(int id, bool up);

  private:
    QStringList groupsUsing(int id);
    void check(const ArticleRecord& a);
    Database& m_db;
};

} // namespace qor
