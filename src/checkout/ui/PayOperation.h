#pragma once
#include "checkout/PayRequest.h"

namespace qor {

struct TillContext;
class Tpaiementform;

// Pays the order: the payment screen, or the express payment of the whole amount in
// one method recorded with the ticket, the receipt as the direct-sale setting says,
// and the drawer. Returns true when a ticket was recorded.
bool payOrder(TillContext& ctx, Tpaiementform& payment, const PayRequest& request);

} // namespace qor
