/*
 * Asks which document to print when the settings offer a choice, then prints it; without the
 * choice, document 1 is printed.
 */
#include "checkout/ui/TicketDocuments.h"

#include "checkout/Checkout.h"
#include "checkout/ui/Tticketfichefmx.h"
#include "core/TillContext.h"

namespace qor {

void printTicketWithChoice(TillContext& ctx, const QString& order, bool duplicate, QWidget* parent,
                           const SplitBill::LabelChooser& chooseLabel) {
    int choice = 1;
    if (ctx.choixticket) {
        Tticketfichefmx dialog(ctx, parent);
        choice = dialog.choose();
    }
    printTicketDocument(ctx, order, choice, duplicate, chooseLabel);
}

} // namespace qor
