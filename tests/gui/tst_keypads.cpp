// The two numeric keypads driven as an operator does: tiles, keyboard, sign, close;
// and the program's number entry that sets them up for each request.
#include "core/TillContext.h"
#include "core/ui/KeypadDialogs.h"
#include "core/ui/TClavierNumForm.h"
#include "core/ui/Tclaviernumfmx.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qor;

namespace {
// Plays operator actions: digits and "." as tiles, "s" the sign, "<" delete-last,
// "=" validate, "x" the close button; "k:" then the rest is typed on the keyboard.
template <class Keypad> void play(Keypad& k, const QString& script) {
    // Chosen at compile time, because the two pads name delete-last and validate differently.
    constexpr bool backOffice = std::is_same_v<Keypad, TClavierNumForm>;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // Everything after "k:" goes to the dialog as key presses and ends the script.
        if (script.mid(i, 2) == u"k:") {
            QTest::keyClicks(&k, script.mid(i + 2));
            return;
        }
        QString name;
        // Digits map to btn0 to btn9.
        if (c.isDigit())
            name = QStringLiteral("btn") + c;
        else if (c == u'.')
            name = QStringLiteral("btnpoint");
        else if (c == u's')
            name = QStringLiteral("btnneg");
        else if (c == u'<')
            name = QLatin1String(backOffice ? "btncorrection" : "btnc1");
        else if (c == u'=')
            name = QLatin1String(backOffice ? "btnegal" : "btnok");
        else if (c == u'x')
            name = QStringLiteral("btnclose");
        // An unmapped character leaves name empty. The lookup then fails, and QVERIFY2 reports it
        // and leaves play.
        auto* b = k.template findChild<QPushButton*>(name);
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
}
} // namespace

class TestKeypads : public QObject {
    Q_OBJECT
    TillContext ctx;

  private slots:
    void entry_data() {
        QTest::addColumn<bool>("backOffice");
        QTest::addColumn<int>("lgmax");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<double>("nb");
        QTest::addColumn<QString>("nbtxt");
        // Each row runs on both pads, with a prefix on its name to tell them apart.
        for (bool back : {true, false}) {
            const QByteArray k = back ? "back-office: " : "touch: ";
            QTest::newRow(k + "digits and a point are validated as a number")
                << back << 7 << "12.5=" << true << 12.5 << "12.5";
            // Length 5: the sixth key is ignored, and 12345 is validated.
            QTest::newRow(k + "a sixth character with length 5 changes nothing")
                << back << 5 << "123456=" << true << 12345.0 << "12345";
            QTest::newRow(k + "a second point is not taken")
                << back << 7 << "1.2.3=" << true << 1.23 << "1.23";
            QTest::newRow(k + "the sign makes the value and the text negative")
                << back << 7 << "s42=" << true << -42.0 << "-42";
            QTest::newRow(k + "an empty entry validates as 0") << back << 7 << "=" << true << 0.0 << "0";
            QTest::newRow(k + "delete-last removes the last digit")
                << back << 7 << "123<=" << true << 12.0 << "12";
            // There is no "=" here: with a length of 1, the single digit validates by itself.
            QTest::newRow(k + "with length 1 the first digit validates")
                << back << 1 << "7" << true << 7.0 << "7";
            QTest::newRow(k + "keyboard digits then Enter validate")
                << back << 7 << "k:3.5\r" << true << 3.5 << "3.5";
            // The typed "4a5" loses its letter, leaving 45.
            QTest::newRow(k + "keyboard letters are ignored")
                << back << 7 << "k:4a5\r" << true << 45.0 << "45";
        }
    }
    void entry() {
        QFETCH(bool, backOffice);
        QFETCH(int, lgmax);
        QFETCH(QString, script);
        QFETCH(bool, validated);
        QFETCH(double, nb);
        QFETCH(QString, nbtxt);
        if (backOffice) {
            TClavierNumForm k(ctx, nullptr);
            k.prepare(QStringLiteral(" Quantité"), lgmax, true, false);
            k.show();
            play(k, script);
            QCOMPARE(k.egalok, validated);
            // A validated pad hides itself, while one still waiting stays shown.
            QCOMPARE(k.isVisible(), !validated);
            QCOMPARE(k.nb, nb);
            QCOMPARE(k.nbtxt, nbtxt);
        } else {
            Tclaviernumfmx k(ctx);
            // The last argument leaves the quick amounts on; the quick-amount test shows that
            // false turns them off.
            k.prepare(QStringLiteral(" Quantité"), lgmax, true, false, true);
            k.show();
            play(k, script);
            QCOMPARE(k.valide, validated);
            QCOMPARE(k.isVisible(), !validated);
            QCOMPARE(k.nb, nb);
            QCOMPARE(k.nbtxt, nbtxt);
        }
    }

    void backOfficeFirstKeyReplacesPresetAndCloseGivesZero() {
        TClavierNumForm k(ctx, nullptr);
        k.prepare(QStringLiteral(" Nb Couverts"), 3, false, false, QStringLiteral("4"));
        k.show();
        // The first key replaces the preset, giving "26", not "426".
        play(k, QStringLiteral("26="));
        QCOMPARE(k.nbtxt, QStringLiteral("26"));

        // Set before the close, to show that closing overwrites it.
        k.nb = 5;
        k.prepare(QStringLiteral(" Nb Couverts"), 3, false, false, QStringLiteral("4"));
        k.show();
        // Closing with x reports no validation and resets nb and nbtxt to 0, although 9 was typed
        // and nb was 5.
        play(k, QStringLiteral("9x"));
        QVERIFY(!k.isVisible());
        QVERIFY(!k.egalok);
        QCOMPARE(k.nb, 0.0);
        QCOMPARE(k.nbtxt, QStringLiteral("0"));
    }

    void touchCloseKeepsPreviousResultAndQuickAmountsValidate() {
        Tclaviernumfmx k(ctx);
        k.nb = 3;
        k.nbtxt = QStringLiteral("3");
        k.prepare(QStringLiteral(" Prix"), 7, true, false, true);
        k.show();
        // The touch pad's close leaves nb and nbtxt as they were: 88 is lost and 3 stays.
        play(k, QStringLiteral("88x"));
        QVERIFY(!k.isVisible());
        QVERIFY(!k.valide);
        QCOMPARE(k.nb, 3.0);
        QCOMPARE(k.nbtxt, QStringLiteral("3"));

        k.prepare(QStringLiteral(" Remise"), 2, true, false, false);
        k.show();
        // Quick amount 15 with the last prepare argument false does nothing.
        QTest::mouseClick(k.findChild<QPushButton*>(QStringLiteral("btn15")), Qt::LeftButton);
        QVERIFY2(k.isVisible(), "a disabled quick amount must not validate");
        // Prepared again while still shown, with quick amounts on, so the same button now
        // validates 15.
        k.prepare(QStringLiteral(" Remise"), 2, true, false, true);
        QTest::mouseClick(k.findChild<QPushButton*>(QStringLiteral("btn15")), Qt::LeftButton);
        QVERIFY(!k.isVisible());
        QCOMPARE(k.nb, 15.0);
        QCOMPARE(k.nbtxt, QStringLiteral("15"));
    }

    void loneDecimalPointIsRefusedWithAMessage() {
        qortest::ScriptedPrompt prompt;
        TClavierNumForm back(ctx, nullptr);
        back.prepare(QStringLiteral(" Prix"), 7, false, false);
        back.show();
        // A lone point leaves the back-office pad open and not validated.
        play(back, QStringLiteral(".="));
        QVERIFY(back.isVisible());
        QVERIFY(!back.egalok);
        Tclaviernumfmx touch(ctx);
        touch.prepare(QStringLiteral(" Prix"), 7, false, false, true);
        touch.show();
        play(touch, QStringLiteral(".="));
        QVERIFY(touch.isVisible());
        // Each pad shows one message.
        QCOMPARE(prompt.shown.size(), 2);
        QVERIFY(prompt.shown.first().contains(QStringLiteral("n'est pas un nombre")));
    }

    // Each request sets up the keypad it names; what the operator validates comes
    // back, and a keypad closed without validation gives nothing, whatever an earlier
    // entry left in it.
    void keypadDialogsAnswerRequests() {
        KeypadDialogs keypads(ctx, nullptr, nullptr);
        KeypadRequest quantity;
        quantity.title = QStringLiteral(" Quantité");
        quantity.preset = QStringLiteral("0");
        // prepare returns the dialog it set up: the touch pad, unless the request names the
        // back-office one.
        QCOMPARE(&keypads.prepare(quantity), static_cast<QDialog*>(&keypads.touch()));
        QCOMPARE(keypads.touch().LabelTitre->text(), QStringLiteral(" Quantité"));
        keypads.touch().show();
        play(keypads.touch(), QStringLiteral("2="));
        QCOMPARE(keypads.result(quantity)->nb, 2.0);
        keypads.prepare(quantity).show();
        play(keypads.touch(), QStringLiteral("5x"));
        // Closed without validation, result is empty although the pad still holds the earlier 2.
        QVERIFY(!keypads.result(quantity));

        // A price of -0.01: the sign starts at "-" and can be changed.
        KeypadRequest price;
        price.title = QStringLiteral(" Prix");
        price.signVisible = true;
        price.negative = true;
        keypads.prepare(price).show();
        // negative starts the sign at minus, and signVisible leaves the sign button enabled.
        QVERIFY(keypads.touch().negative());
        QVERIFY(keypads.touch().btnneg->isEnabled());
        play(keypads.touch(), QStringLiteral("4.5="));
        // 4.5 under the minus sign gives nb -4.5 and the text "-4.5".
        QCOMPARE(keypads.result(price)->nb, -4.5);
        QCOMPARE(keypads.result(price)->nbtxt, QStringLiteral("-4.5"));

        // The back-office keypad: the first key replaces the preset entry.
        KeypadRequest covers;
        covers.pad = KeypadRequest::Pad::BackOffice;
        covers.title = QStringLiteral(" Nb Couverts");
        covers.lgmax = 3;
        covers.preset = QStringLiteral("4");
        // Pad::BackOffice sends the request to the back-office keypad.
        QCOMPARE(&keypads.prepare(covers), static_cast<QDialog*>(&keypads.backOffice()));
        keypads.backOffice().show();
        play(keypads.backOffice(), QStringLiteral("26="));
        QCOMPARE(keypads.result(covers)->nbtxt, QStringLiteral("26"));
        keypads.prepare(covers).show();
        play(keypads.backOffice(), QStringLiteral("9x"));
        // Same rule as on the touch pad: closing gives no result.
        QVERIFY(!keypads.result(covers));
    }

    void pinEntryIsMaskedAndTheHiddenSignStaysPlus() {
        TClavierNumForm back(ctx, nullptr);
        back.prepare(QStringLiteral(" Utilisateur"), 10, false, true);
        back.show();
        play(back, QStringLiteral("k:1234"));
        auto* mask = back.findChild<QLabel*>(QStringLiteral("PanelMask"));
        // One star per digit, and the digits themselves never show.
        QCOMPARE(mask->text(), QStringLiteral("****"));
        QVERIFY(!mask->text().contains(u'1'));
        // Enter validates the keyboard entry, and the text keeps the digits.
        QTest::keyClick(&back, Qt::Key_Return);
        QCOMPARE(back.nbtxt, QStringLiteral("1234"));

        Tclaviernumfmx touch(ctx);
        touch.prepare(QStringLiteral(" Utilisateur"), 4, false, true, false);
        touch.show();
        // The sign is hidden here, so touching the title leaves it at plus.
        QTest::mouseClick(touch.LabelTitre, Qt::LeftButton); // the title toggles only a shown sign
        play(touch, QStringLiteral("1234="));
        // The touch pad masks the PIN through its field's Password echo mode.
        QCOMPARE(touch.Editnum->echoMode(), QLineEdit::Password);
        QCOMPARE(touch.nbtxt, QStringLiteral("1234"));
    }
};

int main(int argc, char** argv) {
    // The widgets need a QApplication before the test object creates them.
    QApplication app(argc, argv);
    TestKeypads t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keypads.moc"
