// What order entry and the room screen print by touch, on the demo bistro and the real
// CUPS PDF queue: "Prod" sends the kitchen its lines once, the provisional bill goes
// through its preview, the split-bill label is chosen, and a double touch on the room
// screen's date label picks up a tablet order.
#include "TillScreens.h"
#include "checkout/ui/PayOperation.h"
#include "checkout/ui/Tpaiementform.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "order/SplitBillLabels.h"
#include "order/ui/Tapercuticketfmx.h"
#include "order/ui/Tchoixlibellefichefmx.h"
#include "order/ui/Tsaisiefmx.h"
#include "printing/PrintEngine.h"
#include "printing/Rig.h"
#include "printing/TabletOrder.h"
#include "printing/TicketText.h"
#include "rooms/ui/Tmainform.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

using namespace qor;

namespace {

// Maps a printer name to the till's port naming: its index in the system printer list, zero-padded
// to two digits, so the third installed printer gives "USB02"; a name that is not installed gives
// "TXT".
QString usb(const QString& printer) {
    const int i = int(QPrinterInfo::availablePrinterNames().indexOf(printer));
    return i < 0 ? QStringLiteral("TXT") : QStringLiteral("USB%1").arg(i, 2, 10, QChar(u'0'));
}

// Runs action once on the modal window of type T as soon as it is up.
template <class T> void whenModal(std::function<void(T*)> action) {
    // The timer has no parent and deletes itself with deleteLater after its one run. It must be
    // armed before the click that opens the window, because a modal window holds that click until
    // it closes; the 20 ms polling then runs inside the window's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // Only a visible active modal window of type T triggers the action; while some other modal
        // window is on top, the timer keeps polling.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Stopping before the action keeps it to a single run even if the action spins an
            // event loop of its own, for example a click that closes the window.
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// The texts of the PDF queue's files for jobs whose title holds `kind` and whose text
// holds `marker`, once every job sent before a marker ticket has been written.
QStringList printed(TillContext& ctx, const QString& kind, const QString& marker) {
    // The counter and the process id make each marker name unique, both within a run and between
    // runs that share the same PDF queue.
    static int n = 0;
    const QString name = QStringLiteral("otmark%1x%2").arg(QCoreApplication::applicationPid()).arg(++n);
    // The marker ticket holds nothing but its own name, which rig::waitPdfs then looks for among
    // the queue's files.
    TicketWriter w;
    w << name;
    w.save(ctx.dataFile(name + QStringLiteral(".txt")));
    imprimewindows(ctx, ctx.dataFile(name + QStringLiteral(".txt")), QStringLiteral("TICKET"));
    rig::waitPdfs(name, 1);
    QStringList out;
    // Filtering on `marker` drops other tests' jobs and older runs' jobs of the same kind; callers
    // pass their unique table name as the marker.
    for (const QString& f : rig::pdfFiles(kind)) {
        const QString text = rig::pdfText(f);
        if (text.contains(marker)) out << text;
    }
    return out;
}

// A till on a fresh demo database, order entry open on a table of its own name.
struct Fixture {
    // Fields are built in declaration order, so ctx exists before Fixture's constructor loads the
    // demo context into it and before the screen that is built on it.
    TillContext ctx;
    OpenOrder table;
    Screens screens;
    std::unique_ptr<Tsaisiefmx> screen;
    qortest::ScriptedKeypad keypad;
    qortest::ScriptedPrompt prompt;

    explicit Fixture(const QString& tableName, const std::function<void(TillContext&)>& settings = {}) {
        qortest::loadDemoContext(ctx);
        ctx.utilisateurok = false;
        // The ticket printer and all three production printers point at the same PDF queue, one
        // copy each, so every ticket the screen prints ends up as a PDF that printed() can read.
        ctx.imprimanteticket = usb(QStringLiteral("qor-pdf"));
        ctx.taillepolice80 = 9;
        for (PrinterSetting* s : {&ctx.impprod1, &ctx.impprod2, &ctx.impprod3})
            *s = usb(QStringLiteral("qor-pdf"));
        ctx.nbprod1 = ctx.nbprod2 = ctx.nbprod3 = 1;
        // The callback runs after these defaults and before the order entry screen is built, so a
        // test can override any of them in time for FormShow.
        if (settings) settings(ctx);
        // Room 1, table 3 is the same for every Fixture; only the table name differs between
        // tests, and printed() matches tickets on that name.
        table.nosalle = 1;
        table.notable = 3;
        table.nomsalle = QStringLiteral("\rSalle");
        table.nomtable = tableName;
        screen = std::make_unique<Tsaisiefmx>(ctx, screens);
        screen->FormShow(table);
        screen->show();
    }
    QPushButton* button(const QString& name) { return screen->findChild<QPushButton*>(name); }
    // Returns to the family list through imagefamille0, opens the given family, then clicks the
    // first article button whose designation property matches. If no button matches, the test
    // fails with the designation as its message.
    void touch(const QString& family, const QString& designation) {
        button(QStringLiteral("imagefamille0"))->click();
        button(family)->click();
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->objectName().startsWith(u"btna") && b->property("designation").toString() == designation) {
                b->click();
                return;
            }
        QFAIL(qPrintable(designation));
    }
    // The designation is passed as a bound parameter, while the column name is pasted into the SQL
    // text.
    QString state(const QString& designation, const QString& column) {
        return ctx.db
            ->scalar(QStringLiteral("select %1 from SAISIES where DESARTICLE_SAISIE = ?").arg(column),
                     {designation})
            .toString();
    }
};

} // namespace

// m_run prefixes every table name with the process id, so tickets left in the PDF queue by earlier
// runs never match this run's markers.
class TestOrderTickets : public QObject {
    Q_OBJECT
    QString m_run = QStringLiteral("ot%1").arg(QCoreApplication::applicationPid());

  private slots:
    // Stops the whole test case before any test runs if the qor-pdf queue is absent, since every
    // ticket check reads its files.
    void initTestCase() {
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("qor-pdf")),
                 "the CUPS test printers are missing: run scripts/start-cups.sh (make test does)");
    }

    void prodSendsEachLineOnceAndKeepsWhatFailed() {
        const QString table = m_run + QStringLiteral("prod");
        Fixture f(table);
        // Two touches on the same article, then one dessert: the kitchen ticket is expected to
        // show them as one line with quantity 2.
        f.touch(QStringLiteral("btnf3"), QStringLiteral("Steak frites"));
        f.touch(QStringLiteral("btnf3"), QStringLiteral("Steak frites"));
        f.touch(QStringLiteral("btnf4"), QStringLiteral("Crème brûlée"));
        // The dessert printer is not there: the kitchen gets its ticket all the same.
        f.ctx.impprod2 = QStringLiteral("USB99");
        QTest::mouseClick(f.button(QStringLiteral("imageprod")), Qt::LeftButton);
        // A single prompt for the missing PROD2 printer: the kitchen printer that worked raises
        // none.
        QCOMPARE(f.prompt.shown.size(), 1);
        QVERIFY2(f.prompt.shown[0].contains(u"PROD2") && f.prompt.shown[0].contains(u"USB99") &&
                     f.prompt.shown[0].contains(u"restent en attente"),
                 qPrintable(f.prompt.shown[0]));
        // The sent steak lines read 3 while the dessert that failed to print still reads 1, so
        // only the dessert is still waiting for the next "Prod".
        QCOMPARE(f.state(QStringLiteral("Steak frites"), QStringLiteral("SA_KITCHEN")), QStringLiteral("3"));
        QCOMPARE(f.state(QStringLiteral("Crème brûlée"), QStringLiteral("SA_KITCHEN")), QStringLiteral("1"));
        // The button stays enabled while a line still waits for its printer.
        QVERIFY(f.button(QStringLiteral("imageprod"))->isEnabled());

        // The printer is back: a second touch prints the dessert alone.
        f.ctx.impprod2 = usb(QStringLiteral("qor-pdf"));
        QTest::mouseClick(f.button(QStringLiteral("imageprod")), Qt::LeftButton);
        // Still one prompt: the second touch printed without any message.
        QCOMPARE(f.prompt.shown.size(), 1);
        // A third touch finds nothing waiting.
        QTest::mouseClick(f.button(QStringLiteral("imageprod")), Qt::LeftButton);
        // Two kitchen tickets in all: the steaks from the first touch and the dessert from the
        // second; the third touch printed nothing.
        const QStringList tickets = printed(f.ctx, QStringLiteral("cuisine"), table);
        QCOMPARE(tickets.size(), 2);
        QCOMPARE(tickets.filter(QStringLiteral("2 Steak frites")).size(), 1);
        QCOMPARE(tickets.filter(QStringLiteral("Crème brûlée")).size(), 1);
        // The header still matches "Salle - " even though nomsalle starts with a carriage return.
        QVERIFY(tickets[0].contains(QStringLiteral("Salle - ") + table));
    }

    void cloakroomTicketOnExpressPayment() {
        const QString table = m_run + QStringLiteral("vest");
        // These settings go through the callback so they are in place before the screen is built,
        // which decides from them whether the "Prod" button is shown.
        Fixture f(table, [](TillContext& c) {
            c.margevestiaire1 = QStringLiteral("000");
            c.margevestiaire2 = QStringLiteral("600");
            c.encaissedirect = 0;
        });
        f.ctx.nomsociete = table; // the cloakroom ticket names the house, not the table
        Tpaiementform payment(f.ctx, nullptr, f.screen.get());
        // Routes the screen's pay button through payOrder on a real payment form, so cashing and
        // the cloakroom ticket run as they would on the till.
        f.screens.pay = [&](const PayRequest& r) { return payOrder(f.ctx, payment, r); };
        // Seeds the cloakroom counter at 41; the checks at the end read this same file back.
        QFile counter(f.ctx.dataFile(QStringLiteral("num-vestiaire.txt")));
        QVERIFY(counter.open(QIODevice::WriteOnly));
        counter.write("41\r\n");
        counter.close();
        QVERIFY(!f.button(QStringLiteral("imageprod"))->isVisible());
        f.touch(QStringLiteral("btnf3"), QStringLiteral("Steak frites"));

        // The cloakroom printer is not there: nothing is cashed, the coat stays on the order.
        f.ctx.impprod1 = QStringLiteral("USB99");
        QTest::mouseClick(f.button(QStringLiteral("btnpaiement")), Qt::LeftButton);
        QCOMPARE(f.prompt.shown.size(), 1);
        QVERIFY2(f.prompt.shown[0].contains(u"vestiaire") &&
                     f.prompt.shown[0].contains(u"Rien n'a été encaissé"),
                 qPrintable(f.prompt.shown[0]));
        // No HISTORIQUE row means the payment was not recorded while the cloakroom ticket failed.
        QCOMPARE(f.ctx.db->scalar(QStringLiteral("select count(*) from HISTORIQUE")).toInt(), 0);
        QCOMPARE(f.state(QStringLiteral("Steak frites"), QStringLiteral("SA_KITCHEN")), QStringLiteral("1"));

        f.ctx.impprod1 = usb(QStringLiteral("qor-pdf"));
        QTest::mouseClick(f.button(QStringLiteral("btnpaiement")), Qt::LeftButton);
        // One HISTORIQUE row once the cloakroom printer is back.
        QCOMPARE(f.ctx.db->scalar(QStringLiteral("select count(*) from HISTORIQUE")).toInt(), 1);
        const QStringList tickets = printed(f.ctx, QStringLiteral("vestiaire"), table);
        QCOMPARE(tickets.filter(QStringLiteral("42")).size(), 1); // 41 was skipped by the failed print
        QVERIFY(counter.open(QIODevice::ReadOnly));
        // The counter ends at 43: the failed print used 41 and the successful one printed 42.
        QCOMPARE(counter.readLine().trimmed(), QByteArray("43"));
    }

    void provisionalBillThroughItsPreview() {
        // A fixed clock makes the preview's date line predictable; the clock is reset at the end
        // of the test.
        Clock::set(QDateTime(QDate(2026, 12, 11), QTime(20, 15)));
        const QString table = m_run + QStringLiteral("bill");
        Fixture f(table);
        f.touch(QStringLiteral("btnf3"), QStringLiteral("Steak frites"));
        f.touch(QStringLiteral("btnf3"), QStringLiteral("Steak frites"));

        // Closed without printing: nothing printed, the lines stay unbilled.
        QString shown;
        // Armed before the click below, because the preview is modal and the click does not return
        // until the preview closes.
        whenModal<Tapercuticketfmx>([&](Tapercuticketfmx* p) {
            shown = p->memo->toPlainText();
            QTest::mouseClick(p->btnferme, Qt::LeftButton);
        });
        QTest::mouseClick(f.button(QStringLiteral("btnimprime")), Qt::LeftButton);
        // The preview keeps the exact spacing, with two spaces before PROVISOIRE.
        QVERIFY2(shown.contains(QStringLiteral("      *** DOCUMENT  PROVISOIRE ***")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Le 11/12/2026 - 20:15")));
        QVERIFY(shown.contains(QStringLiteral("Salle - ") + table));
        // Two Steak frites total 35.00, so each costs 17.50 in the demo catalogue.
        QVERIFY(shown.contains(QStringLiteral("Net à payer TTC : 35.00€")));
        QVERIFY(!shown.contains(QStringLiteral("&b")));
        // An unprinted preview leaves SA_LOCK empty, so the lines can still be changed.
        QVERIFY(f.state(QStringLiteral("Steak frites"), QStringLiteral("SA_LOCK")).isEmpty());

        whenModal<Tapercuticketfmx>(
            [](Tapercuticketfmx* p) { QTest::mouseClick(p->btnimprime, Qt::LeftButton); });
        QTest::mouseClick(f.button(QStringLiteral("btnimprime")), Qt::LeftButton);
        // Printing from the preview sets SA_LOCK to 1 on the billed lines.
        QCOMPARE(f.state(QStringLiteral("Steak frites"), QStringLiteral("SA_LOCK")), QStringLiteral("1"));
        const QStringList bills = printed(f.ctx, QStringLiteral("impression_ticket"), table);
        QCOMPARE(bills.size(), 1);
        // Either spacing is accepted in the text read back from the PDF.
        QVERIFY(bills[0].contains(QStringLiteral("DOCUMENT PROVISOIRE")) ||
                bills[0].contains(QStringLiteral("DOCUMENT  PROVISOIRE")));
        QVERIFY(bills[0].contains(QStringLiteral("Steak frites")));
        Clock::set({});
    }

    // The label of a split bill, asked on the touch list when the file offers several.
    void splitBillLabel() {
        // Needs no order entry screen: the label question runs on its own context and a chooser
        // with no parent.
        TillContext ctx;
        qortest::loadDemoContext(ctx);
        qortest::ScriptedPrompt prompt;
        Tchoixlibellefichefmx chooser(ctx, nullptr);
        const auto touchList = [&chooser](const QStringList& labels) { return chooser.choose(labels); };

        // No file: the built-in label, with a warning, and no question.
        QCOMPARE(SplitBillLabels::ask(ctx.DefaultAliasPath, touchList), SplitBillLabels::builtIn());
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(prompt.shown[0].contains(u"libelleFiche.txt"));

        QFile f(ctx.dataFile(QStringLiteral("libelleFiche.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two labels followed by a blank line; the list check below expects two entries, so the
        // blank line is not offered.
        f.write("Couvert\r\nConvive\r\n\r\n");
        f.close();
        whenModal<Tchoixlibellefichefmx>([](Tchoixlibellefichefmx* c) {
            QCOMPARE(c->ListBox1->count(), 2);
            // The first label is preselected; the test moves to the second one and confirms with
            // Image1.
            QCOMPARE(c->ListBox1->currentItem()->text(), QStringLiteral("Couvert"));
            c->ListBox1->setCurrentRow(1);
            QTest::mouseClick(c->Image1, Qt::LeftButton);
        });
        QCOMPARE(SplitBillLabels::ask(ctx.DefaultAliasPath, touchList), QStringLiteral("Convive"));
        // current() returns the label chosen by the last ask.
        QCOMPARE(SplitBillLabels::current(), QStringLiteral("Convive"));
        // Still the single warning from the first call: a file that exists raises no new one.
        QCOMPARE(prompt.shown.size(), 1);

        // The list closed without its OK: the first label.
        whenModal<Tchoixlibellefichefmx>([](Tchoixlibellefichefmx* c) {
            c->ListBox1->setCurrentRow(1);
            // Rejecting the list ignores the selected row and falls back to the first label.
            c->reject();
        });
        QCOMPARE(SplitBillLabels::ask(ctx.DefaultAliasPath, touchList), QStringLiteral("Couvert"));
    }

    void doubleTouchOnTheDatePicksUpATabletOrder() {
        TillContext ctx;
        qortest::loadDemoContext(ctx);
        ctx.utilisateurok = false;
        ctx.imprimanteticket = usb(QStringLiteral("qor-pdf"));
        ctx.impprod1 = usb(QStringLiteral("qor-pdf"));
        ctx.nbprod1 = 1;
        ctx.nbtablette = 0; // the timer does not poll: only the double touch does
        qortest::ScriptedPrompt prompt;
        const QString table = m_run + QStringLiteral("tab");
        // Stores a tablet order for room "Terrasse" with one line parsed from the given text; the
        // table name doubles as the ticket marker.
        TabletOrder::write(*ctx.db, QStringLiteral("Terrasse"), table, 2,
                           {TabletLine::parse(QStringLiteral("2 Moules @1"))}, Clock::now());
        TillScreens till(ctx);
        till.main().show();
        auto* date = till.main().findChild<QLabel*>(QStringLiteral("lbldate"));
        // The double touch picks up the waiting order at once, since nbtablette is 0.
        QTest::mouseDClick(date, Qt::LeftButton);
        // The date label turns #ff0000 while the pickup runs; QTRY_VERIFY below waits for the
        // style to clear.
        QVERIFY(date->styleSheet().contains(u"#ff0000"));
        // The picked-up line reads 3, the same value that sent kitchen lines read in the "Prod"
        // test.
        QCOMPARE(
            ctx.db->scalar(QStringLiteral("select SA_KITCHEN from SAISIES where SA_TABLENAME = ?"), {table})
                .toInt(),
            3);
        QTRY_VERIFY(date->styleSheet().isEmpty());
        const QStringList tickets = printed(ctx, QStringLiteral("cuisine"), table);
        QCOMPARE(tickets.size(), 1);
        // The kitchen ticket's header uses the tablet's room name instead of a room from the plan.
        QVERIFY(tickets[0].contains(QStringLiteral("Terrasse - ") + table));
        QVERIFY(prompt.shown.isEmpty());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication sets the C locale from the environment on Unix; resetting LC_NUMERIC keeps a
    // point as the decimal separator, as in "35.00".
    std::setlocale(LC_NUMERIC, "C");
    TestOrderTickets t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_ordertickets.moc"
