/*
 * Sells a touched article and, for a menu, its components through OrderStore, reading the
 * catalogue twice: once before the operator is asked for open prices and again inside the write
 * transaction. read builds a Plan, checkForSale turns missing articles into a UserError, and sell
 * compares both Plans before any writeLine call. writeLine relies on m_store having just written
 * its line, since it copies the order's last row to make the offered counter-line.
 */
#include "order/GroupEntry.h"

#include "core/Clock.h"
#include "order/NumberText.h"

namespace qor {

void GroupEntry::writeLine(const CurrentArticle& article, const QString& sign, const QString& qty,
                           bool offered) {
    // m_store writes first, and the select below then takes that line as the order's highest row,
    // so this order must hold and both must run in one transaction.
    m_store.writeLine(article, sign, qty);
    if (!offered) return;
    // The counter-line of the units just written, right after them, as an offered line
    // gets it: the pair adds up to nothing, the kitchen gets the dish and not its
    // counter-line, and the bill says "OFFERT".
    const double units = (sign.trimmed() == u"-" ? -1 : 1) * qty.trimmed().toDouble();
    const QString order = m_store.order().nosaisie;
    const Rows last =
        m_db.select(QStringLiteral("select CLEAUTO_SAISIE, SA_ROW from SAISIES where SA_NOSAISIE = ? "
                                   "order by SA_ROW desc, CLEAUTO_SAISIE desc limit 1"),
                    {order});
    // With no row for the order there is nothing to mirror, so no counter-line is written.
    if (last.isEmpty()) return;
    // Example: units 2 at 8.00 with RG -10 give a total of -16.00 and SA_TOTALLIGNETTCRG -14.40;
    // SA_KITCHEN and purchase price are 0.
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
}

GroupEntry::Plan GroupEntry::read(const CurrentArticle& article, qint64 component) {
    const int id = article.selidarticle.toInt();
    Plan plan;
    EntryCatalog catalog(m_db);
    plan.article = catalog.article(id);
    plan.price = m_store.calculprix(article.selidarticle);
    // Only a component button looks up GA_OFFERED, and only the value "1" makes the plan offered.
    if (component > 0)
        plan.offered =
            m_db.scalar(QStringLiteral("select GA_OFFERED from T_GROUP_ARTICLE where GA_AUTOINC = ? and "
                                       "CODEARTICLE = ?"),
                        {component, id})
                .toString() == u"1";
    // sell pairs components and parts by index, so both reads must return the rows in this same
    // order. A part whose article the catalogue no longer returns keeps an empty article, which
    // checkForSale reports.
    for (const QSqlRecord& r : m_db.select(
             QStringLiteral("select GA_AUTOINC, CODEARTICLE, GA_NAME, GA_QUANTITY, GA_PRICE, GA_OFFERED from "
                            "T_GROUP_ARTICLE where CODEGROUPE = ? order by GA_ORDER, GA_AUTOINC"),
             {id}))
        plan.parts.append({r.value(0).toLongLong(), r.value(1).toInt(), r.value(2).toString(),
                           r.value(3).toDouble(), r.value(4).toDouble(), r.value(5).toString() == u"1",
                           catalog.article(r.value(1).toInt())});
    return plan;
}

void GroupEntry::checkForSale(const CurrentArticle& article, const Plan& plan) {
    if (!plan.article)
        throw UserError(
            QStringLiteral("« %1 » n'est plus en vente : rien n'a été ajouté.").arg(article.seldesarticle));
    QStringList missing;
    for (const Part& p : plan.parts)
        if (!p.article) missing << QStringLiteral("« %1 »").arg(p.name);
    if (!missing.isEmpty())
        throw UserError(
            QStringLiteral("« %1 » n'a pas été ajouté : %2 n'%3 plus en vente (article supprimé ou "
                           "taux de TVA disparu).\rCorrigez sa composition dans le catalogue.")
                .arg(article.seldesarticle, missing.join(QStringLiteral(", ")),
                     missing.size() > 1 ? QStringLiteral("ne sont") : QStringLiteral("est")));
}

GroupSale GroupEntry::sell(const CurrentArticle& article, const QString& sign, const QString& qty,
                           qint64 component) {
    const double q = OrderStore::quantity(QStringLiteral("+"), qty);
    const Plan plan = read(article, component);
    checkForSale(article, plan);
    const bool expand = !plan.parts.isEmpty() && !article.askgroup;

    // Every question first, while nothing is held.
    CurrentArticle line = article;
    GroupSale sale;
    // Cancelling the article's own open price returns quietly with written false, whereas
    // cancelling a component's price below is an error.
    if (!OrderStore::askPrice(line)) return sale;
    QList<CurrentArticle> components;
    if (expand)
        for (const Part& p : plan.parts) {
            CurrentArticle c = *p.article;
            c.seldesarticle = p.name;
            c.selprixarticle = p.price;
            if (!OrderStore::askPrice(c))
                throw UserError(
                    QStringLiteral("« %1 » n'a pas été ajouté : le prix de « %2 » n'a pas été saisi.")
                        .arg(article.seldesarticle, p.name));
            components << c;
        }

    m_db.write([&] {
        // Another workstation may have changed the catalogue while the operator typed.
        const Plan now = read(article, component);
        checkForSale(article, now);
        // Equality covers article, price, offered flag and every part, so any catalogue change
        // refuses the whole sale before a line is written.
        if (now != plan)
            throw UserError(QStringLiteral("« %1 » a changé sur un autre poste pendant la saisie (prix ou "
                                           "composition) : rien n'a été ajouté.\rTouchez-le de nouveau.")
                                .arg(article.seldesarticle));
        writeLine(line, sign, qty, plan.offered);
        // The components go with the menu: a menu taken back takes its dishes back.
        for (int i = 0; i < components.size(); ++i)
            writeLine(components.at(i), sign, NumberText::plain(q * plan.parts.at(i).quantity),
                      plan.parts.at(i).offered);
    });
    sale.written = true;
    // The article line is already written; choiceKeys keeps each group row to pass back to sell as
    // component.
    if (article.askgroup) {
        sale.choose = true;
        for (const Part& p : plan.parts) {
            sale.choices.append({p.id, p.name, QString(), p.price});
            sale.choiceKeys.append(p.key);
        }
    }
    return sale;
}

} // namespace qor
