#pragma once
#include "core/OpenOrder.h"

namespace qor {

// The pay button of order entry: the order to pay and how.
struct PayRequest {
    OpenOrder order;
    QString totalText;    // the amount due as order entry shows it ("25.00")
    double credit = 0;    // loyalty credit the order earns
    bool empty = false;   // the order has no visible line
    bool express = false; // an express method is chosen instead of the payment screen
    int method = 0;       // the express method (PL_ID)
    bool draft = false;   // record as a draft ticket
};

} // namespace qor
