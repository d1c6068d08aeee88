/*
 * Reads the visible lines of one order or one table from SAISIES, classifies each by its
 * designation, and pairs each "¤" counter-line with the article line it offers. ofOrder and
 * ofTable differ only in the condition they give read. find and group then work on the list read.
 * group relies on its display order to gather the adjustments written under an article line.
 */
#include "order/StoredLines.h"

#include "core/Database.h"

#include <QRegularExpression>

namespace qor {

LineKind kindOf(const QString& designation, double quantity) {
    // Prefixes are tested first, so "~Remise" is Deleted and "¤Supplément" is Counter.
    if (designation.startsWith(u'~')) return LineKind::Deleted;
    if (designation.startsWith(u'¤')) return LineKind::Counter;
    // Only quantity 1 makes these a euro adjustment; a "Remise" of quantity 2 stays an Article.
    if (quantity == 1 && (designation == u"Supplément" || designation == u"Remise"))
        return LineKind::EuroAdjustment;
    // The leading and trailing spaces belong to the pattern: " Remise -10% " and " Remise 12.5% "
    // match, "Remise -10%" does not.
    static const QRegularExpression percent(QStringLiteral("^ Remise -?[0-9]+(\\.[0-9]+)?% $"));
    if (percent.match(designation).hasMatch()) return LineKind::PercentDiscount;
    return LineKind::Article;
}

namespace StoredLines {

namespace {

// Hidden rows (SA_HIDE '1') are left out, and null RG, article and kitchen read as 0. The text
// ends with "and " so read can append the caller's condition.
const QString columns = QStringLiteral(
    "select CLEAUTO_SAISIE, SA_NOSAISIE, SA_ROW, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, "
    "PRIXARTICLETTC_SAISIE, coalesce(RG, 0), coalesce(SA_ARTICLE_ID, 0), coalesce(SA_KITCHEN, 0) "
    "from SAISIES where coalesce(SA_HIDE, '0') <> '1' and ");

QList<StoredLine> read(Database& db, const QString& where, const QVariantList& params) {
    QList<StoredLine> lines;
    for (const QSqlRecord& r :
         db.select(columns + where + QStringLiteral(" order by SA_ROW, CLEAUTO_SAISIE"), params)) {
        StoredLine l;
        l.key = r.value(0).toLongLong();
        l.order = r.value(1).toString();
        l.row = r.value(2).toInt();
        l.designation = r.value(3).toString();
        l.quantity = r.value(4).toDouble();
        l.price = r.value(5).toDouble();
        // total is computed, not read: quantity 2 at 3.50 gives 7.
        l.total = l.quantity * l.price;
        l.rg = r.value(6).toInt();
        l.article = r.value(7).toInt();
        l.kitchen = r.value(8).toInt();
        l.kind = kindOf(l.designation, l.quantity);
        lines.append(l);
    }
    // Each counter-line offers the earliest line written before it that it copies
    // (same order, article, designation and price, opposite quantity) and that no
    // other counter-line offers yet.
    QList<StoredLine*> byKey;
    // These pointers stay valid because lines is not resized after this point.
    for (StoredLine& l : lines)
        byKey.append(&l);
    // Sorting by key gives writing order, whatever the display order of lines.
    std::sort(byKey.begin(), byKey.end(),
              [](const StoredLine* a, const StoredLine* b) { return a->key < b->key; });
    for (StoredLine* c : byKey) {
        if (c->kind != LineKind::Counter) continue;
        for (StoredLine* l : byKey) {
            // Only a line written before the counter-line can be the one it offers; keys ascend,
            // so the scan stops at the first later one.
            if (l->key >= c->key) break;
            // An article of quantity 2 at 4.00 is matched by "¤" plus its designation with
            // quantity -2 at 4.00. The !offered() test keeps two counter-lines from taking the
            // same article line.
            if (l->kind == LineKind::Article && !l->offered() && l->order == c->order &&
                l->article == c->article && u'¤' + l->designation == c->designation &&
                l->quantity == -c->quantity && l->price == c->price) {
                l->counterLine = c->key;
                c->offeredLine = l->key;
                break;
            }
        }
    }
    return lines;
}

} // namespace

QList<StoredLine> ofOrder(Database& db, const QString& order) {
    return read(db, QStringLiteral("SA_NOSAISIE = ?"), {order});
}

QList<StoredLine> ofTable(Database& db, int nosalle, int notable) {
    return read(db, QStringLiteral("NOSALLE_SAISIE = ? and NOTABLE_SAISIE = ?"), {nosalle, notable});
}

const StoredLine* find(const QList<StoredLine>& lines, qint64 key) {
    for (const StoredLine& l : lines)
        if (l.key == key) return &l;
    return nullptr;
}

QList<qint64> group(const QList<StoredLine>& lines, qint64 key) {
    qsizetype at = 0;
    while (at < lines.size() && lines.at(at).key != key)
        ++at;
    // An unknown key gives an empty list.
    if (at == lines.size()) return {};
    const StoredLine& l = lines.at(at);
    QList<qint64> keys{key};
    // Counter, deleted and adjustment lines go alone.
    if (l.kind != LineKind::Article) return keys;
    if (l.offered()) keys << l.counterLine;
    // Walks forward in display order while the lines are adjustments of the same article and
    // order; the first other line ends the group.
    for (qsizetype i = at + 1; i < lines.size(); ++i) {
        const StoredLine& next = lines.at(i);
        if ((next.kind != LineKind::EuroAdjustment && next.kind != LineKind::PercentDiscount) ||
            next.article != l.article || next.order != l.order)
            break;
        keys << next.key;
    }
    return keys;
}

} // namespace StoredLines
} // namespace qor
