// The technical notes screens by touch: a note written, found again, printed on the
// serial ticket printer and deleted; the back office's add, copy and print.
#include "core/Clock.h"
#include "customers/ui/Tfichetechfmx.h"
#include "customers/ui/Tfichetechform.h"
#include "printing/Rig.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace qor;

namespace {

// A till on the demo bistro whose ticket printer is a serial pair.
struct Fixture {
    QTemporaryDir dir;
    rig::SerialDevice printer{dir.path(), QStringLiteral("ticket")};
    TillContext ctx;
    qortest::ScriptedPrompt prompt;

    Fixture() {
        qortest::loadDemoContext(ctx);
        ctx.imprimanteticket = QStringLiteral("COM1 128 9600");
        rig::mapCom1(ctx.dataFile(QStringLiteral("ports.ini")), printer.path());
    }
    int notes(int idcli) {
        return ctx.db->scalar("select count(*) from T_TECH_NOTE where IDCLI = ?", {idcli}).toInt();
    }
    QByteArray printed() {
        const QByteArray end("\x1d\x56\x00", 3);
        rig::waitFor([&] { return printer.socat().received().endsWith(end); });
        const QByteArray b = printer.socat().received();
        printer.socat().clear();
        return b;
    }
};

template <class W> QPushButton* button(W& w, const char* name) {
    return w.template findChild<QPushButton*>(QLatin1String(name));
}

// Types the text as keys, accented letters included.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void tapItem(QListWidget* l, int row) {
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

} // namespace

class TestTechNoteScreens : public QObject {
    Q_OBJECT
  private slots:
    void init() { Clock::set(QDateTime(QDate(2026, 12, 11), QTime(15, 0, 0))); }
    void cleanup() { Clock::set({}); }

    void touchScreen() {
        Fixture f;
        Tfichetechfmx s(f.ctx);
        s.FormShow(3);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // No note yet: empty fields, nothing to validate, print or delete.
        QCOMPARE(s.lbfiches->count(), 0);
        QVERIFY(!s.current());
        QVERIFY(!button(s, "btnvalider")->isEnabled());
        QVERIFY(!button(s, "btnimprimer")->isEnabled());

        // Written: a new empty note is shown, typed in and validated.
        QTest::mouseClick(button(s, "btnajouter"), Qt::LeftButton);
        QCOMPARE(s.lbfiches->count(), 1);
        QVERIFY(s.current());
        QVERIFY(s.edittitre->text().isEmpty());
        typeText(s.edittitre, QStringLiteral("COLORATION é")); // é is not a title character
        QCOMPARE(s.edittitre->text(), QStringLiteral("COLORATION "));
        s.memodescriptif->setPlainText(QStringLiteral("Châtain 5\nOxydant 20 vol\nPose 35 min"));
        QTest::mouseClick(button(s, "btnvalider"), Qt::LeftButton);
        QVERIFY(!s.isVisible());
        QCOMPARE(f.ctx.db->scalar("select TITRE from T_TECH_NOTE where IDCLI = 3").toString(),
                 QStringLiteral("COLORATION "));

        // Found again: the last note comes up; another one is touched to show it.
        TechNotes(*f.ctx.db).add(3, QDate(2026, 12, 11), QStringLiteral("MECHES"), QStringLiteral("Blond"));
        s.FormShow(3);
        s.show();
        QCOMPARE(s.edittitre->text(), QStringLiteral("MECHES"));
        tapItem(s.lbfiches, 0);
        QCOMPARE(s.edittitre->text(), QStringLiteral("COLORATION "));
        QCOMPARE(s.memodescriptif->toPlainText(), QStringLiteral("Châtain 5\nOxydant 20 vol\nPose 35 min"));

        // Printed on the ticket printer, the text's three lines between the title and
        // the closing rule.
        QTest::mouseClick(button(s, "btnimprimer"), Qt::LeftButton);
        const QByteArray bytes = f.printed();
        const QByteArray rule(36, '_');
        QVERIFY2(bytes.contains("FICHE TECHNIQUE "), bytes.constData());
        QVERIFY(bytes.contains("CLIENT : "));
        QVERIFY2(bytes.contains("COLORATION \nCh\xe2tain 5\nOxydant 20 vol\nPose 35 min\n" + rule),
                 bytes.constData());

        // Deleted after a confirmation; answered no, it stays.
        QTest::mouseClick(button(s, "btnsupprimer"), Qt::LeftButton);
        QCOMPARE(f.notes(3), 2);
        f.prompt.answers = {true};
        QTest::mouseClick(button(s, "btnsupprimer"), Qt::LeftButton);
        QCOMPARE(f.prompt.asked.last(), QStringLiteral("Supprimer la fiche technique « COLORATION  » du "
                                                       "11/12/2026 ?"));
        QCOMPARE(f.notes(3), 1);
        QCOMPARE(s.lbfiches->count(), 1);
        QCOMPARE(s.edittitre->text(), QStringLiteral("MECHES"));
        s.hide();

        // Another customer without notes: nothing of the previous one is current.
        s.FormShow(4);
        QVERIFY(!s.current());
        QVERIFY(s.edittitre->text().isEmpty());
        QVERIFY(s.memodescriptif->toPlainText().isEmpty());
        s.btnvaliderClick();
        QCOMPARE(f.prompt.shown.last(), TechNotes::noCurrentNote());
        QCOMPARE(f.ctx.db->scalar("select TITRE from T_TECH_NOTE where IDCLI = 3").toString(),
                 QStringLiteral("MECHES"));
    }

    void backOffice() {
        Fixture f;
        Tfichetechform s(f.ctx);
        s.FormShow(3);
        s.show();
        QVERIFY(!s.btncopier->isEnabled()); // no note to copy yet
        QVERIFY(s.btnajouter->isEnabled());

        QTest::mouseClick(s.btnajouter, Qt::LeftButton);
        QCOMPARE(s.grille->rowCount(), 1);
        QVERIFY(!s.btnajouter->isEnabled());
        typeText(s.edittitre, QStringLiteral("Soin « kératine »"));
        s.memodescriptif->setPlainText(QStringLiteral("Ligne 1\nLigne 2"));
        QTest::mouseClick(s.btnvalider, Qt::LeftButton);
        QCOMPARE(f.ctx.db->scalar("select TITRE from T_TECH_NOTE where IDCLI = 3").toString(),
                 QStringLiteral("Soin « kératine »"));

        // Copied: a new note of the day with the same title and text.
        s.FormShow(3);
        QVERIFY(s.btncopier->isEnabled());
        QTest::mouseClick(s.btncopier, Qt::LeftButton);
        QCOMPARE(s.grille->rowCount(), 2);
        QVERIFY(!s.btncopier->isEnabled());
        QCOMPARE(s.grille->item(1, 0)->text(), QStringLiteral("11/12/2026"));
        QCOMPARE(s.grille->item(1, 1)->text(), QStringLiteral("Soin « kératine »"));

        // Printed: the customer's name, then the title, then the text (the serial printer
        // gets é as e).
        const QString name = f.ctx.db->scalar("select NOM from CLIENTS where IDTXT = 3").toString();
        QTest::mouseClick(s.btnimprimer, Qt::LeftButton);
        const QByteArray bytes = f.printed();
        QVERIFY2(bytes.contains(name.toLatin1()), bytes.constData());
        QVERIFY2(bytes.contains("\nSoin \xab keratine \xbb\nLigne 1\nLigne 2\n"), bytes.constData());
        QTest::mouseClick(s.btnfermer, Qt::LeftButton);
        QCOMPARE(f.notes(3), 2);
    }
};

QOR_DB_TEST_MAIN(TestTechNoteScreens)
#include "tst_technotescreens.moc"
