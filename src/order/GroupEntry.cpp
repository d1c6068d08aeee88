#include "order/GroupEntry.h"

#include "core/Clock.h"
#include "order/NumberText.h"

namespace qor {

namespace {

struct Part {
    QString name;
    double quantity = 1;
    double price = 0;
    bool offered = false;
    std::optional<CurrentArticle> article;
};

} // namespace

bool GroupEntry::write(const CurrentArticle& article, const QString& sign, const QString& qty, bool offered) {
    return m_db.write([&] {
        if (!m_store.enregistresaisie(article, sign, qty)) return false;
        if (!offered) return true;
        // The counter-line of the units just written, right after them, as an offered line
        // gets it: the pair adds up to nothing, the kitchen gets the dish and not its
        // counter-line, and the bill says "OFFERT".
        const double units = (sign.trimmed() == u"-" ? -1 : 1) * qty.trimmed().toDouble();
        const QString order = m_store.order().nosaisie;
        const Rows last =
            m_db.select(QStringLiteral("select CLEAUTO_SAISIE, SA_ROW from SAISIES where SA_NOSAISIE = ? "
                                       "order by SA_ROW desc, CLEAUTO_SAISIE desc limit 1"),
                        {order});
        if (last.isEmpty()) return true;
        m_db.exec(
            QStringLiteral(
                "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                "FAMARTICLE_SAISIE, "
                "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, TOTALLIGNETTC_SAISIE, "
                "SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, RG, COUVERTS, ID_CLI_SAISIE, SA_ARTICLE_ID, "
                "SA_USER_ID, "
                "SA_INFO, SA_PRINTTICKET, SA_KITCHEN, SA_LOYALTY, SA_PRINTPROD1, SA_PRINTPROD2, "
                "SA_PRINTPROD3, "
                "SA_TABLENAME, SA_ROOMNAME, SA_TIMECTRL, SA_HIDE, SA_TAXRATE, SA_PURCHASEPRICE) select "
                "SA_NOSAISIE, "
                "SA_ROW + 1, NOSALLE_SAISIE, NOTABLE_SAISIE, FAMARTICLE_SAISIE, ?, ?, PRIXARTICLETTC_SAISIE, "
                "? * "
                "PRIXARTICLETTC_SAISIE, ? * PRIXARTICLETTC_SAISIE * ((100.0 + coalesce(RG, 0)) / 100.0), "
                "CODETVAARTICLE_SAISIE, RG, COUVERTS, ID_CLI_SAISIE, SA_ARTICLE_ID, SA_USER_ID, SA_INFO, "
                "SA_PRINTTICKET, 0, SA_LOYALTY, "
                "SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_TABLENAME, SA_ROOMNAME, ?, SA_HIDE, "
                "SA_TAXRATE, 0 "
                "from SAISIES where CLEAUTO_SAISIE = ?"),
            {QStringLiteral("¤") + article.seldesarticle, -units, -units, -units, Clock::stamp(),
             last.first().value(0)});
        return true;
    });
}

GroupSale GroupEntry::sell(const CurrentArticle& article, const QString& sign, const QString& qty,
                           qint64 component) {
    bool offered = false;
    if (component > 0)
        offered =
            m_db.scalar(QStringLiteral("select GA_OFFERED from T_GROUP_ARTICLE where GA_AUTOINC = ? and "
                                       "CODEARTICLE = ?"),
                        {component, article.selidarticle.toInt()})
                .toString() == u"1";
    const Rows rows = m_db.select(
        QStringLiteral("select CODEARTICLE, GA_NAME, GA_QUANTITY, GA_PRICE, GA_OFFERED, GA_AUTOINC from "
                       "T_GROUP_ARTICLE where CODEGROUPE = ? order by GA_ORDER, GA_AUTOINC"),
        {article.selidarticle.toInt()});
    GroupSale sale;
    if (rows.isEmpty() && !article.askgroup) {
        sale.written = write(article, sign, qty, offered);
        return sale;
    }

    EntryCatalog catalog(m_db);
    QList<Part> parts;
    QStringList missing;
    for (const QSqlRecord& r : rows) {
        Part p{r.value(1).toString(), r.value(2).toDouble(), r.value(3).toDouble(),
               r.value(4).toString() == u"1", catalog.article(r.value(0).toInt())};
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
        sale.written = write(article, sign, qty, offered);
        sale.choose = sale.written;
        if (sale.written)
            for (const QSqlRecord& r : rows) {
                sale.choices.append(
                    {r.value(0).toInt(), r.value(1).toString(), QString(), r.value(3).toDouble()});
                sale.choiceKeys.append(r.value(5).toLongLong());
            }
        return sale;
    }

    bool ok = false;
    const double q = qty.trimmed().toDouble(&ok);
    if (!ok) throw UserError(QStringLiteral("La quantité « %1 » n'est pas un nombre.").arg(qty));
    sale.written = m_db.write([&] {
        if (!write(article, sign, qty, offered)) return false;
        for (const Part& p : parts) {
            CurrentArticle c = *p.article;
            c.seldesarticle = p.name;
            c.selprixarticle = p.price;
            // The components go with the menu: a menu taken back takes its dishes back.
            if (!write(c, sign, NumberText::plain(q * p.quantity), p.offered))
                throw UserError(
                    QStringLiteral("« %1 » n'a pas été ajouté : le prix de « %2 » n'a pas été saisi.")
                        .arg(article.seldesarticle, p.name));
        }
        return true;
    });
    return sale;
}

} // namespace qor
