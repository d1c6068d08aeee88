/*
 * Builds the value of the order being entered from the till context, and chooses the number under
 * which a new order's first line is written. OpenOrder::of copies the context's order number,
 * room, table, names, covers, customer and user one field at a time. claimOrderNumber reads
 * SAISIES and HISTORIQUE through the caller's Database, inside the caller's write transaction.
 */
#include "order/OpenOrder.h"

#include "core/TillContext.h"
#include "order/OrderStore.h"

namespace qor {

OpenOrder OpenOrder::of(const TillContext& ctx) {
    OpenOrder o;
    o.nosaisie = ctx.nosaisie;
    o.nosalle = ctx.nosalle;
    o.notable = ctx.notable;
    o.nomsalle = ctx.nomsalle;
    o.nomtable = ctx.nomtable;
    o.couvert = ctx.couvert;
    o.idcli = ctx.idcli;
    o.idutilisateur = ctx.idutilisateur;
    return o;
}

QString claimOrderNumber(Database& db, const OpenOrder& order) {
    QString number = order.nosaisie;
    const Rows own = db.select(QStringLiteral("select NOSALLE_SAISIE, NOTABLE_SAISIE from SAISIES where "
                                              "SA_NOSAISIE = ? limit 1"),
                               {number});
    // An existing number is kept only when its first row lies on this same room and table; rows on
    // another table send it on to the search for a free number.
    if (!own.isEmpty()) {
        const QSqlRecord& r = own.first();
        if (r.value(0).toInt() == order.nosalle && r.value(1).toInt() == order.notable) return number;
    } else {
        // Another workstation may have opened this table since the screen was shown:
        // its lines and ours make one order.
        const QVariant other = db.scalar(QStringLiteral("select max(SA_NOSAISIE) from SAISIES where "
                                                        "NOSALLE_SAISIE = ? and NOTABLE_SAISIE = ?"),
                                         {order.nosalle, order.notable});
        if (!other.isNull() && !other.toString().isEmpty()) return other.toString();
    }
    // Each taken number moves on by one second through nextSecond, so the loop ends at the first
    // number found in neither SAISIES nor HISTORIQUE.
    for (;;) {
        const bool used =
            db.scalar(QStringLiteral("select count(*) from SAISIES where SA_NOSAISIE = ?"), {number})
                    .toInt() > 0 ||
            db.scalar(QStringLiteral("select count(*) from HISTORIQUE where HI_NOSAISIE = ?"), {number})
                    .toInt() > 0;
        if (!used) return number;
        number = OrderStore::nextSecond(number);
    }
}

} // namespace qor
