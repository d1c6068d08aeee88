#pragma once
#include "checkout/TicketRecorder.h"

#include <QString>
#include <functional>

namespace qor {

struct TillContext;

// What the payment screen hands over when the operator records an order.
struct CheckoutRequest {
    QString order;
    double total = 0;
    bool correction = false;
    bool draft = false;
    int impnum = 0; // 0 record only (the receipt file is still written), 1 print, 2 print two receipts
};

// The operator's choice of document when the settings ask for it: 1 receipt,
// 2 split bill by parts, 3 split bill by amounts.
using ReceiptChoice = std::function<int()>;

struct CheckoutResult {
    RecordedTicket ticket;
    QStringList problems; // printer or archive failures after the ticket was recorded
};

// Records the order as a ticket (everything or nothing), then writes the receipt,
// prints it as asked and archives it as HTML and PDF. Once the ticket is recorded
// nothing is lost: a printer failure is reported in problems and the receipt can be
// printed again later; the PDF is made in the background once the caller's screen has
// closed, and a converter failure is shown to the operator when it happens.
CheckoutResult validerenregistrement(TillContext& ctx, const CheckoutRequest& request,
                                     const ReceiptChoice& choose = {});

// Writes the receipt of a recorded order to this till's own receipt file (a copy goes
// to "impression_ticket.txt"); with print, sends that file to the ticket printer.
// Returns the file.
QString writeReceipt(TillContext& ctx, const QString& order, bool print, bool duplicate = false);

// Archives the receipt writeReceipt wrote last: its HTML page ARCHIVES/<YYMMDD>-<number>.html
// (a copy goes to ARCHIVES/impression_ticket.html), converted in the background into
// ARCHIVES/<YYMMDD>-<number>.pdf; a name already taken gets "_2", "_3"... Returns the
// PDF path at once; a conversion that fails is reported to the operator when it does.
QString archiveReceipt(TillContext& ctx, const RecordedTicket& ticket);

} // namespace qor
