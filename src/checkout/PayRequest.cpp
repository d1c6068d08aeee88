/*
 * Decides whether the pay button opens the payment screen: never for a draft, and for an express
 * payment only when the order already has payments.
 */
#include "checkout/PayRequest.h"

#include "checkout/Payments.h"
#include "core/TillContext.h"

namespace qor {

bool showsPaymentScreen(TillContext& ctx, const PayRequest& r) {
    if (r.draft) return false;
    return !r.express || Payments(*ctx.db, r.order.nosaisie).any();
}

} // namespace qor
