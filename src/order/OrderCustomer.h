#pragma once

namespace qor {

class OrderStore;
struct TillContext;

// Attaches a customer to the open order: every line of the order carries it, and
// the order store takes its name and price type (calculprix prices the next
// article buttons for it).
void attachCustomer(TillContext& ctx, OrderStore& store, int idcli);

} // namespace qor
