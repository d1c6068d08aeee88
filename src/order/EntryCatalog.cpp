/*
 * Reads order entry's catalogue through parameterised queries: families under a parent, whether a
 * family has live children, a family's colour, a family's live articles with VAT and family
 * columns, and one live article as a CurrentArticle.
 */
#include "order/EntryCatalog.h"

namespace qor {

Rows EntryCatalog::families(int parent) {
    return m_db.select(QStringLiteral("select * from FAMILLES where FA_PARENT = ? and FA_OLD <> '1' "
                                      "order by TRI_FAMILLES"),
                       {parent});
}

bool EntryCatalog::hasChildren(int family) {
    // A family counts as having children when at least one live family names it as its parent.
    return m_db.scalar(QStringLiteral("select count(*) from FAMILLES where FA_OLD <> '1' and "
                                      "FA_PARENT = ?"),
                       {family})
               .toInt() > 0;
}

QString EntryCatalog::familyColor(int family) {
    return m_db.scalar(QStringLiteral("select FA_COLOR from FAMILLES where IDFAMILLE_FAMILLES = ?"), {family})
        .toString();
}

Rows EntryCatalog::articles(int family) {
    return m_db.select(
        QStringLiteral("select * from ARTICLES, T_TVA, FAMILLES where CODETVAARTICLE_ARTICLES = "
                       "CODETVA and FAMARTICLE_ARTICLES = IDFAMILLE_FAMILLES and FAMARTICLE_ARTICLES = "
                       "? and AR_OLD <> '1' order by AR_ORDER, DESARTICLE_ARTICLES"),
        {family});
}

std::optional<CurrentArticle> EntryCatalog::article(int id) {
    const Rows rows =
        m_db.select(QStringLiteral("select * from ARTICLES, T_TVA where CODETVAARTICLE_ARTICLES = "
                                   "CODETVA and AR_OLD <> '1' and IDTXT = ?"),
                    {id});
    // An unknown or deleted id gives no article; when one is found, its price is left for the
    // caller to set.
    if (rows.isEmpty()) return std::nullopt;
    return CurrentArticle::fromRecord(rows.first());
}

} // namespace qor
