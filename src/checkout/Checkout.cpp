#include "checkout/Checkout.h"

#include "checkout/Receipt.h"
#include "core/Clock.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "printing/CashDrawer.h"
#include "printing/DocumentFile.h"
#include "printing/PdfConverter.h"
#include "printing/PrintEngine.h"
#include "printing/TicketText.h"

#include <QFile>

namespace qor {

QString writeReceipt(TillContext& ctx, const QString& order, bool print, bool duplicate) {
    TicketWriter w;
    w.add(imprimeticket(*ctx.db, ReceiptOptions::from(ctx), order, duplicate));
    const QString file = DocumentFile::save(w, ctx.dataFile(QStringLiteral("impression_ticket.txt")));
    if (print) imprimesurticket(ctx, file);
    return file;
}

QString archiveReceipt(TillContext& ctx, const RecordedTicket& t) {
    const QString base = DocumentFile::reserveArchive(ctx.dataFile(QStringLiteral("ARCHIVES")),
                                                      t.stamp.left(6) + u'-' + QString::number(t.number));
    const QString html = base + QStringLiteral(".html");
    try {
        txt2html(DocumentFile::own(ctx.dataFile(QStringLiteral("impression_ticket.txt"))), html);
    } catch (const UserError&) {
        QFile::remove(html);
        throw;
    }
    DocumentFile::copyToFixed(html, ctx.dataFile(QStringLiteral("ARCHIVES/impression_ticket.html")));
    const QString pdf = base + QStringLiteral(".pdf");
    PdfConverter::instance().convert(
        html, pdf,
        QStringLiteral("Le ticket n°%1 est enregistré, mais son archive PDF n'a pas pu être faite :")
            .arg(t.number));
    return pdf;
}

CheckoutResult validerenregistrement(TillContext& ctx, const CheckoutRequest& req,
                                     const CheckoutSteps& steps) {
    TicketRequest r = TicketRequest::from(ctx, req.order, req.total, req.draft);
    r.correction = req.correction;
    r.expressMethod = req.expressMethod;
    // Asked before the recording starts: no question is ever open while the
    // database is held for the ticket.
    if (!req.correction && !req.draft && ctx.ajoutpassclientok)
        r.countVisit = Prompt::current().ask(QStringLiteral("Compter le passage ?"));

    CheckoutResult result;
    result.ticket = TicketRecorder(*ctx.db).record(r, Clock::now());
    if (steps.recorded) steps.recorded(result.ticket);

    const QString recorded = QStringLiteral("Le ticket n°%1 est enregistré, ").arg(result.ticket.number);
    try {
        bool print = req.impnum == 1 || req.impnum == 2;
        if (req.impnum == 2) writeReceipt(ctx, req.order, true);
        if (print && ctx.choixticket && ctx.encaissedirect == 0 && steps.choose) {
            const int choice = steps.choose();
            if (choice != 1) {
                print = false;
                if (choice == 2 || choice == 3)
                    result.problems << QStringLiteral("Les fiches de division arrivent avec l'historique des "
                                                      "tickets : le ticket est enregistré sans fiche.");
            }
        }
        writeReceipt(ctx, req.order, print);
    } catch (const UserError& e) {
        result.problems << recorded + QStringLiteral("mais il n'a pas pu être imprimé :\r") + e.text() +
                               QStringLiteral("\rVous pourrez le réimprimer depuis l'historique.");
    } catch (const DbError& e) {
        result.problems << recorded + QStringLiteral("mais son ticket n'a pas pu être composé :\r") +
                               e.text();
    }
    // The drawer before the archive: the change is given without waiting for the converter.
    try {
        ouvretiroir(ctx, false);
    } catch (const UserError& e) {
        result.problems << e.text();
    }
    try {
        archiveReceipt(ctx, result.ticket);
    } catch (const UserError& e) {
        result.problems << recorded + QStringLiteral("mais son archive PDF n'a pas pu être faite :\r") +
                               e.text();
    }
    if (req.logPayment) {
        try {
            ctx.vueimpression(QStringLiteral("PAIEMENT"));
        } catch (const DbError& e) {
            result.problems << recorded +
                                   QStringLiteral("mais le journal des actions (log.db) n'a pas pu "
                                                  "être écrit :\r") +
                                   e.text();
        }
    }
    return result;
}

} // namespace qor
