// The information and help screens of the room screen's menu bar, by touch: the
// idle lines of the customer display, and the outside programs they start (small
// scripts that leave a trace of their arguments stand in for them).
#include "TillScreens.h"
#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "core/Settings.h"
#include "core/TillContext.h"
#include "rooms/ui/Taboutfmx.h"
#include "rooms/ui/Taidefmx.h"
#include "rooms/ui/Tmainform.h"
#include "support/OrderLines.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"
#include "support/Touch.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using namespace qor;

using qortest::whenModal;

namespace {

// An outside program that writes its arguments into trace.
void fakeProgram(const QString& dir, const QString& name) {
    // Writes a shell script named after the program into dir. The till looks there because init
    // points ctx->DefaultPath at that folder.
    QFile f(QDir(dir).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Shell words only: the tests leave nothing on the PATH.
    f.write("#!/bin/sh\necho \"started $*\" > \"${0%/*}/" + name.toUtf8() + ".trace\"\n");
    f.close();
    // Without the owner's execute bit, the script could not be started.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Types text key by key, letters with accents and the euro sign included.
void type(QWidget* w, const QString& text) {
    // ASCII goes through keyClick. Any other character is sent as a key event with Key_unknown
    // that carries only its text, so the field receives it as typed.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString trace(const QString& dir, const QString& name) {
    QFile f(QDir(dir).filePath(name + QStringLiteral(".trace")));
    // A missing trace file gives an empty string, which the tests read as "not started".
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

} // namespace

class TestInfoHelp : public QObject {
    Q_OBJECT
    std::unique_ptr<TillContext> ctx;
    QString programs; // the till's own folder, where the outside programs are looked for first

  private slots:
    void init() {
        ctx = std::make_unique<TillContext>();
        qortest::loadDemoContext(*ctx);
        // Each data row gets its own folder, named by its tag, so a trace from one row cannot show
        // up in another.
        programs = qortest::scratchDir() + QStringLiteral("/programs-%1").arg(QTest::currentDataTag());
        QDir(programs).removeRecursively();
        QDir().mkpath(programs);
        ctx->DefaultPath = programs + u'/';
        // Nothing of the machine's own: only the folder of the till is searched.
        qputenv("PATH", "/nonexistent");
    }
    void cleanup() { ctx.reset(); }

    // The room screen's "Infos" asks the manager's PIN and opens the screen on the
    // first settings row's lines; what is typed keeps to what the display can show,
    // and closing writes both lines to every settings row and to the till.
    void informationEditsTheIdleLines() {
        // Users are on, so the information screen asks for a PIN, answered by the 1234 queued
        // below.
        ctx->utilisateurok = true;
        ctx->db->exec(QStringLiteral("update T_CONFIG set CO_DISPLAYLCD1 = 'BIENVENUE', CO_DISPLAYLCD2 = ?"),
                      {QStringLiteral("AU BISTROT")});
        TillScreens till(*ctx);
        qortest::ScriptedPrompt prompt;
        qortest::ScriptedKeypad keypad;
        keypad.typed << QStringLiteral("1234");
        till.main().show();
        bool shown = false;
        whenModal<Taboutfmx>([&](Taboutfmx* about) {
            shown = true;
            QVERIFY(about->Memo1->toPlainText().contains(QStringLiteral("Version 9.35")));
            QCOMPARE(about->Edit1->text(), QStringLiteral("BIENVENUE"));
            QCOMPARE(about->Edit2->text(), QStringLiteral("AU BISTROT"));
            about->Edit1->clear();
            // Worked example: é, à and € are dropped and the text is cut at 20 characters, giving
            // "Caf-Bar +1 *ok*  2.5". The spaces on both sides of the dropped à both stay, and the
            // last 0 of 2.50 falls past the limit.
            type(about->Edit1, QStringLiteral("Café-Bar é+1 *ok* à 2.50 €/jour trop long"));
            QTest::mouseClick(about->btnclose, Qt::LeftButton);
        });
        QTest::mouseClick(till.main().findChild<QPushButton*>(QStringLiteral("mainmenu5")), Qt::LeftButton);
        QVERIFY(shown);
        // Exactly one keypad request was made: the PIN.
        QCOMPARE(keypad.asked.size(), 1);
        const QString typed = QStringLiteral("Caf-Bar +1 *ok*  2.5"); // accents and euro refused, 20 at most
        const Rows rows =
            ctx->db->select(QStringLiteral("select CO_DISPLAYLCD1, CO_DISPLAYLCD2 from T_CONFIG"));
        // There are at least two settings rows, so the loop shows the lines reached more than the
        // first one.
        QVERIFY(rows.size() >= 2);
        for (const QSqlRecord& r : rows) {
            QCOMPARE(r.value(0).toString(), typed);
            QCOMPARE(r.value(1).toString(), QStringLiteral("AU BISTROT"));
        }
        QCOMPARE(ctx->afficheurlcd1, typed);
        QCOMPARE(ctx->afficheurlcd2, QStringLiteral("AU BISTROT"));
    }

    void programsOfTheInformationScreen_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("started"); // the trace the program leaves; empty: not started
        QTest::newRow("the configurator gets the till's parameter and the till ends")
            << "btnconfig"
            << "qorconfig"
            << "/bo" << true << true << "started /bo";
        QTest::newRow("the updater starts without parameters and the till ends")
            << "btnmaj"
            << "qormaj"
            << "/bo" << true << true << "started";
        QTest::newRow("answering no starts nothing and the till stays") << "btnmaj"
                                                                        << "qormaj"
                                                                        << "" << true << false << "";
        QTest::newRow("a missing configurator is named and the till stays") << "btnconfig"
                                                                            << "qorconfig"
                                                                            << "" << false << true << "";
        QTest::newRow("a missing updater is named and the till stays") << "btnmaj"
                                                                       << "qormaj"
                                                                       << "" << false << true << "";
    }
    void programsOfTheInformationScreen() {
        QFETCH(QString, button);
        QFETCH(QString, program);
        QFETCH(QString, cmd);
        QFETCH(bool, installed);
        QFETCH(bool, yes);
        QFETCH(QString, started);
        // The till's parameter. The configurator row expects it as the script's argument, while
        // the updater row sets it too and expects none.
        ctx->cmd = cmd;
        if (installed) fakeProgram(programs, program);
        qortest::ScriptedPrompt prompt;
        prompt.answers << yes;
        // Built directly, without the room screen. endTill is replaced so that ending the till
        // only counts.
        Taboutfmx about(*ctx, nullptr);
        int ended = 0;
        about.endTill = [&] { ++ended; };
        whenModal<Taboutfmx>([&](Taboutfmx* w) {
            QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
            // A button that ended the screen may already have closed it. Otherwise, closing it
            // here lets FormShow return.
            if (w->isVisible()) QTest::mouseClick(w->btnclose, Qt::LeftButton);
        });
        about.FormShow();
        // Both buttons ask the configurator's question, whether or not the program is installed.
        QCOMPARE(prompt.asked,
                 QStringList{QStringLiteral("Le configurateur fermera\rl'application en cours.\rVoulez-vous "
                                            "continuer ?")});
        if (!started.isEmpty()) {
            // The script runs as its own process, so its trace may come a moment later, and
            // QTRY_COMPARE waits for it.
            QTRY_COMPARE(trace(programs, program), started);
            QCOMPARE(ended, 1);
            QVERIFY(prompt.shown.isEmpty());
            return;
        }
        QCOMPARE(ended, 0);
        if (installed) {
            QVERIFY(prompt.shown.isEmpty());
            QVERIFY(trace(programs, program).isEmpty());
        } else {
            // A missing program is named in a single message.
            QCOMPARE(prompt.shown.size(), 1);
            QVERIFY2(prompt.shown.first().contains(QStringLiteral("« %1 » est introuvable").arg(program)),
                     qPrintable(prompt.shown.first()));
        }
    }

    // The integrity report is one touch away: a tampered ticket is named in it.
    void integrityReportByTouch() {
        // One 5.00 coffee order, paid and then recorded at noon on 2026-12-12.
        qortest::writeOrder(*ctx->db, QStringLiteral("261212120000"), {{QStringLiteral("Café"), 2, 2.5}});
        Payments(*ctx->db, QStringLiteral("261212120000")).add(1, QStringLiteral("5.00"));
        TicketRequest r;
        r.order = QStringLiteral("261212120000");
        r.total = 5;
        const RecordedTicket t =
            TicketRecorder(*ctx->db).record(r, QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        // Changes the stored total after recording, so the integrity check finds 0.50 where 5.00
        // was recorded.
        ctx->db->exec(QStringLiteral("update HISTORIQUE set HI_TOTALTTC = 0.5"));
        qortest::ScriptedPrompt prompt;
        Taboutfmx about(*ctx, nullptr);
        whenModal<Taboutfmx>([&](Taboutfmx* w) {
            QTest::mouseClick(w->btnintegrite, Qt::LeftButton);
            QTest::mouseClick(w->btnclose, Qt::LeftButton);
        });
        about.FormShow();
        QCOMPARE(prompt.shown.size(), 1);
        const QString report = prompt.shown.first();
        QVERIFY2(report.startsWith(QStringLiteral("Résultat du test d'intégrité")), qPrintable(report));
        // The anomaly names the ticket by the number the recorder returned and by its day.
        QVERIFY2(report.contains(QStringLiteral("ANOMALIE : Ticket n°%1 du 12/12/2026").arg(t.number)),
                 qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("montant enregistré 5.00, trouvé 0.50")));
    }

    void helpShowsTheResellerAndStartsRemoteSupport_data() {
        QTest::addColumn<QByteArray>("about"); // bytes of about.txt; empty: no file
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("installed");
        QTest::newRow("the reseller's text in UTF-8")
            << QByteArray("Bistro Systèmes\r\n01 23 45 67 89") << "Bistro Systèmes" << true;
        // These bytes are not UTF-8. The row expects them read in the Windows code page, showing
        // "Caisses François".
        QTest::newRow("the reseller's text of an older till (Windows code page)")
            << QByteArray("Caisses Fran\xe7ois\r\n04 00 00 00 00") << "Caisses François" << true;
        QTest::newRow("no about.txt: the built-in text, and no remote-support program")
            << QByteArray() << "n'a pas encore indiqué ses coordonnées" << false;
    }
    void helpShowsTheResellerAndStartsRemoteSupport() {
        QFETCH(QByteArray, about);
        QFETCH(QString, shown);
        QFETCH(bool, installed);
        // Each row starts without about.txt, so a file written by an earlier row cannot show.
        QFile::remove(ctx->dataFile(QStringLiteral("about.txt")));
        if (!about.isEmpty()) {
            QFile f(ctx->dataFile(QStringLiteral("about.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(about);
        }
        if (installed) fakeProgram(programs, QStringLiteral("telemaintenance"));
        TillScreens till(*ctx);
        qortest::ScriptedPrompt prompt;
        till.main().show();
        bool opened = false;
        whenModal<Taidefmx>([&](Taidefmx* help) {
            opened = true;
            QVERIFY2(help->Memo1->toPlainText().contains(shown), qPrintable(help->Memo1->toPlainText()));
            QTest::mouseClick(help->btntelemaintenance, Qt::LeftButton);
            QVERIFY(help->isVisible()); // the help stays up
            QTest::mouseClick(help->btnclose, Qt::LeftButton);
        });
        // Help asks no PIN, even with users switched on.
        ctx->utilisateurok = true;
        QTest::mouseClick(till.main().findChild<QPushButton*>(QStringLiteral("mainmenu6")), Qt::LeftButton);
        QVERIFY(opened);
        if (installed) {
            // With no arguments, the trace is just "started".
            QTRY_COMPARE(trace(programs, QStringLiteral("telemaintenance")), QStringLiteral("started"));
            QVERIFY(prompt.shown.isEmpty());
        } else {
            QCOMPARE(prompt.shown.size(), 1);
            // Without the program, one message names it, and the help had still opened.
            QVERIFY(prompt.shown.first().contains(QStringLiteral("« telemaintenance » est introuvable")));
        }
    }
};

QOR_DB_TEST_MAIN(TestInfoHelp)
#include "tst_infohelp.moc"
