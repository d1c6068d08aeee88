#pragma once
#include "checkout/SplitBill.h"
#include "checkout/TicketRecorder.h"
#include "core/OpenOrder.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qor {

struct TillContext;

// What the screen hands over when the operator records an order.
struct CheckoutRequest {
    OpenOrder order;
    double total = 0; // amount due, rounded to the cent
    bool draft = false;
    int impnum = 0; // 0 record only (the receipt file is still written), 1 print, 2 print two receipts
    // Express payment: the whole total paid in this method (PL_ID), written with the ticket.
    std::optional<int> expressMethod;
    bool logPayment = false; // "PAIEMENT" in the action log (the payment screen's record buttons)
};

// The operator's choice of document when the settings ask for it: 1 receipt,
// 2 split bill by parts, 3 split bill by amounts.
using ReceiptChoice = std::function<int()>;

// Where the recording screen takes part.
struct CheckoutSteps {
    ReceiptChoice choose;
    // The name a split bill counts, when "libelleFiche.txt" offers several.
    SplitBill::LabelChooser chooseLabel;
    // Called as soon as the ticket is recorded, before anything that may fail or
    // wait: the payment screen closes there, so that the payments of a recorded
    // ticket are out of reach whatever follows.
    std::function<void(const RecordedTicket&)> recorded;
};

struct CheckoutResult {
    RecordedTicket ticket;
    QStringList problems; // printer, drawer, archive or log failures after the ticket was recorded
};

// Records the order as a ticket (everything or nothing; a failure there is thrown
// and leaves nothing written), then does what follows every recorded ticket: the
// receipt, written and printed as asked, the drawer, the archive as HTML and PDF,
// and the action log. From the recording on nothing is thrown and nothing is lost:
// a failure is reported in problems, for the screen to show, and the receipt can
// be printed again later. The PDF is made in the background, once the screen has
// closed; a converter failure is shown to the operator when it happens.
CheckoutResult validerenregistrement(TillContext& ctx, const CheckoutRequest& request,
                                     const CheckoutSteps& steps = {});

// Writes the receipt of a recorded order to this till's own receipt file (a copy goes
// to "impression_ticket.txt"); with print, sends that file to the ticket printer.
// Returns the file.
QString writeReceipt(TillContext& ctx, const QString& order, bool print, bool duplicate = false);

// Archives the receipt writeReceipt wrote last: its HTML page ARCHIVES/<YYMMDD>-<number>.html
// (a copy goes to ARCHIVES/impression_ticket.html), converted in the background into
// ARCHIVES/<YYMMDD>-<number>.pdf; a name already taken gets "_2", "_3"... Returns the
// PDF path at once; a conversion that fails is reported to the operator when it does.
// A correction's receipt is archived beside the original, never over it: with
// corrected, its name is ARCHIVES/<YYMMDD>-<number>-correction (and "_2", ... again).
QString archiveReceipt(TillContext& ctx, const RecordedTicket& ticket, bool corrected = false);

class PaymentCorrection;

// Writes the correction of a ticket's payments (all or nothing; a refusal or a failure
// is thrown and leaves the ticket as it was), then rewrites the receipt file with the
// payments as they now stand, opens the drawer, archives the corrected receipt beside
// the original and logs "PAIEMENT". What fails after the correction was written is
// reported in problems. written tells whether there was anything to write.
CheckoutResult correctPayments(TillContext& ctx, PaymentCorrection& correction, bool* written = nullptr);

// Prints the receipt of a recorded ticket, or one of its split bills, as the operator
// chooses: 1 the receipt, 2 the split bill by parts, 3 by amounts; 0 prints nothing.
// With duplicate, each document says it is a duplicate. Printer failures are thrown.
void printTicketDocument(TillContext& ctx, const QString& order, int choice, bool duplicate,
                         const SplitBill::LabelChooser& chooseLabel);

} // namespace qor
