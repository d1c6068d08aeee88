/*
 * Turns a scanned code into an article or a customer for the order. article looks the code up in
 * the three EAN columns, keeps the live rows, and refuses any result that is not exactly one
 * article by throwing UserError. scanArticle writes that article through OrderStore, and
 * scanCustomerCard attaches the one live customer holding the card.
 */
#include "order/BarcodeEntry.h"

#include "core/TillContext.h"
#include "order/OrderCustomer.h"
#include "order/OrderStore.h"

namespace qor {

CurrentArticle BarcodeEntry::article(const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty()) throw UserError(unknownArticleText());
    const Rows rows = m_ctx.db->select(
        QStringLiteral("select * from ARTICLES, T_TVA, FAMILLES where CODETVAARTICLE_ARTICLES = CODETVA and "
                       "FAMARTICLE_ARTICLES = IDFAMILLE_FAMILLES and (EAN = ? or AR_EAN2 = ? or AR_EAN3 = ?) "
                       "order by IDTXT"),
        {code, code, code});
    // AR_OLD is compared trimmed, so only a value of 1 marks an article deleted; anything else,
    // empty included, counts as live.
    Rows live;
    for (const QSqlRecord& r : rows)
        if (r.value(QStringLiteral("AR_OLD")).toString().trimmed() != u"1") live.append(r);
    if (live.isEmpty()) {
        // When every match is deleted, the message names the first of them in IDTXT order.
        if (!rows.isEmpty())
            throw UserError(
                QStringLiteral("Le code barre %1 est celui de l'article supprimé « %2 » : il n'est "
                               "plus en vente.")
                    .arg(code, rows.first().value(QStringLiteral("DESARTICLE_ARTICLES")).toString()));
        throw UserError(unknownArticleText());
    }
    if (live.size() > 1) {
        QStringList names;
        for (const QSqlRecord& r : live)
            names << QStringLiteral("« %1 »").arg(r.value(QStringLiteral("DESARTICLE_ARTICLES")).toString());
        throw UserError(QStringLiteral("Le code barre %1 est porté par plusieurs articles (%2) : aucun n'est "
                                       "ajouté.\rCorrigez les codes dans le catalogue.")
                            .arg(code, names.join(QStringLiteral(", "))));
    }
    CurrentArticle a = CurrentArticle::fromRecord(live.first());
    // fromRecord leaves the price unset, so it is set here from the order customer's pricing.
    a.selprixarticle = m_store.priceOf(live.first());
    return a;
}

void BarcodeEntry::scanArticle(const QString& code, const QString& sign, const QString& qty) {
    // The order is read again only when the line was written.
    if (m_store.enregistresaisie(article(code), sign, qty)) m_store.litsaisie();
}

int BarcodeEntry::scanCustomerCard(const QString& typed) {
    const QString code = typed.trimmed();
    // An empty code skips the query and ends at the unknown-card message.
    const Rows rows =
        code.isEmpty()
            ? Rows()
            : m_ctx.db->select(QStringLiteral("select IDTXT, NOM, PRENOM from CLIENTS where IDTXT <> 1 and "
                                              "coalesce(CL_OLD, '0') <> '1' and CB = ? order by IDTXT"),
                               {code});
    if (rows.isEmpty()) throw UserError(unknownCardText());
    // When two live customers share one card, neither is attached, and both names are listed in
    // the message.
    if (rows.size() > 1) {
        QStringList names;
        for (const QSqlRecord& r : rows)
            names << (r.value(1).toString() + u' ' + r.value(2).toString()).trimmed();
        throw UserError(
            QStringLiteral("La carte %1 est celle de plusieurs clients (%2) : aucun n'est choisi.\r"
                           "Corrigez les fiches clients.")
                .arg(code, names.join(QStringLiteral(", "))));
    }
    const int id = rows.first().value(0).toInt();
    attachCustomer(m_ctx, m_store, id);
    return id;
}

} // namespace qor
