// The line buttons of order entry by touch, as a waiter uses them: tap a line, tap a
// button, the keypad or the text keyboard answered in advance; then the merge dialog
// and the receipt recorded afterwards.
#include "checkout/ui/PayOperation.h"
#include "checkout/ui/Tpaiementform.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "order/ui/Tsaisiefmx.h"
#include "printing/Rig.h"
#include "rooms/ui/TFusionfmx.h"
#include "support/OrderLines.h"
#include "support/ScriptedKeypad.h"
#include "support/ScriptedTextEntry.h"
#include "support/TestDb.h"
#include "support/Touch.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace qor;
using qortest::Line;

using qortest::whenModal;

namespace {

// Order number under which writeOrder stores the fixture's lines; deletingTheLastLineRecordsADraft
// looks up the draft in HISTORIQUE by it.
const QString order = QStringLiteral("261211120000");

// Order entry on table 3 of the demo bistro, holding the lines given; the pay button
// goes through the program's pay operation.
struct Fixture {
    TillContext ctx;
    Screens screens;
    std::unique_ptr<Tsaisiefmx> screen;
    std::unique_ptr<Tpaiementform> payment;
    // Values queued in keypad.typed, text.typed and prompt.answers are used by the screen's
    // keypad, text keyboard and questions in turn; what was asked and shown is kept in their asked
    // and shown lists for the checks.
    qortest::ScriptedKeypad keypad;
    qortest::ScriptedTextEntry text;
    qortest::ScriptedPrompt prompt;

    // The settings callback runs after the defaults above, so a test can override any of them, as
    // the receipt test does with encaissedirect and imprimanteticket; the order is written before
    // the screen is built so FormShow on table 3 finds its lines.
    explicit Fixture(const QList<Line>& lines, const std::function<void(TillContext&)>& settings = {}) {
        qortest::loadDemoContext(ctx);
        ctx.utilisateurok = false;
        ctx.couvertsOk = false;
        ctx.encaissedirect = 0;
        ctx.imprimanteticket = QStringLiteral("TXT");
        if (settings) settings(ctx);
        qortest::writeOrder(*ctx.db, order, lines);
        payment = std::make_unique<Tpaiementform>(ctx, nullptr, nullptr);
        // The lambda captures this and uses payment, so the fixture must stay where it was
        // constructed while the screen can pay; payment is declared before screen and is therefore
        // destroyed after it.
        screens.pay = [this](const PayRequest& r) { return payOrder(ctx, *payment, r); };
        screen = std::make_unique<Tsaisiefmx>(ctx, screens);
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        table.nomsalle = QStringLiteral("\rSalle");
        table.nomtable = QStringLiteral("3");
        // After FormShow the window is shown at 1024×714 and the constructor waits until it is
        // exposed, because tapLine and tap send mouse clicks at widget coordinates.
        screen->FormShow(table);
        screen->show();
        screen->resize(1024, 714);
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    QTableWidget* sg1() { return screen->findChild<QTableWidget*>(QStringLiteral("sg1")); }
    QPushButton* button(const QString& name) { return screen->findChild<QPushButton*>(name); }
    // A finger on a line of the grid (0 = first).
    void tapLine(int row) {
        // Column 1 holds the designation; scrolling it into view first keeps visualItemRect inside
        // the viewport, and the final compare makes a tap that missed fail here rather than in a
        // later check.
        QTableWidgetItem* item = sg1()->item(row, 1);
        QVERIFY(item);
        sg1()->scrollToItem(item);
        QTest::mouseClick(sg1()->viewport(), Qt::LeftButton, {}, sg1()->visualItemRect(item).center());
        QCOMPARE(sg1()->currentRow(), row);
    }
    void tap(const QString& name) {
        // A missing or hidden button fails with its object name as the message instead of taking a
        // click.
        QPushButton* b = button(name);
        QVERIFY2(b && b->isVisible(), qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The grid as "quantity designation total", then the amount due.
    QStringList shown() {
        QStringList rows;
        // Column 2 is trimmed because the total is padded; for threeLines this gives "1 Coca
        // 4.00", "2 Café 9.00", "1 Plat 12.55" and then "= 25.55".
        for (int r = 0; r < sg1()->rowCount(); ++r)
            rows << sg1()->item(r, 0)->text() + u' ' + sg1()->item(r, 1)->text() + u' ' +
                        sg1()->item(r, 2)->text().trimmed();
        rows << QStringLiteral("= ") + label("LabelTotal");
        return rows;
    }
    QString label(const QString& name) { return screen->findChild<QLabel*>(name)->text().trimmed(); }
};

// Designation, quantity and unit price; Café at 2 × 4.50 shows as 9.00, and the three totals add
// up to 25.55, the amount every waiterPath row starts from.
const QList<Line> threeLines = {{"Coca", 1, 4.00}, {"Café", 2, 4.50}, {"Plat", 1, 12.55}};

} // namespace

class TestLineButtons : public QObject {
    Q_OBJECT
  private slots:
    // The clock is fixed before each test and cleared after it, so anything that reads Clock gets
    // the same time on every run.
    void init() { Clock::set(QDateTime(QDate(2026, 12, 11), QTime(12, 30, 0))); }
    void cleanup() { Clock::set({}); }

    // Each row: the line tapped (-1: none selected), the button, what the keypad or the
    // text keyboard gets, the answers to the questions; then the grid and total, and a
    // word of the message shown (none when all went well).
    void waiterPath_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");
        // What the grid shows when an operation is refused or abandoned: the threeLines order
        // untouched.
        const QStringList unchanged = {"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "= 25.55"};
        QTest::newRow("Texte gives the tapped line a new designation")
            << 1 << "btnchangetexte" << QStringList{"Café serré"} << QList<bool>{}
            << QStringList{"1 Coca 4.00", "2 Café serré 9.00", "1 Plat 12.55", "= 25.55"} << "";
        // 25.55 + 2.00 = 27.55; the supplement goes to row 2, between Café and Plat.
        QTest::newRow("± € adds a supplement right under the line")
            << 1 << "btnchangeprix" << QStringList{"2"} << QList<bool>{}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Supplément 2.00", "1 Plat 12.55", "= 27.55"}
            << "";
        // 25.55 − 1.50 = 24.05, with the Remise line inserted under Coca.
        QTest::newRow("± € with the sign turned is a Remise")
            << 0 << "btnchangeprix" << QStringList{"-1.5"} << QList<bool>{}
            << QStringList{"1 Coca 4.00", "1 Remise -1.50", "2 Café 9.00", "1 Plat 12.55", "= 24.05"} << "";
        // 10% of Plat's 12.55 is 1.255, shown as −1.26; 25.55 − 1.26 = 24.29.
        QTest::newRow("Rem. % adds the discount rounded to the cent")
            << 2 << "btnremiseligne" << QStringList{"10"} << QList<bool>{}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "1  Remise -10%  -1.26", "= 24.29"}
            << "";
        // No line is selected and the single true answer accepts the question; 25.55 × 0.80 =
        // 20.44 while each line keeps its own amount.
        QTest::newRow("RG % puts a global discount on every line")
            << -1 << "btnrg" << QStringList{"20"} << QList<bool>{true}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "= 20.44"} << "";
        // The counter-line repeats Café's quantity and amount, negated, and goes at the end: 25.55
        // − 9.00 = 16.55.
        QTest::newRow("Offrir adds the counter-line and takes the amount off")
            << 1 << "btnoffrir" << QStringList{} << QList<bool>{true}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "-2 ¤Café -9.00", "= 16.55"} << "";
        // 25.55 − 4.00 = 21.55.
        QTest::newRow("Suppr. takes the line off the ticket")
            << 0 << "btnsupligne" << QStringList{} << QList<bool>{true}
            << QStringList{"2 Café 9.00", "1 Plat 12.55", "= 21.55"} << "";
        QTest::newRow("a question answered no changes nothing")
            << 0 << "btnsupligne" << QStringList{} << QList<bool>{false} << unchanged << "";
        // typed is empty, so nothing is queued for the keypad and it closes without a value.
        QTest::newRow("a keypad closed without validation changes nothing")
            << 0 << "btnchangeprix" << QStringList{} << QList<bool>{} << unchanged << "";
        QTest::newRow("a text keyboard closed without validation changes nothing")
            << 0 << "btnchangetexte" << QStringList{} << QList<bool>{} << unchanged << "";
        // A −5 supplement on Coca's 4.00 would take the line to −1.00.
        QTest::newRow("a discount larger than the line is refused")
            << 0 << "btnchangeprix" << QStringList{"-5"} << QList<bool>{} << unchanged << "sous zéro";
        QTest::newRow("a text that starts with ¤ is refused")
            << 0 << "btnchangetexte" << QStringList{"¤Coca"} << QList<bool>{} << unchanged << "réservé";
        QTest::newRow("an offer with no line selected asks for one")
            << -1 << "btnoffrir" << QStringList{} << QList<bool>{true} << unchanged << "Sélectionnez";
        QTest::newRow("a deletion with no line selected asks for one")
            << -1 << "btnsupligne" << QStringList{} << QList<bool>{true} << unchanged << "Sélectionnez";
    }
    void waiterPath() {
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QStringList, typed);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        Fixture f(threeLines);
        // Row −1 clears the selection so the button finds no line selected.
        if (row >= 0)
            f.tapLine(row);
        else
            f.sg1()->clearSelection();
        // Only the Texte button reads the text keyboard; every other button takes its input from
        // the keypad.
        for (const QString& t : typed) {
            if (button == u"btnchangetexte")
                f.text.typed << t;
            else
                f.keypad.typed << t;
        }
        f.prompt.answers = answers;
        f.tap(button);
        QCOMPARE(f.shown(), expected);
        // With no message expected, any shown message fails and is printed joined by "|";
        // otherwise exactly one message must be shown and contain the expected word.
        if (message.isEmpty())
            QVERIFY2(f.prompt.shown.isEmpty(), qPrintable(f.prompt.shown.join(u'|')));
        else
            QVERIFY2(f.prompt.shown.size() == 1 && f.prompt.shown.first().contains(message),
                     qPrintable(f.prompt.shown.join(u'|')));
        // The entries are set up as the operation asks.
        if (button == u"btnchangetexte") {
            QCOMPARE(f.text.asked.size(), 1);
            QCOMPARE(f.text.asked.first().title, QStringLiteral("Texte"));
            // Only rows 0 and 1 use Texte, so the preset is the designation of the tapped line.
            QCOMPARE(f.text.asked.first().preset, row == 1 ? QStringLiteral("Café") : QStringLiteral("Coca"));
            QCOMPARE(f.text.asked.first().maxLength, LineOperations::maxText);
        }
        if (button == u"btnremiseligne") {
            // The discount keypad opens with negative set and the sign key disabled, which is how
            // the 10 typed in the row becomes −10%.
            QCOMPARE(f.keypad.asked.first().title, QStringLiteral(" Remise"));
            QVERIFY(f.keypad.asked.first().negative);
            QVERIFY(!f.keypad.asked.first().signEnabled);
        }
        if (button == u"btnrg") {
            // LabelRg then shows the 20% typed in the row.
            QCOMPARE(f.prompt.asked.first(), LineOperations::globalQuestion());
            QCOMPARE(f.label("LabelRg"), QStringLiteral("RG (-20%) :"));
        }
    }

    // Deleting the last line shows the draft message, records a draft ticket and
    // leaves the table free.
    void deletingTheLastLineRecordsADraft() {
        // A single-line order, so deleting its line empties the ticket.
        Fixture f({{"Coca", 1, 4.00}});
        f.tapLine(0);
        f.prompt.answers = {true};
        f.tap("btnsupligne");
        // The question names the quantity and designation of the line; the draft message is shown
        // before the recorded-ticket message.
        QCOMPARE(f.prompt.asked, QStringList{"Etes-vous sûr de vouloir supprimer \r1 Coca ?"});
        QCOMPARE(f.prompt.shown, (QStringList{LineOperations::draftMessage(),
                                              QStringLiteral("Le ticket a été enregistré.")}));
        Database& db = *f.ctx.db;
        // The draft is recorded under order with ticket number 0, no payment and no line left in
        // SAISIES; the entry screen closes and RectangleBtn is enabled.
        QCOMPARE(db.scalar("select HI_NOTICKET from HISTORIQUE where HI_NOSAISIE = ?", {order}).toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from T_PAYMENT").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from SAISIES").toInt(), 0);
        QVERIFY(!f.screen->isVisible());
        QVERIFY(f.screen->findChild<QWidget*>(QStringLiteral("RectangleBtn"))->isEnabled());
    }

    // Touching the total shows the VAT it holds, touching it again hides it; while it
    // is up it follows the order.
    void vatMemoOfTheTotal() {
        // The fourth and fifth values reappear in the memo as "(2)"/"(3)" and the rate: 11.00 at
        // 10% holds 11.00 − 11.00/1.10 = 1.00, and 6.00 at 20% holds 6.00 − 6.00/1.20 = 1.00.
        Fixture f({{"Plat", 1, 11.00, 2, 10}, {"Vin", 1, 6.00, 3, 20}});
        auto* memo = f.screen->findChild<QLabel*>(QStringLiteral("MemoTicket"));
        auto* total = f.screen->findChild<QLabel*>(QStringLiteral("LabelTotal"));
        QVERIFY(memo->isHidden());
        QTest::mouseClick(total, Qt::LeftButton);
        QVERIFY(memo->isVisible());
        QCOMPARE(memo->text(),
                 QStringLiteral(" \n Dont TVA 10% (2) :     1.00\n Dont TVA 20% (3) :     1.00"));
        // Offering Vin cancels its amount, so the 20% VAT drops to 0.00 while the memo is still
        // up, without another touch on the total.
        f.tapLine(1);
        f.prompt.answers = {true};
        f.tap("btnoffrir");
        QCOMPARE(memo->text(),
                 QStringLiteral(" \n Dont TVA 10% (2) :     1.00\n Dont TVA 20% (3) :     0.00"));
        QTest::mouseClick(total, Qt::LeftButton);
        QVERIFY(memo->isHidden());
    }

    // What the waiter did shows on the receipt recorded afterwards: designations, the
    // counter-line, the discount line and the VAT lines, every column adding up.
    void receiptAfterTheWaitersOperations() {
        // The temporary directory holds the serial device, created before the fixture so its path
        // is known when the settings callback maps COM1 to it in ports.ini.
        QTemporaryDir dir;
        rig::SerialDevice printer(dir.path(), QStringLiteral("ticket"));
        Fixture f(threeLines, [&](TillContext& c) {
            c.encaissedirect = 1; // express strip; one receipt printed
            c.imprimanteticket = QStringLiteral("COM1 128 9600");
            c.tiroir = QStringLiteral("TXT");
            QVERIFY(rig::mapCom1(c.dataFile(QStringLiteral("ports.ini")), printer.path()));
        });
        // This order keeps the row numbers valid: Texte on Coca (row 0), Offrir on Café (row 1,
        // counter-line at the end), Rem. % on Plat (row 2, discount under it), then ± € 0.5 on
        // Coca again at row 0, its supplement inserted under it.
        f.tapLine(0);
        f.text.typed << "Coca zéro";
        f.tap("btnchangetexte");
        f.tapLine(1);
        f.prompt.answers = {true};
        f.tap("btnoffrir");
        f.tapLine(2);
        f.keypad.typed << "10";
        f.tap("btnremiseligne");
        f.tapLine(0);
        f.keypad.typed << "0.5";
        f.tap("btnchangeprix");
        // 4.00 + 0.50 + 9.00 + 12.55 − 1.26 − 9.00 = 15.79.
        QCOMPARE(f.label("LabelTotal"), QStringLiteral("15.79"));
        // Paying through the express strip records the ticket with that same total and shows only
        // the recorded-ticket message.
        f.tap("btnexpress1");
        f.tap("btnpaiement");
        QCOMPARE(f.prompt.shown, QStringList{"Le ticket a été enregistré."});
        QCOMPARE(f.ctx.db->scalar("select HI_TOTALTTC from HISTORIQUE").toDouble(), 15.79);

        // The whole receipt, up to the paper cut; the serial printer gets letters
        // without accents and the euro sign as its code.
        const QByteArray cut("\x1d\x56\x00", 3);
        // The printer's bytes arrive after the payment returns, so the test polls until the cut
        // has been received before reading them.
        QVERIFY(rig::waitFor([&] { return printer.socat().received().contains(cut); }));
        const QByteArray bytes = printer.socat().received();
        // The designations as typed, the supplement and the discount under their
        // lines, the counter-line with its negative amount, then the total and the VAT.
        const QList<QByteArray> expected = {"  1 Coca zero                  4.00(2)\n",
                                            "  1 Supplement                 0.50(2)\n",
                                            "  2 Cafe                       9.00(2)\n",
                                            "  1 Plat                      12.55(2)\n",
                                            "  1  Remise -10%              -1.26(2)\n",
                                            " -2 \xa4"
                                            "Cafe                     -9.00(2)\n",
                                            "Net a payer TTC : 15.79\x80",
                                            "Dont TVA 10% (2) :     1.44\x80"};
        // Each fragment is searched from just past the previous match, so they must appear in this
        // order with anything allowed between; the VAT line follows from 15.79 − 15.79/1.10 ≈
        // 1.44.
        qsizetype at = 0;
        for (const QByteArray& e : expected) {
            const qsizetype found = bytes.indexOf(e, at);
            QVERIFY2(found >= 0, (e + "\n---\n" + bytes).constData());
            at = found + e.size();
        }
    }

    // The merge dialog from order entry: two rooms each with an open table 4; the room
    // is taken by its own number, units of a line are pulled one by one.
    void pullLinesFromAnotherTable() {
        Fixture f({{"Coca", 1, 4.00}}, [](TillContext& c) { c.fusionOk = true; });
        Database& db = *f.ctx.db;
        // Two more open orders on table 4, three beers in room 1 and a rosé in room 2; the
        // fixture's own order is on table 3 of room 1.
        qortest::writeOrderAt(db, "261211110000", 1, 4, {{"Bière", 3, 5.00}});
        qortest::writeOrderAt(db, "261211110001", 2, 4, {{"Rosé", 1, 6.00}});
        f.screens.tableMerge = [&](const OpenOrder& o) {
            TFusionfmx merge(f.ctx, f.screen.get());
            merge.run(o);
        };
        // Room 2's name is read from T_ROOM so the second dialog can find its entry by text.
        const QString terrasse = db.scalar("select NOMSALLE from T_ROOM where NOSALLE = 2").toString();
        QStringList tables, lines;
        // The handler is set up before the tap because the dialog opens from inside the tap's
        // click.
        whenModal<TFusionfmx>([&](TFusionfmx* d) {
            // The open order's room comes first; its own table is left out.
            QCOMPARE(d->lbsalle->currentItem()->text(),
                     db.scalar("select NOMSALLE from T_ROOM where NOSALLE = "
                               "1")
                         .toString());
            for (int i = 0; i < d->lbtable->count(); ++i)
                tables << d->lbtable->item(i)->text();
            // Choosing table 4 lists its lines one unit per entry: the three-beer line shows as
            // three "1 Bière(15)" entries.
            QTest::mouseClick(d->lbtable->viewport(), Qt::LeftButton, {},
                              d->lbtable->visualItemRect(d->lbtable->item(0)).center());
            for (int i = 0; i < d->lblignes->count(); ++i)
                lines << d->lblignes->item(i)->text();
            // Two of the three beers.
            for (int i : {0, 2})
                QTest::mouseClick(d->lblignes->viewport(), Qt::LeftButton, {},
                                  d->lblignes->visualItemRect(d->lblignes->item(i)).center());
            QTest::mouseClick(d->btnok, Qt::LeftButton);
        });
        f.tap("imagesplit");
        // Room 1's only other open table is table 4, table 3 being the order's own.
        QCOMPARE(tables.size(), 1);
        QCOMPARE(lines, (QStringList{"1 Bière(15)", "1 Bière(15)", "1 Bière(15)"}));
        // Two pulled beers at 5.00: 4.00 + 10.00 = 14.00, while the source line keeps quantity 1.
        QCOMPARE(f.shown(), (QStringList{"1 Coca 4.00", "1 Bière 5.00", "1 Bière 5.00", "= 14.00"}));
        QCOMPARE(db.scalar("select QTEARTICLE_SAISIE from SAISIES where NOTABLE_SAISIE = 4 and "
                           "NOSALLE_SAISIE = 1")
                     .toDouble(),
                 1.0);

        // The other room's table 4, chosen by its room, moves whole; nothing checked
        // changes nothing; Annuler neither.
        whenModal<TFusionfmx>([&](TFusionfmx* d) {
            // findItems must find exactly one room with room 2's name, so the click lands on that
            // room.
            const QList<QListWidgetItem*> rooms = d->lbsalle->findItems(terrasse, Qt::MatchExactly);
            QCOMPARE(rooms.size(), 1);
            QTest::mouseClick(d->lbsalle->viewport(), Qt::LeftButton, {},
                              d->lbsalle->visualItemRect(rooms.first()).center());
            QCOMPARE(d->lbtable->count(), 1);
            QTest::mouseClick(d->lbtable->viewport(), Qt::LeftButton, {},
                              d->lbtable->visualItemRect(d->lbtable->item(0)).center());
            QCOMPARE(d->lblignes->item(0)->text(), QStringLiteral("1Rosé(6)"));
            QTest::mouseClick(d->lblignes->viewport(), Qt::LeftButton, {},
                              d->lblignes->visualItemRect(d->lblignes->item(0)).center());
            QTest::mouseClick(d->btnok, Qt::LeftButton);
        });
        f.tap("imagesplit");
        // 14.00 + 6.00 = 20.00, and room 2's order keeps no line.
        QCOMPARE(f.shown(),
                 (QStringList{"1 Coca 4.00", "1 Bière 5.00", "1 Bière 5.00", "1 Rosé 6.00", "= 20.00"}));
        QCOMPARE(db.scalar("select count(*) from SAISIES where NOSALLE_SAISIE = 2").toInt(), 0);
        QVERIFY(f.prompt.shown.isEmpty());
    }

    // Lines of an order with payments entered stay where they are, and the dialog says
    // why in French.
    void pullRefusedWhileTheSourceHasPayments() {
        Fixture f({{"Coca", 1, 4.00}}, [](TillContext& c) { c.fusionOk = true; });
        Database& db = *f.ctx.db;
        qortest::writeOrderAt(db, "261211110000", 1, 4, {{"Bière", 1, 5.00}});
        // This payment on the source order is what makes the dialog refuse to move its lines.
        db.exec("insert into T_PAYMENT (PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE, PA_FLAG) values "
                "('261211110000', 2, 5, '0')");
        f.screens.tableMerge = [&](const OpenOrder& o) {
            TFusionfmx merge(f.ctx, f.screen.get());
            merge.run(o);
        };
        // The dialog's handlers are called directly rather than through clicks, and the line is
        // chosen by its check state.
        whenModal<TFusionfmx>([&](TFusionfmx* d) {
            d->tableClick(0);
            d->lblignes->item(0)->setCheckState(Qt::Checked);
            d->btnokClick();
            QVERIFY(d->isVisible()); // the dialog stays up, nothing moved
            d->btnannuler->click();
        });
        f.tap("imagesplit");
        // The refusal is the only message and mentions règlements; Coca alone stays at 4.00 and
        // table 4 keeps its one line.
        QCOMPARE(f.prompt.shown.size(), 1);
        QVERIFY2(f.prompt.shown.first().contains(u"règlements"), qPrintable(f.prompt.shown.first()));
        QCOMPARE(f.shown(), (QStringList{"1 Coca 4.00", "= 4.00"}));
        QCOMPARE(db.scalar("select count(*) from SAISIES where NOTABLE_SAISIE = 4").toInt(), 1);
    }
};

QOR_DB_TEST_MAIN(TestLineButtons)
#include "tst_linebuttons.moc"
