// The end of the day by touch: the closing screen on a real serial ticket printer and
// the real PDF converter (provisional report, confirmation, definitive report, the
// month closed with it, the reprint and the A4 copy), and the cash movements list
// with its dialog and keypad, down to the report's cash section.
#include "TillScreens.h"
#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "closing/ui/Tclotureform.h"
#include "closing/ui/Teditcashform.h"
#include "closing/ui/Tlistecashform.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "printing/PdfConverter.h"
#include "printing/Rig.h"
#include "support/OrderLines.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>

using namespace qor;

namespace {

// Runs action once on the modal window of type T as soon as it is up.
template <class T> void whenModal(std::function<void(T*)> action) {
    // The timer is started before the caller makes the blocking call that opens the dialog, and
    // its 20 ms polling runs inside that dialog's own event loop. It has no parent and deletes
    // itself once it has fired.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // qobject_cast gives null when the active modal window is of another type. An outer
        // whenModal for the list therefore waits while a nested dialog of another type is on top.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // The timer is stopped before the action runs because the action may open a nested
            // modal loop. A timer still running there would fire again and run the action a second
            // time.
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// Clicking a disabled button does nothing without any error. The enabled check turns that into a
// failure that names the widget by its objectName.
void touch(QWidget* w) {
    QVERIFY(w);
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

// Receives the files the screens ask the desktop to open.
class OpenedFiles : public QObject {
    Q_OBJECT
  public:
    // Holds the local paths in the order the screens asked to open them. init empties it before
    // each test.
    QStringList files;
  public slots:
    // toLocalFile turns the file URL back into a path, so tests can compare it with paths built by
    // ctx.dataFile.
    void open(const QUrl& url) { files << url.toLocalFile(); }
};

class TestClosingScreens : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One serial device serves the whole test case and lives in the temporary directory. Its
    // socat() buffer holds what the screens printed.
    std::unique_ptr<rig::SerialDevice> m_printer;
    // The context is reloaded from the demo data in each init, and its devices and database are
    // released in cleanup.
    TillContext ctx;
    OpenedFiles opened;
    const QDate day{2026, 3, 14};

    // Writes an order of 2 units at price, pays it with payment type 1 for twice the price, then
    // records its ticket. For price 2.5 the payment is "5.00" and the total 5.0, which is the day
    // total the closing screen shows.
    void sell(const QString& order, const QDate& d, double price) {
        ctx.db->write([&] {
            qortest::writeOrder(*ctx.db, order, {{QStringLiteral("Café <noir>"), 2, price}});
            Payments(*ctx.db, order).add(1, QString::number(2 * price, 'f', 2));
        });
        TicketRequest r;
        r.order = order;
        r.total = 2 * price;
        r.couvert = 2;
        // Giving the recorder the same day end as the screens puts the ticket on the business day
        // the screens expect.
        r.heurefinjour = ctx.heurefinjour;
        // Noon is far from the 04:00 day end, so the ticket falls on d itself.
        TicketRecorder(*ctx.db).record(r, QDateTime(d, QTime(12, 0)));
    }
    // Counts closing rows of one kind. The tests read kind 1 as day closings and kind 2 as month
    // closings.
    int closings(int kind) {
        return ctx.db->scalar(QStringLiteral("select count(*) from T_CLOSE_DATA where CD_NOC = ?"), {kind})
            .toInt();
    }
    // Returns the cash movements of date d as (value, label) pairs, in the order they were
    // inserted.
    QList<std::pair<double, QString>> movements(const QDate& d) {
        QList<std::pair<double, QString>> list;
        for (const QSqlRecord& r : ctx.db->select(
                 QStringLiteral("select CA_VALUE, CA_INFO from T_CASH where CA_DATE = ? order by CA_AUTOINC"),
                 {d}))
            list.append({r.value(0).toDouble(), r.value(1).toString()});
        return list;
    }

  private slots:
    // Runs once for the case. The URL handler sends every file URL that QDesktopServices is asked
    // to open to opened.open instead of a viewer.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_printer = std::make_unique<rig::SerialDevice>(m_dir.path(), QStringLiteral("printer"));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    }
    // ports.ini maps COM1 to the rig device's path, so imprimanteticket COM1 reaches it. COM9 has
    // no entry.
    void init() {
        qortest::loadDemoContext(ctx);
        QFile ini(ctx.dataFile(QStringLiteral("ports.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("COM1=" + m_printer->path().toUtf8() + "\n");
        ini.close();
        ctx.imprimanteticket = QStringLiteral("COM1");
        ctx.heurefinjour = QStringLiteral("04:00:00");
        ctx.couvertsOk = true;
        // Clearing the buffer keeps an earlier test's output from satisfying this test's QTRY
        // checks.
        m_printer->socat().clear();
        opened.files.clear();
        // The February sale of 2 × 4.00 gives February a ticket, so closing the 14th also closes
        // February. It also leaves 8.00 in cash before the day.
        sell(QStringLiteral("260210120000"), QDate(2026, 2, 10), 4);
        sell(QStringLiteral("260314120000"), day, 2.5);
        // 23:30 on the 14th is still that business day, and it is the time the closed state later
        // shows.
        Clock::set(QDateTime(day, QTime(23, 30)));
    }
    void cleanup() {
        // Waits for conversions started by the test before the database and devices are released
        // and the next init loads a fresh context.
        PdfConverter::instance().waitForDone(rig::patienceMs);
        Clock::set({});
        ctx.devices.reset();
        ctx.db.reset();
    }

    // The manager first declines, then closes; the day is closed once, the month
    // before with it, the definitive report printed and archived, then reprinted.
    void theDayIsClosedByTouchAndReprinted() {
        Tclotureform screen(ctx, nullptr);
        screen.setDay(day);
        screen.show();
        QVERIFY(screen.LabelEtat->text().startsWith(u"Journée ouverte"));
        QVERIFY(screen.LabelEtat->text().contains(u"1 ticket(s), total de la journée : 5.00 €"));
        QVERIFY(screen.apercu->toPlainText().contains(u"BROUILLARD DE CLOTURE"));
        // No archive exists before the closing, so the A4 button starts disabled.
        QVERIFY(!screen.btna4->isEnabled());

        qortest::ScriptedPrompt prompt;
        // The first answer declines the confirmation.
        prompt.answers = {false};
        touch(screen.btnz);
        QCOMPARE(prompt.asked,
                 QStringList{QStringLiteral("Etes-vous sûr de vouloir cloturer\rcette journée ?\r")});
        // Declining still prints the provisional report, yet records no closing.
        QTRY_VERIFY(m_printer->socat().received().contains("BROUILLARD DE CLOTURE"));
        QCOMPARE(closings(1), 0);
        QVERIFY(!screen.closed());

        prompt.answers = {true};
        touch(screen.btnz);
        // One day closing for the 14th and one month closing, for February.
        QCOMPARE(closings(1), 1);
        QCOMPARE(closings(2), 1);
        QVERIFY2(prompt.shown.contains(QStringLiteral(
                     "La journée du 14/03/2026 est clôturée.\rClôture mensuelle : février 2026.")),
                 qPrintable(prompt.shown.join(u'|')));
        // QTRY is used because the printed output may arrive after the click returns.
        QTRY_VERIFY(m_printer->socat().received().contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        QVERIFY(screen.closed());
        QVERIFY(screen.LabelEtat->text().startsWith(u"Journée clôturée le 14/03/2026 à 23:30."));
        QVERIFY(screen.apercu->toPlainText().contains(u"DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        QCOMPARE(screen.btnz->text(), QStringLiteral("Réimprimer le Z"));

        // The archive is read only once every pending conversion has finished.
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        const QString archives = ctx.dataFile(QStringLiteral("ARCHIVES/"));
        // The article label with angle brackets must reach the PDF text as typed. The A4 button
        // opens 260314-z.pdf, not this file.
        QVERIFY(rig::pdfText(archives + QStringLiteral("ZC-2026-03-14.pdf")).contains(u"Café <noir>"));
        // The month archive is named after February's last day, 28/02/2026.
        QVERIFY(rig::pdfText(archives + QStringLiteral("260228-m.pdf")).contains(u"Statistiques globales"));
        touch(screen.btna4);
        QCOMPARE(opened.files, QStringList{archives + QStringLiteral("260314-z.pdf")});

        // The reprint, the next day: no question, no new closing, a new A4 copy beside the first.
        Clock::set(QDateTime(day.addDays(1), QTime(22, 0)));
        m_printer->socat().clear();
        prompt.asked.clear();
        touch(screen.btnz);
        QVERIFY(prompt.asked.isEmpty());
        QTRY_VERIFY(m_printer->socat().received().contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        QCOMPARE(closings(1), 1);
        QCOMPARE(closings(2), 1);
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        touch(screen.btna4);
        // A second A4 copy gets the _2 suffix rather than replacing the first.
        QCOMPARE(opened.files.last(), archives + QStringLiteral("260314-z_2.pdf"));

        // The day before is empty: nothing to close.
        touch(screen.btnjourprec);
        QCOMPARE(screen.day(), day.addDays(-1));
        QVERIFY(!screen.btnz->isEnabled());
        QVERIFY(screen.LabelEtat->text().contains(u"0 ticket(s)"));
    }

    // A printer or a converter that fails after the closing: told in French, the closing
    // stands, and the reprint from the same screen prints and archives it.
    void aFailedReportIsToldAndMadeAgain_data() {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QByteArray>("converter");
        QTest::addColumn<QString>("told");
        // COM9 has no line in ports.ini, so the ticket printer cannot be reached.
        QTest::newRow("printer missing")
            << "COM9" << QByteArray()
            << "La journée du 14/03/2026 est clôturée, mais son rapport n'a pas pu "
               "être imprimé";
        // QOR_PDF_CONVERTER points to a path that does not exist, so the PDF archive cannot be
        // made.
        QTest::newRow("converter missing")
            << "COM1" << QByteArray("/nulle/part/convertisseur")
            << "La journée du 14/03/2026 est clôturée, mais son archive PDF n'a pas pu être faite";
    }
    void aFailedReportIsToldAndMadeAgain() {
        QFETCH(QString, printer);
        QFETCH(QByteArray, converter);
        QFETCH(QString, told);
        ctx.imprimanteticket = printer;
        // The variable is set only for the converter row. It is unset later so other tests use the
        // default converter.
        if (!converter.isEmpty()) qputenv("QOR_PDF_CONVERTER", converter);
        Tclotureform screen(ctx, nullptr);
        screen.setDay(day);
        screen.show();
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        touch(screen.btnz);
        // The converter failure is only known once conversion ends, so the test waits before
        // looking at the messages.
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        QCOMPARE(closings(1), 1);
        // Only the start of the message is matched, since it can go on after that prefix.
        QTRY_VERIFY2(std::any_of(prompt.shown.begin(), prompt.shown.end(),
                                 [&](const QString& m) { return m.startsWith(told); }),
                     qPrintable(prompt.shown.join(u'|')));
        // With no archive, the A4 button shows a message and opens nothing.
        if (!converter.isEmpty()) {
            touch(screen.btna4);
            QVERIFY(opened.files.isEmpty());
            QVERIFY(prompt.shown.last().startsWith(
                u"La copie A4 du rapport du 14/03/2026 n'est pas dans les archives"));
        }

        ctx.imprimanteticket = QStringLiteral("COM1");
        // The devices are reset along with the printer name, so the reprint does not reuse what
        // was set up for the failing run.
        ctx.devices.reset();
        qunsetenv("QOR_PDF_CONVERTER");
        m_printer->socat().clear();
        touch(screen.btnz);
        QTRY_VERIFY(m_printer->socat().received().contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        touch(screen.btna4);
        // In both rows nothing was opened before this point, so exactly one file is expected.
        QCOMPARE(opened.files.size(), 1);
        QVERIFY(rig::pdfText(opened.files.first()).contains(u"DOCUMENT DE CLOTURE DEFINITIF"));
        // The reprint adds no second closing.
        QCOMPARE(closings(1), 1);
    }

    // The dialog: what the keypad and the label give, and what it refuses.
    void aMovementByTouch_data() {
        // Each entry answers one keypad opening, and nullopt closes the keypad without validating.
        QTest::addColumn<QList<std::optional<QString>>>("keys"); // one keypad per entry
        QTest::addColumn<QString>("label");                      // typed on the keyboard
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<double>>("recorded");
        using Keys = QList<std::optional<QString>>;
        // The sign starts negative, so "20" records -20 and a typed "-20" records +20.
        QTest::newRow("20 without touching the sign is cash taken out")
            << Keys{QStringLiteral("20")} << "Banque" << QStringList{} << QList<double>{-20};
        QTest::newRow("the sign switched to + is cash put in")
            << Keys{QStringLiteral("-20")} << "Fond de caisse" << QStringList{} << QList<double>{20};
        QTest::newRow("an apostrophe is kept")
            << Keys{QStringLiteral("5.5")} << "Pain d'hier" << QStringList{} << QList<double>{-5.5};
        // "Vingt et un caractere" has 21 characters. Only 20 go in, which is why rows are compared
        // with label.left(20).
        QTest::newRow("a 21st character cannot be typed")
            << Keys{QStringLiteral("1")} << "Vingt et un caractere" << QStringList{} << QList<double>{-1};
        QTest::newRow("no amount: refused, nothing recorded")
            << Keys{} << "Banque" << QStringList{QStringLiteral("Vous devez saisir un montant")}
            << QList<double>{};
        QTest::newRow("a keypad closed without validating changes nothing")
            << Keys{std::nullopt} << "Banque" << QStringList{QStringLiteral("Vous devez saisir un montant")}
            << QList<double>{};
        QTest::newRow("no label: refused, nothing recorded")
            << Keys{QStringLiteral("20")} << "" << QStringList{QStringLiteral("Vous devez saisir un libellé")}
            << QList<double>{};
    }
    void aMovementByTouch() {
        QFETCH(QList<std::optional<QString>>, keys);
        QFETCH(QString, label);
        QFETCH(QStringList, messages);
        QFETCH(QList<double>, recorded);
        qortest::ScriptedPrompt prompt;
        qortest::ScriptedKeypad keypad;
        keypad.typed = keys;
        // The list is built before the clock moves to 00:45.
        Tlistecashform list(ctx, nullptr);
        // 00:45 on the 15th belongs to the business day of the 14th (the day ends at 04:00).
        Clock::set(QDateTime(day.addDays(1), QTime(0, 45)));
        // businessDate returns a pair whose first member is the business date.
        const QDate business = TicketRecorder::businessDate(Clock::now(), ctx.heurefinjour).first;
        QCOMPARE(business, day);
        bool stayedOpen = false;
        // The outer watcher is armed before run() blocks. The inner one is armed before btnajouter
        // is touched, so it catches the edit dialog.
        whenModal<Tlistecashform>([&](Tlistecashform* l) {
            whenModal<Teditcashform>([&](Teditcashform* d) {
                // Each touch opens the keypad once and takes the next scripted answer.
                for (int i = 0; i < keys.size(); ++i)
                    touch(d->btnclavier);
                QTest::keyClicks(d->editlibelle, label);
                touch(d->btnvalider);
                // A dialog still visible after validating means it refused the input. It is then
                // closed with its own btnfermer.
                stayedOpen = d->isVisible();
                if (stayedOpen) touch(d->findChild<QPushButton*>(QStringLiteral("btnfermer")));
                // The list is closed on a later turn of the event loop, after the edit dialog's
                // modal loop has ended.
                QTimer::singleShot(0, l,
                                   [l] { touch(l->findChild<QPushButton*>(QStringLiteral("btnfermer"))); });
            });
            touch(l->btnajouter);
        });
        list.run(business);
        QVERIFY(!list.isVisible());
        QCOMPARE(prompt.shown, messages);
        QCOMPARE(stayedOpen, !messages.isEmpty());
        QCOMPARE(keypad.asked.size(), keys.size());
        for (const KeypadRequest& r : keypad.asked) {
            // The title has a leading space, the amount is limited to 7 characters, and the sign
            // key is shown and starts negative.
            QCOMPARE(r.title, QStringLiteral(" Prix TTC"));
            QCOMPARE(r.lgmax, 7);
            QVERIFY(r.signVisible && r.negative);
        }
        // The movement is stored under the business day of the 14th, even though the clock reads
        // the 15th.
        const auto rows = movements(day);
        QCOMPARE(int(rows.size()), int(recorded.size()));
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).first, recorded.at(i));
            QCOMPARE(rows.at(i).second, label.left(20));
        }
        QCOMPARE(list.grid->rowCount(), int(recorded.size()));
        // The grid's first cell shows the amount as formatted by moneyText.
        if (!recorded.isEmpty()) QCOMPARE(list.grid->item(0, 0)->text(), moneyText(recorded.first()));
    }

    // Movements through the Screens entry, then the closing screen's report shows them in
    // its cash section; a closed day takes no more movements.
    void movementsReachTheReportsCashSection() {
        TillScreens till(ctx);
        qortest::ScriptedPrompt prompt;
        qortest::ScriptedKeypad keypad;
        // "-50" records +50 and "20" records -20, so the total is 30.00.
        keypad.typed = {QStringLiteral("-50"), QStringLiteral("20")};
        const QStringList labels = {QStringLiteral("Fond de caisse"), QStringLiteral("Banque")};
        int step = 0;
        std::function<void()> next;
        // Each round adds one movement and then re-arms for the list once the edit dialog has
        // closed. When step reaches the number of labels, the list is closed.
        next = [&] {
            whenModal<Tlistecashform>([&](Tlistecashform* l) {
                if (step == int(labels.size())) {
                    touch(l->findChild<QPushButton*>(QStringLiteral("btnfermer")));
                    return;
                }
                whenModal<Teditcashform>([&](Teditcashform* d) {
                    touch(d->btnclavier);
                    // Clearing first makes the label exactly the typed text, whatever the field
                    // holds.
                    d->editlibelle->clear();
                    QTest::keyClicks(d->editlibelle, labels.at(step++));
                    touch(d->btnvalider);
                    next();
                });
                touch(l->btnajouter);
            });
        };
        next();
        // This call blocks until the scripted rounds close the list.
        till.screens().cashMovements(day);
        QCOMPARE(movements(day),
                 (QList<std::pair<double, QString>>{{50, labels.at(0)}, {-20, labels.at(1)}}));
        QCOMPARE(till.cashMovements().LabelTotal->text(), QStringLiteral("Total des mouvements : 30.00 €"));

        // The first opening is rejected at once. Only its report preview is read afterwards.
        whenModal<Tclotureform>([](Tclotureform* z) { z->reject(); });
        till.screens().closing(day);
        QCOMPARE(till.closing().day(), day);
        const QString report = till.closing().apercu->toPlainText();
        for (const char* row : {"Solde de caisse précédent", "Recettes en espèces", "Apports en espèces",
                                "Retraits en espèces", "Solde de caisse théorique"})
            QVERIFY2(report.contains(QString::fromUtf8(row)), row);
        // 8.00 in cash before the day, 5.00 taken, 50.00 put in, 20.00 taken out.
        for (const char* amount : {"8.00", "5.00", "50.00", "-20.00", "43.00"})
            QVERIFY2(report.contains(QString::fromLatin1(amount)), amount);

        // The second opening answers yes and closes the day.
        prompt.answers = {true};
        whenModal<Tclotureform>([&](Tclotureform* z) {
            touch(z->btnz);
            QVERIFY(z->closed());
            touch(z->findChild<QPushButton*>(QStringLiteral("btnfermer")));
        });
        till.screens().closing(day);
        QCOMPARE(closings(1), 1);
        // Only the tail of the row label after its accented letter is matched, together with the
        // 50.00 put in.
        QTRY_VERIFY(m_printer->socat().received().contains("ces :50.00"));
        whenModal<Tlistecashform>([&](Tlistecashform* l) {
            // A closed day takes no more movements, so the add button is disabled.
            QVERIFY(!l->btnajouter->isEnabled());
            touch(l->findChild<QPushButton*>(QStringLiteral("btnfermer")));
        });
        till.screens().cashMovements(day);
    }
};

QOR_DB_TEST_MAIN(TestClosingScreens)
#include "tst_closingscreens.moc"
