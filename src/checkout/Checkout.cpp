/*
 * Records a sale, or commits a payment correction, and then runs the follow-up steps: writing the
 * receipt text, optional printing, opening the cash drawer, archiving the receipt as HTML and PDF,
 * and logging. Once the ticket is recorded, each later step catches its own errors and adds a
 * message to CheckoutResult::problems, so one failing step does not stop the others. writeReceipt
 * writes impression_ticket.txt in the data folder and archiveReceipt reads that same file, so the
 * receipt must be written before it is archived.
 */
#include "checkout/Checkout.h"

#include "checkout/PaymentCorrection.h"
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

// Always writes to the same data file, which archiveReceipt reads afterwards. Printing is
// optional.
QString writeReceipt(TillContext& ctx, const QString& order, bool print, bool duplicate) {
    TicketWriter w;
    w.add(imprimeticket(*ctx.db, ReceiptOptions::from(ctx), order, duplicate));
    const QString file = DocumentFile::save(w, ctx.dataFile(QStringLiteral("impression_ticket.txt")));
    if (print) imprimesurticket(ctx, file);
    return file;
}

QString archiveReceipt(TillContext& ctx, const RecordedTicket& t, bool corrected) {
    // The archive name is the first six characters of the ticket stamp, a dash and the ticket
    // number, with "-correction" added for corrections. Ticket 42 gives the stamp prefix followed
    // by "-42". The returned base has no extension.
    const QString base =
        DocumentFile::reserveArchive(ctx.dataFile(QStringLiteral("ARCHIVES")),
                                     t.stamp.left(6) + u'-' + QString::number(t.number) +
                                         (corrected ? QStringLiteral("-correction") : QString()));
    const QString html = base + QStringLiteral(".html");
    try {
        txt2html(DocumentFile::own(ctx.dataFile(QStringLiteral("impression_ticket.txt"))), html);
    } catch (const UserError&) {
        QFile::remove(html);
        throw;
    }
    // Also copied under a fixed name in ARCHIVES, which always holds the latest archived receipt.
    DocumentFile::copyToFixed(html, ctx.dataFile(QStringLiteral("ARCHIVES/impression_ticket.html")));
    const QString pdf = base + QStringLiteral(".pdf");
    PdfConverter::instance().convert(
        html, pdf,
        QStringLiteral("Le ticket n°%1 est enregistré, mais son archive PDF n'a pas pu être faite :")
            .arg(t.number));
    return pdf;
}

void printTicketDocument(TillContext& ctx, const QString& order, int choice, bool duplicate,
                         const SplitBill::LabelChooser& chooseLabel) {
    // Choice 1 prints the receipt, 2 and 3 go to the SplitBill documents, and any other value
    // prints nothing.
    if (choice == 1) writeReceipt(ctx, order, true, duplicate);
    if (choice == 2) SplitBill::imprimefichediv(ctx, order, duplicate, chooseLabel);
    if (choice == 3) SplitBill::imprimefichemontant(ctx, order, duplicate, chooseLabel);
}

// commit tells through done whether anything was written, and *written is set in both cases. When
// nothing was written the result returns without receipt, drawer, archive or log.
CheckoutResult correctPayments(TillContext& ctx, PaymentCorrection& correction, bool* written) {
    bool done = false;
    CheckoutResult result;
    result.ticket = correction.commit(Clock::now(), &done);
    if (written) *written = done;
    if (!done) return result;
    const QString lead =
        QStringLiteral("Les règlements du ticket n°%1 sont corrigés, ").arg(result.ticket.number);
    try {
        // Written without printing. A failure returns at once, skipping the drawer, the archive
        // and the log, because the archive needs this text file.
        writeReceipt(ctx, correction.order(), false);
    } catch (const UserError& e) {
        result.problems << lead + QStringLiteral("mais son ticket n'a pas pu être écrit :\r") + e.text();
        return result;
    } catch (const DbError& e) {
        result.problems << lead + QStringLiteral("mais son ticket n'a pas pu être composé :\r") + e.text();
        return result;
    }
    try {
        ouvretiroir(ctx, false);
    } catch (const UserError& e) {
        result.problems << e.text();
    }
    try {
        archiveReceipt(ctx, result.ticket, true);
    } catch (const UserError& e) {
        result.problems << lead + QStringLiteral("mais son archive PDF n'a pas pu être faite :\r") + e.text();
    }
    try {
        ctx.vueimpression(QStringLiteral("PAIEMENT"));
    } catch (const DbError& e) {
        result.problems << lead +
                               QStringLiteral(
                                   "mais le journal des actions (log.db) n'a pas pu être écrit :\r") +
                               e.text();
    }
    return result;
}

CheckoutResult validerenregistrement(TillContext& ctx, const CheckoutRequest& req,
                                     const CheckoutSteps& steps) {
    TicketRequest r = TicketRequest::from(ctx, req.order, req.total, req.draft);
    r.expressMethod = req.expressMethod;
    // Asked before the recording starts: no question is ever open while the
    // database is held for the ticket.
    if (!req.draft && ctx.ajoutpassclientok)
        r.countVisit = Prompt::current().ask(QStringLiteral("Compter le passage ?"));

    CheckoutResult result;
    // Recording is outside any try: a failure here propagates and none of the later steps run.
    // steps.recorded is called right after a successful recording.
    result.ticket = TicketRecorder(*ctx.db).record(r, Clock::now());
    if (steps.recorded) steps.recorded(result.ticket);

    const QString recorded = QStringLiteral("Le ticket n°%1 est enregistré, ").arg(result.ticket.number);
    try {
        // impnum 1 or 2 asks for printing, and impnum 2 first prints an extra receipt. For
        // example, impnum 2 with choice 1 prints twice: once here and once at the final
        // writeReceipt.
        bool print = req.impnum == 1 || req.impnum == 2;
        if (req.impnum == 2) writeReceipt(ctx, req.order.nosaisie, true);
        // The choice is offered only when choixticket is set, encaissedirect is 0 and a chooser is
        // given. Any answer other than 1 stops the receipt from printing, and 2 or 3 prints the
        // split document instead.
        if (print && ctx.choixticket && ctx.encaissedirect == 0 && steps.choose) {
            const int choice = steps.choose();
            if (choice != 1) {
                print = false;
                if (choice == 2 || choice == 3)
                    printTicketDocument(ctx, req.order.nosaisie, choice, false, steps.chooseLabel);
            }
        }
        // Always written, printed or not, because archiveReceipt reads this file.
        writeReceipt(ctx, req.order.nosaisie, print);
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
    // The payment is logged only when the request asks for it. A failure is reported after the
    // ticket is already recorded.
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
