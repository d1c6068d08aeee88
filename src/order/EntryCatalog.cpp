#include "order/EntryCatalog.h"

#include "order/OrderStore.h"

namespace qor {

QList<EntryFamily> EntryCatalog::families(int parent) {
    const Rows rows = m_db.select(
        QStringLiteral(
            "select IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES, FA_COLOR from FAMILLES where FA_PARENT = ? "
            "and FA_OLD <> '1' order by TRI_FAMILLES"),
        {parent});
    QList<EntryFamily> out;
    out.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        out.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()});
    return out;
}

bool EntryCatalog::hasChildren(int family) {
    return m_db.scalar(QStringLiteral("select count(*) from FAMILLES where FA_OLD <> '1' and "
                                      "FA_PARENT = ?"),
                       {family})
               .toInt() > 0;
}

QString EntryCatalog::familyColor(int family) {
    return m_db.scalar(QStringLiteral("select FA_COLOR from FAMILLES where IDFAMILLE_FAMILLES = ?"), {family})
        .toString();
}

QList<EntryArticle> EntryCatalog::articles(int family, const OrderStore& order) {
    const Rows rows = m_db.select(
        QStringLiteral("select * from ARTICLES, T_TVA, FAMILLES where CODETVAARTICLE_ARTICLES = "
                       "CODETVA and FAMARTICLE_ARTICLES = IDFAMILLE_FAMILLES and FAMARTICLE_ARTICLES = "
                       "? and AR_OLD <> '1' order by AR_ORDER, DESARTICLE_ARTICLES"),
        {family});
    QList<EntryArticle> out;
    out.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        out.append({r.value(QStringLiteral("IDTXT")).toInt(),
                    r.value(QStringLiteral("DESARTICLE_ARTICLES")).toString(),
                    r.value(QStringLiteral("AR_COLOR")).toString().trimmed(), order.priceOf(r)});
    return out;
}

std::optional<CurrentArticle> EntryCatalog::article(int id) {
    const Rows rows =
        m_db.select(QStringLiteral("select * from ARTICLES, T_TVA where CODETVAARTICLE_ARTICLES = "
                                   "CODETVA and AR_OLD <> '1' and IDTXT = ?"),
                    {id});
    if (rows.isEmpty()) return std::nullopt;
    return CurrentArticle::fromRecord(rows.first());
}

} // namespace qor
