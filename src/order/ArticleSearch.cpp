/*
 * Finds articles by name by reading every live article with its VAT row and family, folding each
 * designation with majsansaccent and keeping those that contain the folded text. buttons turns
 * those rows into priced order-entry buttons.
 */
#include "order/ArticleSearch.h"

#include "core/Majsansaccent.h"
#include "order/OrderStore.h"

#include <algorithm>

namespace qor {

Rows ArticleSearch::byName(Database& db, const QString& text) {
    const QString key = majsansaccent(text.trimmed());
    // Blank or whitespace-only text returns nothing without a query.
    if (key.isEmpty()) return {};
    // The catalogue is a few hundred articles: folded and filtered here, identically
    // on every engine.
    const Rows all = db.select(
        QStringLiteral("select * from ARTICLES, T_TVA, FAMILLES where CODETVAARTICLE_ARTICLES = CODETVA and "
                       "FAMARTICLE_ARTICLES = IDFAMILLE_FAMILLES and coalesce(AR_OLD, '0') <> '1'"));
    QList<std::pair<QString, QSqlRecord>> found;
    for (const QSqlRecord& r : all) {
        const QString name = majsansaccent(r.value(QStringLiteral("DESARTICLE_ARTICLES")).toString());
        if (name.contains(key)) found.append({name, r});
    }
    // Ties on the folded name fall back to IDTXT, so equal names keep a fixed order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.value(QStringLiteral("IDTXT")).toInt() <
               b.second.value(QStringLiteral("IDTXT")).toInt();
    });
    Rows rows;
    for (auto& [name, r] : found)
        rows.append(r);
    return rows;
}

QList<EntryArticle> ArticleSearch::buttons(Database& db, const QString& text, const OrderStore& order) {
    QList<EntryArticle> out;
    // Each button's price comes from the order's priceOf, not from the catalogue row.
    for (const QSqlRecord& r : byName(db, text))
        out.append({r.value(QStringLiteral("IDTXT")).toInt(),
                    r.value(QStringLiteral("DESARTICLE_ARTICLES")).toString(),
                    r.value(QStringLiteral("AR_COLOR")).toString().trimmed(), order.priceOf(r)});
    return out;
}

} // namespace qor
