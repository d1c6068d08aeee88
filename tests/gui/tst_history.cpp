// The ticket history by touch on the demo bistro: open it from the room screen, pick
// yesterday, pick a ticket, reprint it as a duplicate on the serial ticket printer,
// split it, correct its payment from cash to card, change its covers, make its A4
// invoice; and a closed day keeps its tickets as they are.
#include "TillScreens.h"
#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "checkout/ui/Tpaiementform.h"
#include "checkout/ui/Tticketfichefmx.h"
#include "closing/ui/Thistoriqueform.h"
#include "core/Clock.h"
#include "printing/PdfConverter.h"
#include "printing/Rig.h"
#include "rooms/ui/Tmainform.h"
#include "support/OrderLines.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QTableWidget>
#include <QTimer>

using namespace qor;

namespace {

// Runs action once on the modal window of type T as soon as it is up.
template <class T> void whenModal(std::function<void(T*)> action) {
    // Polls every 20 ms from the event loop, so it must be armed before the click that opens the
    // dialog. That click blocks in the dialog's own loop, where the timer keeps firing. The timer
    // has no parent and deleteLater frees it once it has matched.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Stopping before action runs keeps a second tick from running it again while action
            // opens nested dialogs or loops of its own.
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// These order keys are used by init's sales and compared with the ticket the history selects.
// Steak, coffee and tea fall on yesterday, one hour apart, and today falls on the clock's fixed
// day.
const QString steak = QStringLiteral("261211120000");  // ticket 1, 30.00 for M. Durand
const QString coffee = QStringLiteral("261211130000"); // ticket 2, 5.00
const QString tea = QStringLiteral("261211140000");    // ticket 3, 3.00
const QString today = QStringLiteral("261212090000");  // ticket 4, today

// Returns an empty string where the grid has no item, so a missing cell fails a comparison instead
// of dereferencing null.
QString cell(QTableWidget* g, int row, int column) {
    return g->item(row, column) ? g->item(row, column)->text() : QString();
}

// Clicks the centre of the row's column 2 cell, which must exist, through the grid's viewport as a
// finger would.
void touchRow(QTableWidget* g, int row) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, 2)).center());
}

} // namespace

class TestHistoryScreen : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<rig::SerialDevice> printer;
    std::unique_ptr<TillContext> ctx;
    std::unique_ptr<TillScreens> till;
    std::unique_ptr<qortest::ScriptedPrompt> prompt;
    std::unique_ptr<qortest::ScriptedKeypad> keypad;

    // Writes the order lines, pays the whole amount with payment type 1 and records the ticket on
    // table 3 with 2 covers at the given time. The total is the sum of qty × price: the steak
    // order gives 1 × 20 + 1 × 10 = 30, paid as "30.00".
    void sell(const QString& order, const QList<qortest::Line>& lines, int idcli, const QDateTime& at) {
        qortest::writeOrder(*ctx->db, order, lines, idcli);
        double total = 0;
        for (const auto& l : lines)
            total += l.qty * l.price;
        Payments(*ctx->db, order).add(1, QString::number(total, 'f', 2));
        TicketRequest r;
        r.order = order;
        r.total = total;
        r.nosalle = 1;
        r.notable = 3;
        r.nomtable = QStringLiteral("3");
        r.couvert = 2;
        TicketRecorder(*ctx->db).record(r, at);
    }
    Thistoriqueform& history() { return till->history(); }
    // The history shown on yesterday, through its previous-day button.
    Thistoriqueform& onYesterday() {
        Thistoriqueform& h = history();
        h.show();
        // The history opens on today, as set by init's clock, so one touch lands on 2026-12-11 and
        // its three tickets.
        QTest::mouseClick(h.btnveille, Qt::LeftButton);
        return h;
    }
    // Reads the bytes the serial printer device received, giving waitBytes 200 as its wait.
    QByteArray printed() { return printer->socat().waitBytes(200); }

  private slots:
    void init() {
        // Fixes the till's now, so "today" and "yesterday" are the same on every run and the
        // fourth sale lands on the day the history opens on.
        Clock::set(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        printer = std::make_unique<rig::SerialDevice>(dir.path(), QStringLiteral("ticket"));
        ctx = std::make_unique<TillContext>();
        qortest::loadDemoContext(*ctx);
        // With users off, no PIN is asked. The ticket chooser stays off except where a test turns
        // it on.
        ctx->utilisateurok = false;
        ctx->couvertsOk = true;
        ctx->choixticket = false;
        // The ticket printer names COM1, and ports.ini below maps COM1 to the device's path, so
        // printing reaches printer.
        ctx->imprimanteticket = QStringLiteral("COM1 128 9600");
        ctx->tiroir = QStringLiteral("TXT");
        QFile ports(ctx->dataFile(QStringLiteral("ports.ini")));
        QVERIFY(ports.open(QIODevice::WriteOnly));
        ports.write("COM1=" + printer->path().toUtf8() + "\n");
        ports.close();
        // The three sales at 12:00, 13:00 and 14:00 yesterday total 30 + 5 + 3 = 38.00, all of it
        // cash.
        const QDateTime yesterday(QDate(2026, 12, 11), QTime(12, 0));
        sell(steak, {{QStringLiteral("Steak"), 1, 20, 2, 10}, {QStringLiteral("Vin"), 1, 10, 3, 20}}, 2,
             yesterday);
        sell(coffee, {{QStringLiteral("Café"), 2, 2.5}}, 1, yesterday.addSecs(3600));
        sell(tea, {{QStringLiteral("Thé"), 1, 3}}, 1, yesterday.addSecs(7200));
        sell(today, {{QStringLiteral("Bière"), 1, 4}}, 1, Clock::now());
        // The screens are built after the sales, so the history reads tickets already in the
        // database.
        till = std::make_unique<TillScreens>(*ctx);
        prompt = std::make_unique<qortest::ScriptedPrompt>();
        keypad = std::make_unique<qortest::ScriptedKeypad>();
        till->main().show();
    }
    void cleanup() {
        // Waits for pending PDF conversions so no job is still running during teardown. till goes
        // before ctx, which it was built on, and the printer goes last.
        PdfConverter::instance().waitForDone(rig::patienceMs);
        if (till) history().hide();
        till.reset();
        keypad.reset();
        prompt.reset();
        ctx.reset();
        printer.reset();
        // Hands Clock an empty date-time so init's fixed time does not carry over to the next
        // test.
        Clock::set({});
    }

    // The room screen's "Historique" opens today; yesterday's last ticket is highlighted
    // and shown; touching another shows it and the reprint is that ticket, a duplicate.
    void pickADayAndATicketThenReprintIt() {
        QStringList seen;
        // Armed before the room screen's button, so it runs inside the history dialog that click
        // opens.
        whenModal<Thistoriqueform>([&](Thistoriqueform* h) {
            // On opening, the date is today and its only ticket is number 4.
            seen << h->date->date().toString(Qt::ISODate) << cell(h->grid1, 0, 0);
            QTest::mouseClick(h->btnveille, Qt::LeftButton);
            // QTRY_VERIFY keeps the event loop turning until the cash label has no ellipsis, so
            // the labels are read at their final text.
            QTRY_VERIFY(!h->labelfdc->text().contains(u'…'));
            seen << h->labelnb->text() << h->labeltotal->text() << h->labelfdc->text();
            // The highlighted row is the ticket shown and the one acted on.
            seen << QString::number(h->grid1->currentRow()) << h->hinosaisie << cell(h->grid2, 0, 1);
            // Row 0 is the steak ticket. Touching it must move the highlight, the shown lines and
            // the payments together.
            touchRow(h->grid1, 0);
            seen << QString::number(h->grid1->currentRow()) << h->hinosaisie << cell(h->grid2, 0, 1)
                 << cell(h->grid3, 0, 0) + u' ' + cell(h->grid3, 0, 1);
            // Reprints the touched ticket. BtnClose then ends the dialog, so the click on
            // mainmenu3 returns.
            QTest::mouseClick(h->btnimprimer, Qt::LeftButton);
            QTest::mouseClick(h->findChild<QPushButton*>(QStringLiteral("BtnClose")), Qt::LeftButton);
        });
        QTest::mouseClick(till->main().findChild<QPushButton*>(QStringLiteral("mainmenu3")), Qt::LeftButton);
        // Expected: 3 tickets totalling 38.00, row 2 (tea) highlighted first, then row 0 (steak)
        // after the touch, with its 30.00 cash payment.
        QCOMPARE(seen, (QStringList{"2026-12-12", "4", "Nb ligne(s) : 3", "  Total de la journée : 38.00 €",
                                    "Fond de caisse théorique : 38.00 €   ", "2", tea, "Thé", "0", steak,
                                    "Steak", "Espèces 30.00"}));
        // No message was shown during the whole run.
        QVERIFY2(prompt->shown.isEmpty(), qPrintable(prompt->shown.join(u'|')));
        const QByteArray bytes = printed();
        QVERIFY2(bytes.contains("Steak") && bytes.contains("Ce document est un duplicata."),
                 bytes.constData());
        // The reprint is only the touched ticket, not the tea ticket that was highlighted before.
        QVERIFY(!bytes.contains("Th\xe9"));
    }

    // With the receipt chooser on, "Fiche division" and "Fiche montant" print the
    // highlighted ticket's split bills, naming its own customer.
    void splitTheBillByPartsAndByAmounts() {
        // With the chooser on, printing opens Tticketfichefmx instead of printing at once.
        ctx->choixticket = true;
        Thistoriqueform& h = onYesterday();
        touchRow(h.grid1, 0);
        // Answers for the split by parts, taken in order. The check after the click confirms that
        // all three were used.
        keypad->typed = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")};
        whenModal<Tticketfichefmx>([](Tticketfichefmx* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnfichediv")), Qt::LeftButton);
        });
        QTest::mouseClick(h.btnimprimer, Qt::LeftButton);
        QVERIFY(keypad->typed.isEmpty());
        QByteArray bytes = printed();
        // The 30.00 ticket gives a part of 10.00 for 2 covers. The bill names the customer sell
        // gave it (idcli 2) and is still a duplicate.
        QVERIFY2(bytes.contains("2 couverts                    10.00\x80"), bytes.constData());
        QVERIFY(bytes.contains("M. DURAND Pierre"));
        QVERIFY(bytes.contains("Ce document est un duplicata."));
        // Empties the device so the next read holds only the second split.
        printer->socat().clear();

        // Split by amounts, with a first part of 12.00.
        keypad->typed = {QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0")};
        whenModal<Tticketfichefmx>([](Tticketfichefmx* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnfichemontant")), Qt::LeftButton);
        });
        QTest::mouseClick(h.btnimprimer, Qt::LeftButton);
        QVERIFY(keypad->typed.isEmpty());
        bytes = printed();
        QVERIFY2(bytes.contains("1 couverts                    12.00\x80"), bytes.constData());
        // Three answers went to the first split, so index 5 is the third request of this one. Its
        // preset is 30.00 − 12.00 = 18.00.
        QCOMPARE(keypad->asked.at(5).preset, QStringLiteral("18.00")); // what is left after 12.00
    }

    // Cash to card on the payment screen: the history shows the new payments, and each
    // new row's digest is that of its amount, computed here on its own.
    void correctAPaymentFromCashToCard() {
        Thistoriqueform& h = onYesterday();
        touchRow(h.grid1, 0);
        // Cancels the 30.00 cash payment with -30.00, then pays 30.00 by card. The first answer
        // goes with the cash touch, the second with the card touch.
        keypad->typed = {QStringLiteral("-30.00"), QStringLiteral("30.00")};
        whenModal<Tpaiementform>([](Tpaiementform* pay) {
            QTest::mouseClick(pay->LabelP[0], Qt::LeftButton); // Espèces
            QTest::mouseClick(pay->LabelP[1], Qt::LeftButton); // Carte bancaire
            QTest::mouseClick(pay->Imagesave, Qt::LeftButton);
        });
        // The correction opens the payment screen armed above. After saving, the history stays up
        // on the same ticket.
        QTest::mouseClick(h.btncorrection, Qt::LeftButton);
        QVERIFY2(prompt->shown.isEmpty(), qPrintable(prompt->shown.join(u'|')));
        QVERIFY(h.isVisible());
        QCOMPARE(h.hinosaisie, steak);
        // Three payment rows: the original cash 30.00, the -30.00, then the card 30.00 at row 2.
        QCOMPARE(h.grid3->rowCount(), 3);
        QCOMPARE(cell(h.grid3, 2, 0) + u' ' + cell(h.grid3, 2, 1), QStringLiteral("Carte bancaire 30.00"));
        const auto rows =
            ctx->db->select(QStringLiteral("select PA_VALUE, PA_CTRL from T_PAYMENT where PA_NOSAISIE = "
                                           "? order by PA_AUTOINC"),
                            {steak});
        // The original payment from sell comes first, then the two typed ones, in PA_AUTOINC
        // order.
        const QStringList typed = {QStringLiteral("30.00"), QStringLiteral("-30.00"),
                                   QStringLiteral("30.00")};
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // PA_CTRL is the 40-hex SHA-1 of the amount's text followed by the first 24 hex digits
            // of the MD5 of that hex text, 64 characters in all. Rows 0 and 2 both hold "30.00",
            // so they share one digest.
            const QByteArray sha =
                QCryptographicHash::hash(typed.at(i).toUtf8(), QCryptographicHash::Sha1).toHex();
            const QByteArray md5 = QCryptographicHash::hash(sha, QCryptographicHash::Md5).toHex().left(24);
            QCOMPARE(rows.at(i).value(1).toString(), QString::fromLatin1(sha + md5));
            QCOMPARE(rows.at(i).value(0).toDouble(), typed.at(i).toDouble());
        }
    }

    void changeTheCoversOfTheHighlightedTicket() {
        Thistoriqueform& h = onYesterday();
        // Row 1 is the coffee ticket, recorded by sell with 2 covers.
        touchRow(h.grid1, 1);
        // A typed 0 ends as 1 cover, as the grid's column 7 and HISTORIQUE show below.
        keypad->typed = {QStringLiteral("0")};
        QTest::mouseClick(h.btncouvert, Qt::LeftButton);
        // The request's title keeps its leading space.
        QCOMPARE(keypad->asked.at(0).title, QStringLiteral(" Nb couverts"));
        QCOMPARE(h.grid1->currentRow(), 1); // still the same ticket
        QCOMPARE(h.hinosaisie, coffee);
        QCOMPARE(cell(h.grid1, 1, 7), QStringLiteral("1"));
        QCOMPARE(
            ctx->db->scalar(QStringLiteral("select COUVERTS from HISTORIQUE where HI_NOSAISIE = ?"), {coffee})
                .toInt(),
            1);
        // The steak ticket keeps the 2 covers sell gave it, so only the highlighted ticket
        // changes.
        QCOMPARE(
            ctx->db->scalar(QStringLiteral("select COUVERTS from HISTORIQUE where HI_NOSAISIE = ?"), {steak})
                .toInt(),
            2);
    }

    void makeTheA4Invoice() {
        Thistoriqueform& h = onYesterday();
        touchRow(h.grid1, 0);
        QStringList opened;
        // Captures the path instead of opening a viewer, so the test can read the PDF's text.
        h.openDocument = [&](const QString& path) { opened << path; };
        QTest::mouseClick(h.btnpdf, Qt::LeftButton);
        // The converter works in the background; waiting for it ensures openDocument has been
        // called before the count.
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        QCOMPARE(opened.size(), 1);
        const QString text = rig::pdfText(opened.at(0));
        QVERIFY2(text.contains(u"DURAND") && text.contains(u"Steak") && text.contains(u"30.00"),
                 qPrintable(text));
        QVERIFY(opened.at(0).endsWith(QStringLiteral("FACTURES/261211-1.pdf")));
    }

    // The borderless window moves by its title band, touched on its caption; the band's
    // buttons keep their touches.
    void theTitleBandMovesTheWindow() {
        Thistoriqueform& h = history();
        h.show();
        auto* band = h.findChild<QWidget*>(QStringLiteral("titlebar"));
        QVERIFY(band);
        const QPoint before = h.pos();
        // Pressing 12 px from the left, half way down the band, hits the caption rather than the
        // band's buttons.
        const QPoint on(12, band->height() / 2);
        QTest::mousePress(band, Qt::LeftButton, {}, on);
        QTest::mouseMove(band, on + QPoint(40, 30));
        QTest::mouseRelease(band, Qt::LeftButton, {}, on + QPoint(40, 30));
        // The window moves by exactly the pointer's offset.
        QCOMPARE(h.pos(), before + QPoint(40, 30));
        QTest::mouseClick(h.findChild<QPushButton*>(QStringLiteral("BtnClose")), Qt::LeftButton);
        QVERIFY(!h.isVisible());
    }

    void aClosedDayIsReadAndReprintedOnly() {
        // A T_CLOSE_DATA row for 2026-12-11 marks yesterday as closed before the history opens on
        // it.
        ctx->db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_NOC, CD_DATE) values (1, ?)"),
                      {QDate(2026, 12, 11)});
        Thistoriqueform& h = onYesterday();
        QVERIFY(h.clotureok);
        // Correction, covers and the cash list are hidden on a closed day, while reprinting stays.
        QVERIFY(!h.btncorrection->isVisible());
        QVERIFY(!h.btncouvert->isVisible());
        QVERIFY(!h.BtnListeCash->isVisible());
        QVERIFY(h.btnimprimer->isVisible());
        // The Z button opens the closing screens on the day shown (a closed day is
        // reprinted there).
        QDate closingDay;
        // Replaces the closing screens with a stub that keeps the day it receives.
        till->screens().closing = [&](const QDate& day) { closingDay = day; };
        QTest::mouseClick(h.btnz, Qt::LeftButton);
        QCOMPARE(closingDay, QDate(2026, 12, 11));
        QVERIFY(prompt->shown.isEmpty());
        // A day without ticket: nothing to act on, and the buttons say so.
        QTest::mouseClick(h.btnveille, Qt::LeftButton);
        QCOMPARE(h.grid1->rowCount(), 0);
        QCOMPARE(h.labeltotal->text(), QStringLiteral("  Total de la journée : 0.00 €"));
        QTest::mouseClick(h.btnimprimer, Qt::LeftButton);
        // Printing with no ticket shows a message instead of printing.
        QVERIFY(prompt->shown.last().startsWith(u"Aucun ticket"));
    }
};

int main(int argc, char** argv) {
    // The widgets need a QApplication before any test slot creates them.
    QApplication app(argc, argv);
    TestHistoryScreen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_history.moc"
