// The touch yes/no question, message and colour picker.
#include "core/TillContext.h"
#include "core/ui/Tchoixcouleurfmx.h"
#include "core/ui/Touinonfmx.h"
#include "core/ui/Tshowmessagefmx.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace qor;

// Checks three dialogs without a running till: the yes/no question, the message box and the colour
// picker, each driven by clicks or keys on its own buttons.
class TestTouchDialogs : public QObject {
    Q_OBJECT
    TillContext ctx;

  private slots:
    // Showing the question clears reponse. Escape does not close it. No closes it with reponse
    // false, and Yes closes it with reponse true.
    void yesNoOnlyYesAnswersYes() {
        Touinonfmx d(ctx, nullptr);
        d.LabelMessage->setText(QStringLiteral("Supprimer la ligne ?"));
        // Set before show, so the false read right after show proves that showing clears it.
        d.reponse = true; // left over from an earlier showing
        d.show();
        QVERIFY(!d.reponse);
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY2(d.isVisible(), "only Yes or No close the question");
        QTest::mouseClick(d.btnnon, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.reponse);

        d.show();
        QTest::mouseClick(d.btnoui, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(d.reponse);
    }

    // Showing the message turns each carriage return into a line break, so three parts give three
    // lines.
    void messageCarriageReturnsStartLines() {
        Tshowmessagefmx d(ctx, nullptr);
        d.labelmessage->setText(QStringLiteral("Un\rDeux\rTrois"));
        d.show();
        QCOMPARE(d.labelmessage->text().split(u'\n').size(), 3);
        QTest::mouseClick(d.btnok, Qt::LeftButton);
        QVERIFY(!d.isVisible());
    }

    // Each square is a button named btnc plus its hex colour. A click gives that code, without
    // '#', in couleur.
    void colourPickerGivesTheSquareOrNothing() {
        Tchoixcouleurfmx d;
        QCOMPARE(Tchoixcouleurfmx::palette().size(), 80);
        d.show();
        auto* square = d.findChild<QPushButton*>(QStringLiteral("btncFFD700"));
        QVERIFY(square);
        QTest::mouseClick(square, Qt::LeftButton);
        QCOMPARE(d.couleur, QStringLiteral("FFD700"));

        d.show();
        QCOMPARE(d.couleur, QString());
        // Set by hand, so the empty result below proves that the margin click clears couleur.
        d.couleur = QStringLiteral("FFD700");
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(3, 3)); // the black margin
        QVERIFY(!d.isVisible());
        QCOMPARE(d.couleur, QString());
    }
};

QTEST_MAIN(TestTouchDialogs)
#include "tst_touchdialogs.moc"
