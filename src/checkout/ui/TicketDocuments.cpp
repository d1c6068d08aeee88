#include "checkout/ui/TicketDocuments.h"

#include "checkout/Checkout.h"
#include "checkout/ui/Tlibellefichefmx.h"
#include "checkout/ui/Tticketfichefmx.h"
#include "core/TillContext.h"

namespace qor {

void printTicketWithChoice(TillContext& ctx, const QString& order, bool duplicate, QWidget* parent) {
    int choice = 1;
    if (ctx.choixticket) {
        Tticketfichefmx dialog(ctx, parent);
        choice = dialog.choose();
    }
    printTicketDocument(ctx, order, choice, duplicate, [&ctx, parent](const QStringList& names) {
        return Tlibellefichefmx::pick(ctx, names, parent);
    });
}

} // namespace qor
