/*
 * Drives the payment screen of a demo till through whole scenarios: entering payments by method,
 * keypad and multiplier, spending loyalty, drafts, express payment through payOrder, recording
 * with its receipt and archive files, and correcting a recorded ticket. Each test starts with a
 * fixed clock, the demo context, a two-line order worth 25.00 on table 3 and a new screen, and
 * cleanup waits for background PDF conversion before the screen is destroyed. ScriptedPrompt and
 * ScriptedKeypad supply the user's answers and record every question, message and keypad request,
 * which the tests then compare. Database counts check what recording wrote, removed or left open.
 */
#include "support/OrderLines.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include "checkout/ui/PayOperation.h"
#include "checkout/ui/Tpaiementform.h"
#include "core/Clock.h"
#include "printing/PdfConverter.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace qor;

namespace {
// Order number shared by the order written in init, the open order passed to the screen and every
// query that checks what was recorded.
const QString order = QStringLiteral("261211120000");

// Returns the first column of the first row as an int, so it serves both for count(*) and for
// reading a single value such as a ticket number.
int count(Database& db, const char* sql) {
    return db.scalar(QLatin1String(sql)).toInt();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// QVERIFY returns from this void helper on failure, so a file that cannot be opened fails the
// current test before anything is written.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The payment screen on a demo till, from the first payment to the recorded ticket.
class TestPaymentScreen : public QObject {
    Q_OBJECT

    TillContext ctx;
    // Recreated for each test in init and reset in cleanup, so no entered payment or mode is
    // carried from one test to the next.
    std::unique_ptr<Tpaiementform> screen;

    // The order of table 3, for customer idcli.
    static OpenOrder onTable3(int idcli = 1) {
        // The room, table number and table name describe table 3; idcli lets loyalty tests open
        // the same order for another customer.
        OpenOrder o;
        o.nosaisie = order;
        o.nosalle = 1;
        o.notable = 3;
        o.nomtable = QStringLiteral("3");
        o.idcli = idcli;
        return o;
    }
    // Sets the customer on the order lines before prepareNormal, so the screen reads the same
    // customer from the database and from the open order; show() is not modal, so tests keep
    // control after opening.
    void openOn(double total, int idcli = 1) {
        // The customer attached in order entry: the open order and every line of the order.
        ctx.db->exec(QStringLiteral("update SAISIES set ID_CLI_SAISIE = ? where SA_NOSAISIE = ?"),
                     {idcli, order});
        screen->prepareNormal(onTable3(idcli), total, 0);
        screen->show();
    }

  private slots:
    void init() {
        // Fixes the clock so ticket dates, the business day and archive file names come out the
        // same on every run.
        Clock::set(QDateTime(QDate(2026, 12, 11), QTime(20, 15)));
        qortest::loadDemoContext(ctx);
        // 1 × 17.50 + 3 × 2.50 = 25.00, the total every openOn(25.0) passes to the screen.
        qortest::writeOrder(*ctx.db, order,
                            {{QStringLiteral("Steak frites"), 1, 17.5}, {QStringLiteral("Café"), 3, 2.5}});
        // No parent widget; the unique_ptr owns the screen.
        screen = std::make_unique<Tpaiementform>(ctx, nullptr);
    }
    void cleanup() {
        // Archives still being made end here, and what they report goes nowhere.
        PdfConverter::instance().waitForDone(60000);
        // Destroyed only after the converter is done, so no finished conversion reports to a
        // deleted screen.
        screen.reset();
        Clock::set({});
        // Clears the converter override that some tests set, so it does not reach the next test.
        qputenv("QOR_PDF_CONVERTER", "");
    }

    void methodButtonsComeFromThePaymentList() {
        // Buttons are labelled from the demo payment list in its order; index 4 has no method, so
        // it stays blank and disabled.
        QCOMPARE(screen->LabelP[0]->text(), QStringLiteral("Espèces"));
        QCOMPARE(screen->LabelP[3]->text(), QStringLiteral("Ticket restaurant"));
        QCOMPARE(screen->LabelP[4]->text(), QString());
        QVERIFY(!screen->LabelP[4]->isEnabled());
    }

    // A method button asks the amount on the back-office keypad, offering what is left to pay.
    void methodButtonAsksTheAmountLeftToPay() {
        qortest::ScriptedKeypad keypad;
        // Three scripted answers, one per click: 20 typed, the keypad closed, then an empty string
        // for validating the amount offered unchanged.
        keypad.typed << "20" << std::nullopt << QString();
        openOn(25.0);
        screen->LabelP[0]->click();
        QCOMPARE(keypad.asked.size(), 1);
        const KeypadRequest& r = keypad.asked.first();
        QCOMPARE(r.pad, KeypadRequest::Pad::BackOffice);
        QCOMPARE(r.title, QStringLiteral(" Reglement"));
        // The preset is what remains to pay with two decimals: 25.00 before any payment, then
        // 25.00 - 20.00 = 5.00.
        QCOMPARE(r.preset, QStringLiteral("25.00"));
        QVERIFY(r.signVisible);
        // LabelFact shows the sum paid so far.
        QCOMPARE(screen->LabelFact->text(), QStringLiteral("20.00"));
        // A keypad closed without validation enters nothing.
        screen->LabelP[1]->click();
        // The keypad was still asked with the remaining 5.00, yet the row count stays 1 because
        // nothing was validated.
        QCOMPARE(keypad.asked.last().preset, QStringLiteral("5.00"));
        QCOMPARE(screen->sgreglement->rowCount(), 1);
        // Validating the amount offered pays the rest.
        screen->LabelP[1]->click();
        // 20.00 + 5.00 - 25.00 = 0.00 left.
        QCOMPARE(screen->LabelRendu->text(), QStringLiteral("0.00"));
        QCOMPARE(screen->sgreglement->rowCount(), 2);
    }

    void twoPaymentsThatMatchRecordAndPrintTheReceipt() {
        qortest::ScriptedPrompt prompt;
        openOn(25.0);
        screen->enterPayment(1, QStringLiteral("20.00"));
        // LabelRendu shows paid minus total, so 20.00 - 25.00 gives -5.00 until the card payment
        // brings it to 0.00.
        QCOMPARE(screen->LabelRendu->text(), QStringLiteral("-5.00"));
        screen->enterPayment(2, QStringLiteral("5.00"));
        QCOMPARE(screen->LabelFact->text(), QStringLiteral("25.00"));
        QCOMPARE(screen->LabelRendu->text(), QStringLiteral("0.00"));
        QCOMPARE(screen->sgreglement->rowCount(), 2);

        // Mode 1 records and prints; it returns true only when the ticket is written.
        QVERIFY(screen->record(1));
        QVERIFY(screen->modifok);
        // No message at all means recording and printing went through without an error box.
        QVERIFY2(prompt.shown.isEmpty(), qPrintable(prompt.shown.join(u'|')));
        // The first ticket of an empty history is numbered 1, and the order's lines are gone from
        // SAISIES once it is recorded.
        QCOMPARE(count(*ctx.db, "select HI_NOTICKET from HISTORIQUE"), 1);
        QCOMPARE(count(*ctx.db, "select count(*) from SAISIES"), 0);
        // The receipt file: Windows-1252, CR LF, the total emphasized.
        const QByteArray receipt = fileBytes(ctx.dataFile(QStringLiteral("impression_ticket.txt")));
        QVERIFY(receipt.contains("Net \xe0 payer TTC : 25.00\x80&b\r\n"));
        QVERIFY(receipt.contains("Esp\xe8"
                                 "ces : 20.00\x80\r\n"));
        // The archive: HTML and the PDF named after the day and the ticket number.
        QVERIFY(QFile::exists(ctx.dataFile(QStringLiteral("ARCHIVES/impression_ticket.html"))));
        // The PDF is made in the background, so the test waits for the converter before checking
        // that the file exists.
        QVERIFY(PdfConverter::instance().waitForDone(60000));
        // The PDF name is built from the business day and ticket number 1.
        QVERIFY(QFile::exists(ctx.dataFile(QStringLiteral("ARCHIVES/261211-1.pdf"))));
    }

    void paymentsThatDoNotMatchAreRefused_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rest");
        // Paid minus total: 30.00 - 25.00 = 5.00 and 24.99 - 25.00 = -0.01; any nonzero rest is
        // refused, because the screen gives no change.
        QTest::newRow("too much paid: no change is given") << "30.00"
                                                           << "5.00";
        QTest::newRow("not enough paid") << "24.99"
                                         << "-0.01";
    }
    void paymentsThatDoNotMatchAreRefused() {
        QFETCH(QString, amount);
        QFETCH(QString, rest);
        qortest::ScriptedPrompt prompt;
        openOn(25.0);
        screen->enterPayment(1, amount);
        QCOMPARE(screen->LabelRendu->text(), rest);
        // Every recording mode is refused, 0 included, and each refusal shows the same message
        // once, hence three identical entries.
        for (int mode : {0, 1, 2})
            QVERIFY(!screen->record(mode));
        QCOMPARE(prompt.shown, QStringList(3, QStringLiteral("Le reglement est incomplet")));
        // No ticket is written, and the order stays open.
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 0);
    }

    void multiplierEntersSeveralPaymentsThenReturnsToOne() {
        openOn(25.0);
        // Q[2] selects the multiplier 3 (nbreglement counts from 1 while Q counts from 0).
        screen->Q[2]->click();
        QCOMPARE(screen->nbreglement, 3);
        screen->enterPayment(2, QStringLiteral("0")); // zero: nothing, the multiplier stays
        QCOMPARE(screen->nbreglement, 3);
        // One entry of 10.00 with multiplier 3 adds three rows, so 30.00 is paid against 25.00 and
        // the rest is 5.00; the multiplier then drops back to 1 and Q[0] is checked.
        screen->enterPayment(2, QStringLiteral("10.00"));
        QCOMPARE(screen->sgreglement->rowCount(), 3);
        QCOMPARE(screen->nbreglement, 1);
        QVERIFY(screen->Q[0]->isChecked());
        QCOMPARE(screen->LabelRendu->text(), QStringLiteral("5.00"));
    }

    void recordingWithoutPrintingAsksFirst() {
        qortest::ScriptedPrompt prompt;
        // The first answer declines recording without printing, and the second accepts it.
        prompt.answers = {false, true};
        openOn(25.0);
        screen->enterPayment(1, QStringLiteral("25.00"));
        // Declined: record returns false and the screen stays open with nothing written.
        QVERIFY(!screen->record(0));
        QCOMPARE(prompt.asked, QStringList{QStringLiteral("Enregistrer le ticket sans imprimer ?")});
        QVERIFY(screen->isVisible());
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 0);
        QVERIFY(screen->record(0));
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 1);
        // Even without printing, the receipt text file is still written.
        QVERIFY(QFile::exists(ctx.dataFile(QStringLiteral("impression_ticket.txt"))));
    }

    void loyaltyPanelFollowsTheCustomer() {
        openOn(25.0, 1);
        // The loyalty panel shows only for a customer with loyalty; customer 1 has none in the
        // demo data, while customer 2 shows a balance of 8.5.
        QVERIFY(!screen->PanelFidelite->isVisible());
        screen->hide();
        openOn(25.0, 2);
        QVERIFY(screen->PanelFidelite->isVisible());
        QCOMPARE(screen->LabelFideliteSolde->text(), QStringLiteral("Fidelité : 8.5"));
        // The 4 credited leaves 25 - 4 = 21 to pay in cash.
        screen->enterLoyalty(QStringLiteral("4"));
        QCOMPARE(screen->fidelite, 4.0);
        screen->enterPayment(1, QStringLiteral("21.00"));
        QVERIFY(screen->record(1));
        // 8.5 - 4 spent = 4.5; the order lines written in init earn nothing more.
        QCOMPARE(ctx.db->scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = 2"))
                     .toDouble(),
                 4.5);
    }

    void draftSwitchRecordsANumberZeroTicket() {
        openOn(25.0);
        // The draft button toggles, and its text shows the current state.
        screen->btnbrouillon->click();
        QCOMPARE(screen->btnbrouillon->text(), QStringLiteral("Brouillon -> OUI"));
        // A draft is not paid: it is recorded without payments.
        QVERIFY(screen->record(1));
        // A draft takes ticket number 0 and writes no payment rows.
        QCOMPARE(count(*ctx.db, "select HI_NOTICKET from HISTORIQUE"), 0);
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT"), 0);
        QVERIFY(fileBytes(ctx.dataFile(QStringLiteral("impression_ticket.txt")))
                    .contains("*** Ce document est un brouillon ***"));
    }

    // Every road to a draft ticket: the payment screen's switch, and the express road
    // that the deletion of an order's last line takes.
    void aDraftIsRefusedWhileTheOrderHasPayments_data() {
        QTest::addColumn<bool>("express");
        QTest::newRow("the payment screen's draft switch") << false;
        QTest::newRow("the draft of order entry, by the express road") << true;
    }
    void aDraftIsRefusedWhileTheOrderHasPayments() {
        QFETCH(bool, express);
        qortest::ScriptedPrompt prompt;
        openOn(25.0);
        // An open payment of 20.00 by card exists on the order before either road tries to make a
        // draft.
        screen->enterPayment(2, QStringLiteral("20.00"));
        QString refusal;
        try {
            if (express) {
                // The express road runs without the screen shown, as when order entry calls
                // payOrder directly.
                screen->hide();
                PayRequest r;
                r.order = onTable3();
                r.total = 25.0;
                r.express = true;
                r.method = 1;
                r.draft = true;
                payOrder(ctx, *screen, r);
            } else {
                screen->setDraft(true);
                // Both roads are expected to throw UserError; the catch keeps its text for the
                // check below.
                screen->record(1);
            }
        } catch (const UserError& e) {
            refusal = e.text();
        }
        QVERIFY2(refusal.contains(QStringLiteral("supprimez d'abord les règlements")), qPrintable(refusal));
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 0);
        // After a refusal the order keeps both lines and its open payment (flag '0'), and no
        // success message is shown.
        QCOMPARE(count(*ctx.db, "select count(*) from SAISIES"), 2);
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT where PA_FLAG = '0'"), 1);
        QVERIFY(!prompt.shown.contains(QStringLiteral("Le ticket a été enregistré.")));
    }

    // The express payment and its ticket are one unit: a recording that fails leaves
    // no payment, says nothing was recorded, and the retry pays the order once.
    void expressPaymentIsOneUnitWithTheTicket() {
        qortest::ScriptedPrompt prompt;
        // Direct-sale setting 0 with an invalid end-of-day hour, so recording fails after the
        // express payment has been prepared.
        ctx.encaissedirect = 0;
        ctx.heurefinjour = QStringLiteral("4h");
        PayRequest r;
        r.order = onTable3();
        r.total = 25.0;
        r.express = true;
        r.method = 1;
        // The failure surfaces as a UserError to the caller, not as a message box, and the
        // prepared payment is not left in T_PAYMENT.
        QVERIFY_THROWS_EXCEPTION(UserError, payOrder(ctx, *screen, r));
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT"), 0);
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 0);
        QVERIFY2(prompt.shown.isEmpty(), qPrintable(prompt.shown.join(u'|')));

        ctx.heurefinjour = QStringLiteral("04:00:00");
        // Same request with a valid hour: one payment with method 1 is written flagged '1', worth
        // exactly the ticket total.
        QVERIFY(payOrder(ctx, *screen, r));
        QCOMPARE(
            count(*ctx.db, "select count(*) from T_PAYMENT where PA_FLAG = '1' and PA_PAYMENT_LIST_ID = 1"),
            1);
        QCOMPARE(ctx.db->scalar(QStringLiteral("select sum(PA_VALUE) from T_PAYMENT")).toDouble(),
                 ctx.db->scalar(QStringLiteral("select HI_TOTALTTC from HISTORIQUE")).toDouble());
        QCOMPARE(prompt.shown, QStringList{QStringLiteral("Le ticket a été enregistré.")});
    }

    // A direct-sale setting the express payment does not know records nothing and
    // leaves no payment behind.
    void expressWithAnUnknownDirectSaleSettingWritesNothing() {
        qortest::ScriptedPrompt prompt;
        // 3 is a direct-sale value that payOrder does not handle.
        ctx.encaissedirect = 3;
        PayRequest r;
        r.order = onTable3();
        r.total = 25.0;
        r.express = true;
        r.method = 1;
        // payOrder returns false instead of throwing, and shows one message naming the setting's
        // column.
        QVERIFY(!payOrder(ctx, *screen, r));
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT"), 0);
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 0);
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY2(prompt.shown.at(0).contains(u"CO_DIRECTPAYMENT"), qPrintable(prompt.shown.at(0)));
    }

    // Payments already entered count: the express button then opens the payment
    // screen on them instead of paying the whole amount once more.
    void expressOnAnOrderWithPaymentsOpensThePaymentScreen() {
        qortest::ScriptedPrompt prompt;
        openOn(25.0);
        screen->enterPayment(2, QStringLiteral("20.00"));
        screen->hide();
        PayRequest r;
        r.order = onTable3();
        r.total = 25.0;
        r.express = true;
        r.method = 1;
        QString shownRest;
        // A zero-delay timer tied to the screen fires once payOrder has opened the screen and its
        // event loop runs; it reads the rest shown and closes the screen, so the test does not
        // block.
        QTimer::singleShot(0, screen.get(), [&] {
            if (screen->isVisible()) shownRest = screen->LabelRendu->text();
            screen->BtnClose->click();
        });
        QVERIFY(!payOrder(ctx, *screen, r));
        // 20.00 already paid on 25.00 shows -5.00, proving the screen opened on the existing
        // payment instead of paying 25.00 again.
        QCOMPARE(shownRest, QStringLiteral("-5.00"));
        // The open payment stays and no ticket is written, because the screen was closed without
        // recording.
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT"), 1);
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 0);
        QVERIFY(prompt.shown.isEmpty());
    }

    // Once the ticket is recorded its payments belong to it: the screen closes at
    // once, whatever follows fails or waits, and its delete buttons reach nothing.
    void theScreenClosesOnceTheTicketIsRecorded_data() {
        QTest::addColumn<bool>("logFails");
        QTest::newRow("the action log cannot be written") << true;
        QTest::newRow("the archive converter is still running") << false;
    }
    void theScreenClosesOnceTheTicketIsRecorded() {
        QFETCH(bool, logFails);
        qortest::ScriptedPrompt prompt;
        prompt.answers = QList<bool>(8, true); // every deletion confirmed
        // Holds the log database or the converter script and its signal files; deleted at the end
        // of the test.
        QTemporaryDir dir;
        if (logFails) {
            // A log database without its table: every write to it fails.
            ctx.logdb = Database::open(dir.filePath(QStringLiteral("log.db")), Database::Mode::CreateNew);
        } else {
            // A converter that waits until the test lets it go.
            const QString script = dir.filePath(QStringLiteral("convert.sh"));
            writeFile(script, QStringLiteral("#!/bin/sh\ntouch '%1/started'\n"
                                             "while [ ! -e '%1/go' ]; do sleep 0.05; done\n")
                                  .arg(dir.path())
                                  .toUtf8());
            // The script must be executable so that the converter can run it.
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // PdfConverter reads the converter command from this variable.
            qputenv("QOR_PDF_CONVERTER", script.toUtf8());
        }
        openOn(25.0);
        screen->enterPayment(1, QStringLiteral("20.00"));
        screen->enterPayment(2, QStringLiteral("5.00"));

        // visibleAfterRecording starts true, so the test fails if the deletion attempt never runs.
        bool tried = false, visibleAfterRecording = true;
        auto tryToDelete = [&] {
            tried = true;
            visibleAfterRecording = screen->isVisible();
            screen->btnsupligne->click();
            screen->Btnsuptout->click();
        };
        QTimer poll;
        if (!logFails) {
            connect(&poll, &QTimer::timeout, this, [&] {
                // Polls every 10 ms until the script has started; tried makes the deletion attempt
                // run only once, and the go file is written after it to let the converter end.
                if (tried || !QFile::exists(dir.filePath(QStringLiteral("started")))) return;
                tryToDelete();
                writeFile(dir.filePath(QStringLiteral("go")), {});
            });
            poll.start(10);
        }
        bool recorded = false;
        // A thrown exception is logged instead of aborting, so the checks below still report
        // whether the ticket was recorded.
        try {
            recorded = screen->record(1);
        } catch (const std::exception& e) {
            qWarning("the recording ended with: %s", e.what());
        }
        // With a failing log there is no converter to wait for, so the deletion is tried right
        // after recording.
        if (logFails) tryToDelete();
        // QTRY_VERIFY keeps processing events, so the poll can still fire after record has
        // returned.
        QTRY_VERIFY(tried);
        // Written again in both cases so the script always ends before cleanup waits for the
        // converter.
        writeFile(dir.filePath(QStringLiteral("go")), {});
        // The log database is released before the temporary directory that holds it is removed.
        ctx.logdb.reset();

        QVERIFY(recorded);
        QVERIFY(screen->modifok);
        QVERIFY(!visibleAfterRecording);
        // Both payments stay flagged '1' even though every deletion was confirmed: the delete
        // buttons no longer reach a recorded ticket.
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT where PA_FLAG = '1'"), 2);
        QCOMPARE(ctx.db->scalar(QStringLiteral("select sum(PA_VALUE) from T_PAYMENT")).toDouble(),
                 ctx.db->scalar(QStringLiteral("select HI_TOTALTTC from HISTORIQUE")).toDouble());
        if (logFails) {
            // With the log failing, the last message still reports ticket 1 as recorded.
            QVERIFY2(!prompt.shown.isEmpty() &&
                         prompt.shown.last().startsWith(u"Le ticket n°1 est enregistré"),
                     qPrintable(prompt.shown.join(u'|')));
        }
    }

    void aFailingConverterLosesNothing() {
        // false exits with a failure, so every conversion fails.
        qputenv("QOR_PDF_CONVERTER", "false");
        qortest::ScriptedPrompt prompt;
        openOn(25.0);
        screen->enterPayment(1, QStringLiteral("25.00"));
        QVERIFY(screen->record(1));
        QVERIFY(screen->modifok);
        // The converter runs once the screen has closed; its failure is told then.
        QVERIFY(prompt.shown.isEmpty());
        QVERIFY(PdfConverter::instance().waitForDone(60000));
        // The failure message arrives through the event loop, so QTRY_COMPARE processes events
        // until it is shown.
        QTRY_COMPARE(prompt.shown.size(), 1);
        QVERIFY2(prompt.shown.at(0).startsWith(u"Le ticket n°1 est enregistré"),
                 qPrintable(prompt.shown.at(0)));
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 1);
        QVERIFY(QFile::exists(ctx.dataFile(QStringLiteral("impression_ticket.txt"))));
    }

    // The correction adds what takes a payment back and what replaces it; nothing
    // reaches the ticket before "Enregistrer", and closing the screen leaves it whole.
    void correctionChangesThePaymentsOfARecordedTicket() {
        qortest::ScriptedPrompt prompt;
        openOn(25.0);
        screen->enterPayment(1, QStringLiteral("25.00"));
        QVERIFY(screen->record(1));

        // Reopens the recorded ticket for correction, showing its recorded payment and total.
        screen->prepareCorrection(order);
        screen->show();
        for (QPushButton* hidden : {screen->btnsupligne, screen->Btnsuptout, screen->btnbrouillon,
                                    screen->Imagesaveandprint, screen->Imagesaveandprint2})
            QVERIFY(!hidden->isVisible());
        QVERIFY(screen->Imagesave->isVisible());
        QVERIFY(screen->BtnClose->isVisible());
        QCOMPARE(screen->labeltotal->text(), QStringLiteral("25.00"));
        QCOMPARE(screen->sgreglement->rowCount(), 1); // the recorded cash payment
        // Cancelling 25.00 cash and adding 25.00 by card: 25 - 25 + 25 = 25 paid, so the rest is
        // 0.00.
        screen->enterPayment(1, QStringLiteral("-25.00"));
        screen->enterPayment(2, QStringLiteral("25.00"));
        QCOMPARE(screen->sgreglement->rowCount(), 3);
        QCOMPARE(screen->LabelRendu->text(), QStringLiteral("0.00"));
        // Correction rows stay on the screen only; T_PAYMENT still has just the recorded payment.
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT"), 1); // nothing written yet

        // Closed without saving: the ticket keeps its payment.
        screen->reject();
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT"), 1);

        screen->prepareCorrection(order);
        screen->show();
        screen->enterPayment(1, QStringLiteral("-25.00"));
        // -25.00 alone leaves 25 - 25 = 0.00 paid for 25.00, so saving is refused like any
        // incomplete payment.
        QVERIFY(!screen->record(0)); // 0.00 paid for 25.00
        QCOMPARE(prompt.shown.last(), QStringLiteral("Le reglement est incomplet"));
        screen->enterPayment(2, QStringLiteral("25.00"));
        // Saving a correction adds no ticket and asks no question; the journal keeps its two lines
        // and T_PAYMENT now holds three recorded rows summing to 25.
        QVERIFY(screen->record(0)); // no question in correction mode
        QVERIFY(screen->modifok);
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(count(*ctx.db, "select count(*) from HISTORIQUE"), 1);
        QCOMPARE(count(*ctx.db, "select count(*) from JNL"), 2);
        QCOMPARE(count(*ctx.db, "select count(*) from T_PAYMENT where PA_FLAG = '1'"), 3);
        QCOMPARE(count(*ctx.db, "select sum(PA_VALUE) from T_PAYMENT"), 25);
        const QByteArray receipt = fileBytes(ctx.dataFile(QStringLiteral("impression_ticket.txt")));
        QVERIFY(receipt.contains("Carte bancaire : 25.00"));
        QVERIFY(receipt.contains("-25.00"));
    }

    void deletingPaymentsAsksFirst() {
        qortest::ScriptedPrompt prompt;
        // The first deletion is declined, and the second and the delete-all are accepted.
        prompt.answers = {false, true, true};
        openOn(25.0);
        screen->enterPayment(1, QStringLiteral("10.00"));
        screen->enterPayment(2, QStringLiteral("5.00"));
        screen->deleteSelected(); // no
        QCOMPARE(screen->sgreglement->rowCount(), 2);
        // deleteSelected removes the selected row, the last one entered (5.00), leaving 10.00
        // paid.
        screen->deleteSelected(); // yes: the selected, last one
        QCOMPARE(screen->sgreglement->rowCount(), 1);
        QCOMPARE(screen->LabelFact->text(), QStringLiteral("10.00"));
        screen->deleteAll();
        QCOMPARE(screen->sgreglement->rowCount(), 0);
        QCOMPARE(prompt.asked.last(), QStringLiteral("Etes-vous sur de vouloir supprimer les reglements ?"));
    }
};

QOR_DB_TEST_MAIN(TestPaymentScreen)
#include "tst_paymentscreen.moc"
