/*
 * Prints from order entry: the production send of the open order, and the provisional bill. The
 * bill is confirmed in a preview dialog created on first use as a child of the window.
 */
#include "order/ui/OrderTickets.h"

#include "core/Clock.h"
#include "core/OpenOrder.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "order/ProvisionalBill.h"
#include "order/ui/Tapercuticketfmx.h"
#include "printing/KitchenSend.h"

#include <QPushButton>

namespace qor {

Tapercuticketfmx& OrderTickets::preview() {
    if (!m_preview) m_preview = new Tapercuticketfmx(m_ctx, m_window);
    return *m_preview;
}

void OrderTickets::imageprodClick(QPushButton* button, const OpenOrder& order) {
    // A disabled button means a send is still running, so the touch is ignored.
    if (button && !button->isEnabled()) return;
    if (button) button->setEnabled(false);
    // Re-enables the button when the function is left, also when sendOrder throws.
    struct Enable {
        QPushButton* b;
        ~Enable() {
            if (b) b->setEnabled(true);
        }
    } enable{button};
    const KitchenOutcome out = KitchenSend(m_ctx).sendOrder(order);
    if (out.failed()) Prompt::current().inform(out.message());
}

bool OrderTickets::btnimprimeClick(const OpenOrder& order, const QString& totalText) {
    const ProvisionalBill bill(m_ctx, order);
    const QString file = bill.write(totalText, Clock::now());
    // Closing the preview without printing leaves the bill unprinted and returns false.
    if (!preview().run(file)) return false;
    bill.print(file);
    return true;
}

} // namespace qor
