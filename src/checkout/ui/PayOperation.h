#pragma once
#include "checkout/PayRequest.h"

namespace qor {

struct TillContext;
class Tpaiementform;

// Pays the order: the payment screen (normal), or one payment of the whole amount
// in the express method followed by the recording, the receipt as the direct-sale
// setting says, and the drawer. Returns true when a ticket was recorded.
bool payOrder(TillContext& ctx, Tpaiementform& payment, const PayRequest& request);

} // namespace qor
