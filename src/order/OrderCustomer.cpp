/*
 * Writes the customer onto every SAISIES row of the context's order number, then has the store
 * reload the customer's name and price type.
 */
#include "order/OrderCustomer.h"

#include "core/TillContext.h"
#include "order/OrderStore.h"

namespace qor {

void attachCustomer(TillContext& ctx, OrderStore& store, int idcli) {
    ctx.db->exec(QStringLiteral("update SAISIES set ID_CLI_SAISIE = ? where SA_NOSAISIE = ?"),
                 {idcli, ctx.nosaisie});
    store.setCustomer(idcli);
}

} // namespace qor
