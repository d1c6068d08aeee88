/*
 * Chooses the number under which a new order's first line is written, reading SAISIES and
 * HISTORIQUE inside the caller's write transaction.
 */
#include "order/OrderNumber.h"

#include "core/Database.h"
#include "core/OpenOrder.h"
#include "order/OrderStore.h"

namespace qor {

QString claimOrderNumber(Database& db, const OpenOrder& order) {
    QString number = order.nosaisie;
    const Rows own = db.select(QStringLiteral("select NOSALLE_SAISIE, NOTABLE_SAISIE from SAISIES where "
                                              "SA_NOSAISIE = ? limit 1"),
                               {number});
    if (!own.isEmpty()) {
        const QSqlRecord& r = own.first();
        // Rows already under this number on the same room and table keep it; rows on another table
        // send it to the free-number search below.
        if (r.value(0).toInt() == order.nosalle && r.value(1).toInt() == order.notable) return number;
    } else {
        // Another workstation may have opened this table since the screen was shown:
        // its lines and ours make one order.
        const QVariant other = db.scalar(QStringLiteral("select max(SA_NOSAISIE) from SAISIES where "
                                                        "NOSALLE_SAISIE = ? and NOTABLE_SAISIE = ?"),
                                         {order.nosalle, order.notable});
        // max() over no rows gives null, so a table that nobody has opened falls through to the
        // search.
        if (!other.isNull() && !other.toString().isEmpty()) return other.toString();
    }
    for (;;) {
        const bool used =
            db.scalar(QStringLiteral("select count(*) from SAISIES where SA_NOSAISIE = ?"), {number})
                    .toInt() > 0 ||
            db.scalar(QStringLiteral("select count(*) from HISTORIQUE where HI_NOSAISIE = ?"), {number})
                    .toInt() > 0;
        // A number that is in neither table is free; a taken one moves on by one second and is
        // checked again.
        if (!used) return number;
        number = OrderStore::nextSecond(number);
    }
}

} // namespace qor
