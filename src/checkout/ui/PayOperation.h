#pragma once
#include <QString>

namespace qor {

struct TillContext;
class Tpaiementform;

// The pay button of order entry.
struct PayRequest {
    QString order;
    double total = 0;     // the amount due, rounded to the cent
    double credit = 0;    // loyalty credit the order earns
    bool empty = false;   // the order has no visible line
    bool express = false; // an express method is chosen instead of the payment screen
    int method = 0;       // the express method (PL_ID)
    bool draft = false;   // record as a draft ticket
};

// True when paying shows the payment screen: no express method is chosen, or the
// order already has payments, which the express payment of the whole amount would
// ignore. A draft never shows it.
bool showsPaymentScreen(TillContext& ctx, const PayRequest& request);

// Pays the order: the payment screen, or the express payment of the whole amount in
// one method recorded with the ticket, the receipt as the direct-sale setting says,
// and the drawer. Returns true when a ticket was recorded.
bool payOrder(TillContext& ctx, Tpaiementform& payment, const PayRequest& request);

} // namespace qor
