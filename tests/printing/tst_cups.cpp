// Installed printers through a real CUPS server: the raw queue qor-raw (its device is a
// socket that socat listens on) and the PDF queue qor-pdf, whose files pdftotext reads.
// scripts/start-cups.sh (started by make test) creates both.
#include "Rig.h"
#include "core/DbError.h"
#include "core/TillContext.h"
#include "printing/CashDrawer.h"
#include "printing/Cups.h"
#include "printing/Devices.h"
#include "printing/PrintEngine.h"
#include "printing/TicketText.h"

#include <QApplication>
#include <QImage>
#include <QPrinterInfo>
#include <QTcpServer>

using namespace qor;

namespace {

QString simplified(QString s) {
    return s.replace(QChar(0xA0), u' ').simplified();
}

// The non-empty lines of a page text, blanks simplified.
QStringList pageLines(const QString& text) {
    // A line holding only blanks or pdftotext's form feed simplifies to empty and is dropped. Kept
    // lines are stored in their simplified form, so tests compare words and not column positions.
    QStringList out;
    for (const QString& l : text.split(u'\n'))
        if (!simplified(l).isEmpty()) out << simplified(l);
    return out;
}

// The rows (at 30 dots per inch) where runs of black wider than a few letters begin:
// white-on-black lines, one band per group of consecutive reverse lines.
QList<int> blackBands(const QString& pdf) {
    // The temporary folder is removed when the function returns, and the rendered image goes with
    // it.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // pdftoppm renders only the first page, in grey at 30 dots per inch, to prefix + ".pgm". If
    // the command fails the result is an empty list, so a caller's band count fails instead of
    // reading a missing image.
    if (rig::run(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("30"),
                  QStringLiteral("-singlefile"), pdf, prefix}) != 0)
        return {};
    // An unreadable image has height 0, so the loop below does not run and no bands are found.
    const QImage page(prefix + QStringLiteral(".pgm"));
    QList<int> bands;
    bool inBand = false;
    // Each row is scanned for its longest run of consecutive dark pixels (grey below 64). Text
    // strokes give short runs, while a white-on-black line gives one long run.
    for (int y = 0; y < page.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = qGray(page.pixel(x, y)) < 64 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // 12 pixels at 30 dots per inch are 0.4 inch, wider than a few letters. A row is recorded
        // only when the row above was not dark, so consecutive reverse lines merge into one band,
        // reported by its first row.
        const bool band = longest >= 12;
        if (band && !inBand) bands << y;
        inBand = band;
    }
    return bands;
}

} // namespace

// Each test case sends through the real CUPS queues. Names carry m_tag so that this process's
// files and queues are not confused with those of another run.
class TestCups : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // For process id 4321 this is "q4321". It prefixes every ticket file name, and rig::pdfFiles
    // later finds this run's PDFs by it.
    QString m_tag = QStringLiteral("q%1").arg(QCoreApplication::applicationPid());
    // Names of the three extra raw queues that initTestCase creates, each suffixed with m_tag.
    QString m_star, m_stopped, m_rejecting;
    // Created only after old jobs on qor-raw are cancelled in initTestCase. Its socat output
    // collects bytes sent to qor-raw and to every queue that addQueue points at the same port.
    std::unique_ptr<rig::RawListener> m_raw;

    // Turns a queue name into the till's "USBnn" setting, where nn is the queue's index in the
    // installed list, padded to two digits. Index 3 gives "USB03", and a queue that is not
    // installed gives "TXT". The index depends on the current list, so it is looked up on each
    // call.
    static QString usb(const QString& printer) {
        const int i = int(QPrinterInfo::availablePrinterNames().indexOf(printer));
        return i < 0 ? QStringLiteral("TXT") : QStringLiteral("USB%1").arg(i, 2, 10, QChar(u'0'));
    }
    // Writes the lines with TicketWriter into the temporary folder. The tag in the name reaches
    // the PDF file name, so the output can be found afterwards.
    QString ticketFile(const QString& name, const QStringList& lines) {
        TicketWriter w;
        w.add(lines);
        const QString path = m_dir.filePath(m_tag + name + QStringLiteral(".txt"));
        w.save(path);
        return path;
    }
    // Every drawn destination (ticket and three production printers) goes to the PDF queue with
    // one copy each. The data folder path ends in '/' as it is stored in the context. The
    // cloakroom offset "1100" is the one cloakroomTicketTwiceOnOnePage measures against.
    std::unique_ptr<TillContext> till() {
        auto ctx = std::make_unique<TillContext>();
        ctx->DefaultAliasPath = m_dir.path() + u'/';
        ctx->taillepolice80 = 9;
        ctx->margegauche80 = 10;
        ctx->imprimanteticket = usb(QStringLiteral("qor-pdf"));
        ctx->impprod1 = ctx->impprod2 = ctx->impprod3 = usb(QStringLiteral("qor-pdf"));
        ctx->nbprod1 = ctx->nbprod2 = ctx->nbprod3 = 1;
        ctx->margevestiaire1 = QStringLiteral("000");
        ctx->margevestiaire2 = QStringLiteral("1100");
        return ctx;
    }
    // Prints a marker ticket and waits for it: the PDF queue handles jobs in order, so
    // every job sent before has been written (or was never sent) once it is there.
    void drain(TillContext& ctx) {
        // Static, so marker names stay distinct across every call in the process.
        static int n = 0;
        const QString name = QStringLiteral("marker%1").arg(++n);
        imprimewindows(ctx, ticketFile(name, {name}), QStringLiteral("TICKET"));
        // A failing QCOMPARE inside this void helper returns only from drain. The test is already
        // marked failed, but the caller carries on.
        QCOMPARE(rig::waitPdfs(m_tag + name, 1).size(), 1);
    }
    // Each added queue is a raw queue whose device is the socket RawListener listens on. -E
    // enables it and makes it accept jobs, so any bytes that get through land in m_raw's output.
    void addQueue(const QString& name) {
        QCOMPARE(rig::run(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                           QStringLiteral("socket://127.0.0.1:%1").arg(rig::RawListener::port()),
                           QStringLiteral("-m"), QStringLiteral("raw")}),
                 0);
    }

  private slots:
    void initTestCase() {
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        QVERIFY2(printers.contains(QStringLiteral("qor-raw")) && printers.contains(QStringLiteral("qor-pdf")),
                 "the CUPS test printers are missing: run scripts/start-cups.sh (make test does)");
        // The Star queue's name must begin with "Star" to reach the one-byte drawer branch.
        m_star = QStringLiteral("Star-%1").arg(m_tag);
        m_stopped = QStringLiteral("stopped-%1").arg(m_tag);
        m_rejecting = QStringLiteral("rejecting-%1").arg(m_tag);
        for (const QString& q : {m_star, m_stopped, m_rejecting})
            addQueue(q);
        // cupsdisable leaves the queue stopped and cupsreject makes it refuse new jobs; the two
        // refusal kinds are checked separately in refusedPrinters.
        QCOMPARE(rig::run(QStringLiteral("cupsdisable"), {m_stopped}), 0);
        QCOMPARE(rig::run(QStringLiteral("cupsreject"), {m_rejecting}), 0);
        // Waits until the last queue added is in the list QPrinterInfo returns, because usb() and
        // the code under test look printers up there.
        QVERIFY(rig::waitFor([&] { return QPrinterInfo::availablePrinterNames().contains(m_rejecting); }));
        // A job an interrupted run left on the raw queue would reach this run's listener.
        rig::run(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("qor-raw")});
        m_raw = std::make_unique<rig::RawListener>();
        // Removes PDFs left with this tag, so waitPdfs counts only this run's jobs.
        rig::removePdfs(m_tag);
    }
    void cleanupTestCase() {
        // Cancels leftover jobs before deleting each queue.
        for (const QString& q : {m_star, m_stopped, m_rejecting}) {
            rig::run(QStringLiteral("cancel"), {QStringLiteral("-a"), q});
            rig::run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), q});
        }
        m_raw.reset();
        rig::removePdfs(m_tag);
    }
    // Reading and dropping what socat holds makes each test compare only the bytes it caused.
    void init() { m_raw->socat().clear(); }

    void rawBytesArriveUnchanged() {
        // The bytes include ESC @, a NUL, 0xFF and CR LF, which a text filter or a C-string copy
        // would change or cut. The NUL is appended on its own, because a literal would end at it.
        const QByteArray bytes = QByteArray("\x1b@", 2) + QByteArray(1, '\0') + "\xff\r\nfin";
        imprimebrut(bytes, QStringLiteral("qor-raw on socket://127.0.0.1"));
        // waitBytes returns everything received after a quiet spell, so extra bytes after the
        // expected ones also fail the comparison.
        QCOMPARE(m_raw->socat().waitBytes(bytes.size()), bytes);
    }

    void drawerThroughARawPrinter_data() {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QByteArray>("received");
        // An empty printer stands for the per-run Star queue, which the test fills in with m_star.
        QTest::newRow("a printer whose name begins with Star receives the single byte 1C")
            << QString() << QByteArray(1, '\x1c');
        // The length 7 is given explicitly because the sequence contains a NUL byte.
        QTest::newRow("any other printer receives ESC @ ESC p 0 50 150")
            << "qor-raw" << QByteArray("\x1b\x40\x1b\x70\x00\x32\x96", 7);
    }
    void drawerThroughARawPrinter() {
        QFETCH(QString, printer);
        QFETCH(QByteArray, received);
        if (printer.isEmpty()) printer = m_star;
        auto ctx = till();
        // The drawer setting is "USB" padded with blanks to eight characters, then the queue name,
        // for example "USB     qor-raw".
        ctx->tiroir = QStringLiteral("USB     ") + printer;
        QVERIFY(ouvretiroir(*ctx, false));
        QCOMPARE(m_raw->socat().waitBytes(received.size()), received);
    }

    void refusedPrinters_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("message");
        // Each row gives only a fragment the error text must contain. The messages come from the
        // code under test, partly in French.
        QTest::newRow("a raw printer name that is not installed") << "raw"
                                                                  << "nope-qor"
                                                                  << "Printer name does not exists.";
        QTest::newRow("a stopped queue refuses raw bytes") << "raw"
                                                           << "stopped"
                                                           << "arrêtée";
        QTest::newRow("a queue that rejects jobs refuses raw bytes") << "raw"
                                                                     << "rejecting"
                                                                     << "refuse";
        QTest::newRow("a stopped queue refuses a drawn ticket") << "drawn"
                                                                << "stopped"
                                                                << "arrêtée";
        // "USB99" is past the installed list, so the message is expected to list the installed
        // queues, qor-pdf among them.
        QTest::newRow("a printer index past the list names the printers installed") << "drawn"
                                                                                    << "USB99"
                                                                                    << "qor-pdf";
    }
    void refusedPrinters() {
        QFETCH(QString, how);
        QFETCH(QString, printer);
        QFETCH(QString, message);
        // The data rows use short words because the per-run queue names exist only once
        // initTestCase has run.
        if (printer == u"stopped") printer = m_stopped;
        if (printer == u"rejecting") printer = m_rejecting;
        auto ctx = till();
        // "USB…" settings pass through unchanged, while a plain queue name is turned into its
        // index form; "nope-qor" becomes "TXT".
        ctx->imprimanteticket = printer.startsWith(u"USB") ? printer : usb(printer);
        QString text;
        // text stays empty when nothing is thrown, so the contains checks below fail in that case
        // too.
        try {
            if (how == u"raw")
                imprimebrut("x", printer);
            else
                imprimesurticket(*ctx, ticketFile(QStringLiteral("refused"), {QStringLiteral("Ticket")}));
        } catch (const UserError& e) {
            text = e.text();
        }
        QVERIFY2(text.contains(message), qPrintable(text));
        // Every refusal must also tell the user what to do next.
        QVERIFY2(text.contains(u"Vérifiez") || text.contains(u"Corrigez"), qPrintable(text));
    }

    void aHungPrintServerGivesUpWithAMessage_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the list of installed printers") << "list";
        QTest::newRow("a drawn receipt") << "drawn";
        QTest::newRow("raw bytes for the drawer") << "raw";
        QTest::newRow("a cloakroom ticket on the default printer") << "cloakroom";
    }
    void aHungPrintServerGivesUpWithAMessage() {
        QFETCH(QString, how);
        auto ctx = till();
        // USB00 is the first installed queue. Setting impprod1 to TXT keeps the cloakroom row off
        // the production printers.
        ctx->imprimanteticket = QStringLiteral("USB00");
        ctx->impprod1 = QStringLiteral("TXT");
        // A print server that takes the connection and never answers.
        QTcpServer hung;
        // Listens on a port the system picks. Connections are queued but never read or answered.
        QVERIFY(hung.listen(QHostAddress::LocalHost));
        // CUPS_SERVER makes the CUPS client library in this process talk to the silent server
        // instead of the real one.
        qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(hung.serverPort()).toUtf8());
        QString text;
        try {
            if (how == u"list")
                Cups::printers();
            else if (how == u"drawn")
                imprimesurticket(*ctx, ticketFile(QStringLiteral("hung"), {QStringLiteral("Ticket")}));
            else if (how == u"raw")
                imprimebrut("x", QStringLiteral("qor-raw"));
            else
                imprimevestiaire(*ctx, ticketFile(QStringLiteral("hungvest"), {QStringLiteral("1 Sac")}),
                                 QStringLiteral("VEST1"));
        } catch (const UserError& e) {
            text = e.text();
        }
        // Unset before any check, so that a failing check cannot leave later tests pointing at the
        // silent server.
        qunsetenv("CUPS_SERVER");
        QVERIFY2(text.contains(QStringLiteral("ne répond pas")) && text.contains(u"Vérifiez"),
                 qPrintable(text));
        // The server was asked, and the till went on while the question still waits.
        QVERIFY(hung.waitForNewConnection(rig::patienceMs));
        // The call that reached the server is still waiting in the background while the till has
        // already shown its message; the count shows exactly one such call.
        QCOMPARE(Cups::unanswered(), 1);
        // Until then, the next print is refused at once.
        try {
            // While that call waits, any new request fails at once with "still not responding"
            // instead of starting a second wait.
            Cups::printers();
            QFAIL("a print server still silent was asked again");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("ne répond toujours pas")), qPrintable(e.text()));
        }
        // Once the server drops the connection, the waiting call ends and printing works again.
        while (QTcpSocket* s = hung.nextPendingConnection())
            s->abort();
        hung.close();
        QVERIFY(rig::waitFor([] { return Cups::unanswered() == 0; }));
        // With CUPS_SERVER unset, this request goes to the real server again.
        QVERIFY(Cups::printers().contains(QStringLiteral("qor-pdf")));
    }

    void drawnTicket() {
        auto ctx = till();
        const QStringList lines{QStringLiteral("LE BISTROT"), QStringLiteral("1 Café crème      2,50"),
                                QStringLiteral("TOTAL 2,50 €&b"), QStringLiteral("Merci &b à bientôt")};
        imprimesurticket(*ctx, ticketFile(QStringLiteral("drawn"), lines));
        const QStringList pages = rig::waitPdfs(m_tag + QStringLiteral("drawn"), 1);
        QCOMPARE(pages.size(), 1);
        // A trailing "&b" is dropped from the printed line, while one in the middle of a line
        // prints as is; runs of blanks are compared simplified.
        QCOMPARE(pageLines(pages.first()),
                 (QStringList{QStringLiteral("LE BISTROT"), QStringLiteral("1 Café crème 2,50"),
                              QStringLiteral("TOTAL 2,50 €"), QStringLiteral("Merci &b à bientôt")}));
    }

    void productionCopies_data() {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("jobs");
        QTest::newRow("three copies are three separate tickets") << "PROD2"
                                                                 << "pdf" << 3 << 3;
        // Zero copies and a TXT or serial setting must produce no PDF job, which only the drain
        // below makes certain.
        QTest::newRow("no copy prints nothing") << "PROD1"
                                                << "pdf" << 0 << 0;
        QTest::newRow("one copy on the third printer") << "PROD3"
                                                       << "pdf" << 1 << 1;
        QTest::newRow("a TXT production printer prints nothing") << "PROD1"
                                                                 << "TXT" << 1 << 0;
        QTest::newRow("a serial production printer is not drawn") << "PROD2"
                                                                  << "COM1" << 1 << 0;
    }
    void productionCopies() {
        QFETCH(QString, destination);
        QFETCH(QString, setting);
        QFETCH(int, copies);
        QFETCH(int, jobs);
        auto ctx = till();
        // "pdf" stands for the PDF queue's index setting; other values are passed to the till as
        // they are.
        const QString value = setting == u"pdf" ? usb(QStringLiteral("qor-pdf")) : setting;
        ctx->impprod1 = ctx->impprod2 = ctx->impprod3 = value;
        ctx->nbprod1 = ctx->nbprod2 = ctx->nbprod3 = quint8(copies);
        // Each data row gets its own file name from a hash of its tag, kept under 100000 (0 when
        // there is no tag). This stops jobs of one row from being counted in another.
        const QString name =
            QStringLiteral("copies%1")
                .arg(QTest::currentDataTag() ? qHash(QString::fromUtf8(QTest::currentDataTag())) % 100000
                                             : 0);
        imprime(*ctx, ticketFile(name, {QStringLiteral("2 Steak frites"), QStringLiteral("Table 4&b")}),
                destination);
        // Without the drain, rows expecting zero jobs would pass at once and rows expecting
        // several could be counted early.
        drain(*ctx);
        const QStringList files = rig::pdfFiles(m_tag + name);
        QCOMPARE(files.size(), jobs);
        for (const QString& f : files)
            QCOMPARE(pageLines(rig::pdfText(f)),
                     (QStringList{QStringLiteral("2 Steak frites"), QStringLiteral("Table 4")}));
    }

    void cloakroomTicketTwiceOnOnePage() {
        auto ctx = till();
        const QChar nb(0xA0);
        const QStringList lines{QStringLiteral("LE BISTROT"), nb + QStringLiteral(" TICKET   "),
                                nb + QStringLiteral("   ") + nb + QStringLiteral("7") + nb +
                                    QStringLiteral("   ") + nb,
                                QStringLiteral("11/12/26  20:15  "), QStringLiteral("1 Manteau")};
        imprimevestiaire(*ctx, ticketFile(QStringLiteral("vest"), lines), QStringLiteral("VEST1"));
        const QStringList pages = rig::waitPdfs(m_tag + QStringLiteral("vest"), 1);
        QCOMPARE(pages.size(), 1);
        // pdftotext ends each page with a form feed, so at most one form feed means a single page.
        QVERIFY2(!pages.first().contains(u'\f') || pages.first().count(u'\f') == 1,
                 "the ticket spans one page");
        QStringList half;
        for (const QString& l : lines)
            half << simplified(l);
        // The whole ticket appears twice on the page, each copy with the same simplified lines.
        QCOMPARE(pageLines(pages.first()), half + half);
        // The TICKET and number lines print white on black in each half: 1100 printer dots
        // at 203 per inch are 162 rows at 30 per inch.
        const QList<int> bands = blackBands(rig::pdfFiles(m_tag + QStringLiteral("vest")).first());
        QCOMPARE(bands.size(), 2);
        // 1100 / 203 is about 5.42 inches, times 30 is about 162.5 rows. The first band must lie
        // above row 162 and the second at or below it, one in each half.
        QVERIFY2(bands[0] < 162 && bands[1] >= 162,
                 qPrintable(QStringLiteral("%1 %2").arg(bands[0]).arg(bands[1])));
    }

    void cloakroomOnTheSelectedPrinter() {
        // Without an installed first production printer, the cloakroom ticket goes to the
        // printer the last drawn print selected.
        auto ctx = till();
        // This drawn print selects the PDF queue, which the cloakroom ticket then uses.
        imprimesurticket(*ctx, ticketFile(QStringLiteral("select"), {QStringLiteral("Choix")}));
        ctx->impprod1 = QStringLiteral("TXT");
        imprimevestiaire(*ctx, ticketFile(QStringLiteral("vestsel"), {QStringLiteral("1 Parapluie")}),
                         QStringLiteral("VEST1"));
        QCOMPARE(rig::waitPdfs(m_tag + QStringLiteral("vestsel"), 1).size(), 1);
        // A bad offset is a clear message, not a crash.
        ctx->margevestiaire2 = QStringLiteral("4x0");
        try {
            imprimevestiaire(*ctx, ticketFile(QStringLiteral("vestbad"), {QStringLiteral("1 Sac")}),
                             QStringLiteral("VEST1"));
            QFAIL("a non-numeric cloakroom offset printed");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("CO_CLOAKROOMMARGIN")) &&
                         e.text().contains(QStringLiteral("4x0")),
                     qPrintable(e.text()));
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestCups t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_cups.moc"
