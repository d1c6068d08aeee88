#include "checkout/ui/PayOperation.h"

#include "checkout/Checkout.h"
#include "checkout/ui/Tpaiementform.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "printing/KitchenSend.h"

namespace qor {

bool payOrder(TillContext& ctx, Tpaiementform& payment, const PayRequest& r) {
    if (r.empty) {
        Prompt::current().inform(QStringLiteral("Attention, votre ticket est vide !"));
        return false;
    }
    payment.prepareNormal(r.order, r.total, r.credit);
    payment.modifok = false;
    if (showsPaymentScreen(ctx, r)) {
        payment.exec();
        return payment.modifok;
    }

    // 1 prints one receipt; 0 and 2 record without printing.
    if (ctx.encaissedirect > 2) {
        Prompt::current().inform(
            QStringLiteral(
                "Le réglage d'encaissement direct (CO_DIRECTPAYMENT) vaut %1 : le paiement express "
                "attend 0, 1 ou 2.\rRien n'a été enregistré : utilisez l'écran de paiement.")
                .arg(ctx.encaissedirect));
        return false;
    }
    CheckoutRequest c;
    c.order = r.order;
    c.total = r.total;
    c.draft = r.draft;
    c.impnum = ctx.encaissedirect == 1 ? 1 : 0;
    if (!r.draft) c.expressMethod = r.method;
    // In cloakroom mode the cloakroom ticket is printed in place of the message; one
    // that cannot be printed stops the payment, the order and its lines stay as they are.
    const bool cloakroom = !ctx.margevestiaire1.isEmpty();
    if (cloakroom) {
        const KitchenOutcome sent = KitchenSend(ctx).sendOrder(r.order);
        if (sent.failed()) {
            Prompt::current().inform(sent.message() + QStringLiteral("\rRien n'a été encaissé."));
            return false;
        }
    }
    const CheckoutResult result = validerenregistrement(ctx, c);
    payment.modifok = true;
    if (!cloakroom) Prompt::current().inform(QStringLiteral("Le ticket a été enregistré."));
    for (const QString& p : result.problems)
        Prompt::current().inform(p);
    return true;
}

} // namespace qor
