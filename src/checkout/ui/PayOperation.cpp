#include "checkout/ui/PayOperation.h"

#include "checkout/Checkout.h"
#include "checkout/Payments.h"
#include "checkout/ui/Tpaiementform.h"
#include "core/Prompt.h"
#include "core/TillContext.h"

namespace qor {

bool showsPaymentScreen(TillContext& ctx, const PayRequest& r) {
    if (r.draft) return false;
    return !r.express || Payments(*ctx.db, r.order).any();
}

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
    const CheckoutResult result = validerenregistrement(ctx, c);
    payment.modifok = true;
    Prompt::current().inform(QStringLiteral("Le ticket a été enregistré."));
    for (const QString& p : result.problems)
        Prompt::current().inform(p);
    return true;
}

} // namespace qor
