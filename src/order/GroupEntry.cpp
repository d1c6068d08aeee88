#include "order/GroupEntry.h"

#include "order/NumberText.h"

namespace qor {

namespace {

struct Part {
    QString name;
    double quantity = 1;
    double price = 0;
    std::optional<CurrentArticle> article;
};

} // namespace

GroupSale GroupEntry::sell(const CurrentArticle& article, const QString& sign, const QString& qty) {
    const Rows rows = m_db.select(
        QStringLiteral("select g.CODEARTICLE, g.GA_NAME, g.GA_QUANTITY, g.GA_PRICE from T_GROUP_ARTICLE g "
                       "where g.CODEGROUPE = ? order by g.GA_ORDER, g.GA_AUTOINC"),
        {article.selidarticle.toInt()});
    GroupSale sale;
    if (rows.isEmpty() && !article.askgroup) {
        sale.written = m_store.enregistresaisie(article, sign, qty);
        return sale;
    }

    EntryCatalog catalog(m_db);
    QList<Part> parts;
    QStringList missing;
    for (const QSqlRecord& r : rows) {
        Part p{r.value(1).toString(), r.value(2).toDouble(), r.value(3).toDouble(),
               catalog.article(r.value(0).toInt())};
        if (!p.article) missing << QStringLiteral("« %1 »").arg(p.name);
        parts.append(p);
    }
    if (!missing.isEmpty())
        throw UserError(
            QStringLiteral("« %1 » n'a pas été ajouté : %2 n'%3 plus en vente (article supprimé ou "
                           "taux de TVA disparu).\rCorrigez sa composition dans le catalogue.")
                .arg(article.seldesarticle, missing.join(QStringLiteral(", ")),
                     missing.size() > 1 ? QStringLiteral("ne sont") : QStringLiteral("est")));

    if (article.askgroup) {
        sale.written = m_store.enregistresaisie(article, sign, qty);
        sale.choose = sale.written;
        if (sale.written)
            for (const QSqlRecord& r : rows)
                sale.choices.append(
                    {r.value(0).toInt(), r.value(1).toString(), QString(), r.value(3).toDouble()});
        return sale;
    }

    bool ok = false;
    const double q = qty.trimmed().toDouble(&ok);
    if (!ok) throw UserError(QStringLiteral("La quantité « %1 » n'est pas un nombre.").arg(qty));
    sale.written = m_db.write([&] {
        if (!m_store.enregistresaisie(article, sign, qty)) return false;
        for (const Part& p : parts) {
            CurrentArticle c = *p.article;
            c.seldesarticle = p.name;
            c.selprixarticle = p.price;
            // The components go with the menu: a menu taken back takes its dishes back.
            if (!m_store.enregistresaisie(c, sign, NumberText::plain(q * p.quantity)))
                throw UserError(
                    QStringLiteral("« %1 » n'a pas été ajouté : le prix de « %2 » n'a pas été saisi.")
                        .arg(article.seldesarticle, p.name));
        }
        return true;
    });
    return sale;
}

} // namespace qor
