// Order entry's barcode, card and search buttons, and a scanner typing as a keyboard
// (fast keys ending with Enter, AZERTY or QWERTY), on the demo bistro.
#include "core/Settings.h"
#include "core/ui/KeypadDialogs.h"
#include "core/ui/Tclaviernumfmx.h"
#include "order/ui/EntryCodes.h"
#include "order/ui/Teanfmx.h"
#include "order/ui/Tsaisiefmx.h"
#include "support/ScriptedKeypad.h"
#include "support/ScriptedTextEntry.h"
#include "support/TestDb.h"
#include "support/Touch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace qor;

using qortest::scan;
using qortest::whenModal;

namespace {

// The AZERTY digit row a French scanner sends without shift.
QString azerty(const QString& digits) {
    static const QString row = QStringLiteral("&é\"'(-è_çà");
    QString out;
    // Digits 1 to 9 take row entries 0 to 8 and 0 takes entry 9, the last, so "10" becomes entry 0
    // followed by entry 9.
    for (const QChar d : digits)
        out += row.at(d == u'0' ? 9 : d.digitValue() - 1);
    return out;
}

// Two article codes that differ only in the last digit; a third, ending in 2, is marked deleted in
// the barcode test.
const QString coca = QStringLiteral("3760100000000");
const QString orangina = QStringLiteral("3760100000001");

// The fixture opens the order screen on room 1, table 3, with barcode entry turned on.
struct Fixture {
    TillContext ctx;
    Screens screens;
    std::unique_ptr<Tsaisiefmx> screen;
    qortest::ScriptedPrompt prompt;
    qortest::ScriptedTextEntry text;
    qortest::ScriptedKeypad keypad;
    Fixture() {
        auto db = qortest::newDatabase(true);
        // The settings are read through db before it is moved into ctx.db; only the Settings part
        // of ctx is replaced by the assignment.
        static_cast<Settings&>(ctx) = Settings::read(*db, false);
        ctx.db = std::move(db);
        // ean is set after the settings are copied in.
        ctx.ean = true;
        screen = std::make_unique<Tsaisiefmx>(ctx, screens);
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        table.nomsalle = QStringLiteral("\rSalle");
        table.nomtable = QStringLiteral("3");
        screen->FormShow(table);
        screen->show();
    }
    QPushButton* button(const QString& name) { return screen->findChild<QPushButton*>(name); }
    // One string per grid row: column 0, then 1, then 2 with blanks trimmed, joined by spaces,
    // e.g. "2 Coca-Cola 33cl 8.00".
    QStringList grid() {
        auto* sg1 = screen->findChild<QTableWidget*>(QStringLiteral("sg1"));
        QStringList rows;
        for (int r = 0; r < sg1->rowCount(); ++r)
            rows << sg1->item(r, 0)->text() + u' ' + sg1->item(r, 1)->text() + u' ' +
                        sg1->item(r, 2)->text().trimmed();
        return rows;
    }
};

} // namespace

class TestEntryCodes : public QObject {
    Q_OBJECT
  private slots:
    // The barcode button reads code after code; refusals show in the dialog, so that
    // the next scan is read; Enter alone ends it.
    void barcodeButtonScansUntilAnEmptyCode_data() {
        QTest::addColumn<bool>("french");
        QTest::newRow("scanner set as AZERTY") << true;
        QTest::newRow("scanner set as QWERTY") << false;
    }
    // The same codes are scanned in both rows; in the AZERTY row each digit goes through azerty
    // first.
    void barcodeButtonScansUntilAnEmptyCode() {
        QFETCH(bool, french);
        Fixture f;
        // Article 3 is marked deleted, so the code ending in 2 must be refused as a deleted
        // article.
        f.ctx.db->exec(QStringLiteral("update ARTICLES set AR_OLD = '1' where IDTXT = 3"));
        // The quantity shown applies to the first article scanned.
        f.keypad.typed << QString(QStringLiteral("2"));
        // The keypad answers 2, so the quantity button holds 2 when the barcode dialog opens.
        f.button(QStringLiteral("Labelqte"))->click();
        whenModal<Teanfmx>([&](Teanfmx* d) {
            QCOMPARE(d->LabelTitre->text(), QStringLiteral(" Scanner un code produit"));
            auto typed = [&](const QString& code) { return french ? azerty(code) : code; };
            scan(d, typed(coca));
            QCOMPARE(d->LabelResultat->text(), coca + QStringLiteral(" : 2 Coca-Cola 33cl"));
            scan(d, typed(QStringLiteral("999")));
            QCOMPARE(d->LabelResultat->text(),
                     QStringLiteral("999 : Ce code barre n'est pas référencé dans la base articles !"));
            // Each refusal is written into LabelResultat instead of a message box, so the dialog
            // stays ready for the next code.
            scan(d, typed(QStringLiteral("3760100000002")));
            QVERIFY(d->LabelResultat->text().contains(QStringLiteral("article supprimé")));
            scan(d, typed(orangina));
            // The quantity of 2 was used by the first Coca only; this later Coca becomes a
            // separate line of 1.
            scan(d, typed(coca));
            QVERIFY(d->isVisible());
            scan(d, QString()); // Enter alone
        });
        f.button(QStringLiteral("btneanarticle"))->click();
        // Three lines in scan order; the two Coca scans are not merged because their quantities
        // differ.
        QCOMPARE(f.grid(),
                 (QStringList{"2 Coca-Cola 33cl 8.00", "1 Orangina 4.00", "1 Coca-Cola 33cl 4.00"}));
        QVERIFY(f.prompt.shown.isEmpty()); // no message box in the way of the scanner
    }

    void stopButtonEndsTheScanning() {
        Fixture f;
        whenModal<Teanfmx>([&](Teanfmx* d) {
            // One code is read, and then btnstop closes the dialog with that single line added.
            scan(d, coca);
            QTest::mouseClick(d->btnstop, Qt::LeftButton);
        });
        f.button(QStringLiteral("btneanarticle"))->click();
        QCOMPARE(f.grid(), QStringList{"1 Coca-Cola 33cl 4.00"});
    }

    // A scanner typing into the order screen itself, with no dialog open.
    void scanOnTheOrderScreenAddsTheLine() {
        Fixture f;
        // The AZERTY scan goes to the screen and the plain scan goes to the grid; both must add to
        // the same Coca line, so it reads quantity 2.
        scan(f.screen.get(), azerty(coca));
        scan(f.screen->findChild<QTableWidget*>(QStringLiteral("sg1")), coca);
        QCOMPARE(f.grid(), QStringList{"2 Coca-Cola 33cl 8.00"});
        // The code "12\"3" is unknown, so it is refused with a message box and the grid keeps its
        // single line.
        scan(f.screen.get(), QStringLiteral("12\"3"));
        QCOMPARE(f.prompt.shown, QStringList{"Ce code barre n'est pas référencé dans la base articles !"});
        QCOMPARE(f.grid().size(), 1);
    }

    // A scan while the quantity keypad is open over the order: nothing of it reaches the
    // keypad (its digits and Enter would validate a quantity of 13 digits); it is
    // reported, and keys typed by hand still reach the keypad.
    void scanWhileAKeypadIsOpenIsKeptFromIt() {
        Fixture f;
        // The keypad dialogs are installed globally before the quantity button is clicked, and
        // removed again once the click returns.
        KeypadDialogs pads(f.ctx, nullptr, f.screen.get());
        Keypad::install(&pads);
        bool open = false;
        QString shown;
        whenModal<Tclaviernumfmx>([&](Tclaviernumfmx* k) {
            // A release follows each press 2 ms later, and the caller's timestamps set the pace of
            // the keys.
            auto send = [&](Qt::Key key, const QString& text, quint64 at) {
                // Keys go to the focused widget, or to the keypad itself when nothing has focus.
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : k;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
                press.setTimestamp(at);
                QApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
                release.setTimestamp(at + 2);
                QApplication::sendEvent(target, &release);
            };
            // The scanner: a key every 4 ms, AZERTY digit row, then Enter.
            quint64 at = 1000;
            // Thirteen digits at 4 ms steps from 1004 end at 1052, and the Enter follows at 1056.
            for (const QChar c : azerty(coca))
                send(Qt::Key_unknown, QString(c), at += 4);
            send(Qt::Key_Return, QStringLiteral("\r"), at += 4);
            // Right after the scan the keypad must still be open and its field must still read
            // "0".
            open = k->isVisible();
            shown = k->Editnum->text();
            // By hand: "3", then Enter half a second later.
            send(Qt::Key_3, QStringLiteral("3"), 5000);
            send(Qt::Key_Return, QStringLiteral("\r"), 5500);
        });
        f.button(QStringLiteral("Labelqte"))->click();
        // Keypad::install(nullptr) removes the dialogs installed above, so they do not remain once
        // this test is done.
        Keypad::install(nullptr);
        QVERIFY(open);
        // No digit of the scan reached the keypad; the refused code is reported once, and the
        // hand-typed 3 becomes the quantity with no line added.
        QCOMPARE(shown, QStringLiteral("0"));
        QCOMPARE(f.prompt.shown, QStringList{EntryCodes::scanRefusedText(coca)});
        QCOMPARE(f.button(QStringLiteral("Labelqte"))->text(), QStringLiteral("3"));
        QVERIFY(f.grid().isEmpty());
    }

    void customerCardAttachesTheCustomer_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("message");
        // An empty card is scanned as a lone Enter; the order keeps customer 1 and shows no
        // message.
        QTest::newRow("Lefèvre's card, AZERTY") << azerty(QStringLiteral("2000000000039")) << 3 << "";
        QTest::newRow("unknown card") << "42" << 1 << "Aucun client ne correspond à cette carte.";
        QTest::newRow("no card scanned") << "" << 1 << "";
    }
    void customerCardAttachesTheCustomer() {
        QFETCH(QString, card);
        QFETCH(int, customer);
        QFETCH(QString, message);
        Fixture f;
        whenModal<Teanfmx>([&](Teanfmx* d) {
            QCOMPARE(d->LabelTitre->text(), QStringLiteral(" Scanner une carte client"));
            scan(d, card);
        });
        f.button(QStringLiteral("btneanclient"))->click();
        QCOMPARE(f.screen->store().order().idcli, customer);
        QCOMPARE(f.prompt.shown, message.isEmpty() ? QStringList{} : QStringList{message});
        if (customer == 3)
            QVERIFY(f.screen->findChild<QLabel*>(QStringLiteral("BarreTitre"))
                        ->text()
                        .contains(QStringLiteral("Client : Mme LEFÈVRE Hélène")));
    }

    void searchByNameShowsWhiteButtons() {
        Fixture f;
        // Three answers in turn: "creme", a closed prompt (nullopt), and "zzz".
        f.text.typed << QString(QStringLiteral("creme")) << std::nullopt << QString(QStringLiteral("zzz"));
        f.button(QStringLiteral("btnrecherchearticle"))->click();
        QCOMPARE(f.text.asked.first().title, QStringLiteral("Rechercher un article"));
        QCOMPARE(f.text.asked.first().label, QStringLiteral("Nom de l'article :"));
        QStringList found;
        for (QPushButton* b : f.screen->findChildren<QPushButton*>())
            if (b->objectName().startsWith(u"btna") && b->isVisible()) {
                found << b->property("designation").toString();
                QVERIFY(b->styleSheet().contains(QStringLiteral("#ffffff"), Qt::CaseInsensitive));
            }
        QCOMPARE(found, (QStringList{"Café crème", "Crème brûlée"}));
        for (QPushButton* b : f.screen->findChildren<QPushButton*>())
            if (b->property("designation").toString() == u"Crème brûlée") b->click();
        QCOMPARE(f.grid(), QStringList{"1 Crème brûlée 7.00"});
        // Closed without a word: the articles stay; nothing found: the area is empty.
        f.button(QStringLiteral("btnrecherchearticle"))->click();
        QCOMPARE(f.screen->findChildren<QPushButton*>().size() > 0, true);
        f.button(QStringLiteral("btnrecherchearticle"))->click();
        int shown = 0;
        // Posted deferred deletes are run before counting, so any button scheduled with
        // deleteLater is gone from the children by then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QPushButton* b : f.screen->findChildren<QPushButton*>())
            if (b->objectName().startsWith(u"btna")) ++shown;
        QCOMPARE(shown, 0);
    }
};

QOR_DB_TEST_MAIN(TestEntryCodes)
#include "tst_entrycodes.moc"
