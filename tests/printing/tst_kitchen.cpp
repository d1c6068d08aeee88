// Production and cloakroom tickets and the tablet orders, on a real database (SQLite,
// then PostgreSQL) and the real CUPS PDF queue, whose files pdftotext reads back; a
// stopped queue stands for a printer that fails.
#include "Rig.h"
#include "core/DbError.h"
#include "core/OpenOrder.h"
#include "core/TillContext.h"
#include "order/CurrentArticle.h"
#include "order/LineOperations.h"
#include "order/OrderStore.h"
#include "printing/CloakroomCounter.h"
#include "printing/DocumentFile.h"
#include "printing/KitchenSend.h"
#include "printing/PrintEngine.h"
#include "printing/TabletOrder.h"
#include "printing/TicketText.h"
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>

using namespace qor;

namespace {

// Same mapping as in the CUPS tests: the index of the installed queue as "USBnn", or "TXT" when
// the queue is absent.
QString usb(const QString& printer) {
    const int i = int(QPrinterInfo::availablePrinterNames().indexOf(printer));
    return i < 0 ? QStringLiteral("TXT") : QStringLiteral("USB%1").arg(i, 2, 10, QChar(u'0'));
}

// A ticket that reached the PDF queue: its destination (from the job title) and text.
struct Printed {
    // "PROD1" to "PROD3", read from the PDF file name, or "VEST1" when the name has no PROD.
    QString destination;
    QString text;
};

// One line of an order as order entry or a tablet leaves it.
struct KLine {
    QString label;
    // Each digit sets one printer flag; the value is turned into SA_PRINTPROD1..3 in writeOrder.
    int prod = 1; // printers as digits: 13 = printers 1 and 3, 0 = none
    // Written to SA_KITCHEN. In these tests 1 is a till line waiting, 3 is sent, and 2 is a tablet
    // line waiting for a poll.
    int kitchen = 1;
    // Written as SA_HIDE "1", a line deleted at the till.
    bool hidden = false;
};

} // namespace

// Works on the shared database through m_ctx, rebuilt for every test, and on the PDF queue.
// Tickets of different tests are told apart by unique table names that appear in their text.
class TestKitchen : public QObject {
    Q_OBJECT
    QString m_run = QStringLiteral("k%1").arg(QCoreApplication::applicationPid());
    QString m_stopped = QStringLiteral("stopped-") + m_run;
    QString m_rejecting = QStringLiteral("rejecting-") + m_run;
    // pdftotext runs once per file, because printed() is called many times and rescans every
    // kitchen and cloakroom PDF.
    QHash<QString, QString> m_texts; // pdf file -> text, read once
    QStringList m_seen;              // pdf files of this run, removed at the end
    // Counts the tables made by newTable; it sets the plan numbers (100 + n) and the order numbers
    // in writeOrder.
    int m_tables = 0;
    std::unique_ptr<TillContext> m_ctx;

    // A table name no other test or run uses: tickets are told apart by it. The table
    // is on the plan of both demo rooms, "Salle" and "Terrasse", as number 100 + n.
    QString newTable() {
        // With m_run "k77", the third table is "Tk77x3", inserted in rooms 1 and 2 as table 103.
        const QString name = QStringLiteral("T%1x%2").arg(m_run).arg(++m_tables);
        for (int room : {1, 2})
            m_ctx->db->exec(
                QStringLiteral("insert into T_TABLE (NOSALLE_SALLE, NOTABLE_SALLE, NOMTABLE_SALLE, "
                               "SA_VISIBLE, SA_OLD) values (?, ?, ?, 'X', '0')"),
                {room, 100 + m_tables, name});
        return name;
    }

    // Every job sent before has been written once a marker printed after it is there.
    void drain() {
        static int n = 0;
        // The marker name carries m_run, so rig::pdfFiles(name) matches only this marker's PDF.
        const QString name = QStringLiteral("%1marker%2").arg(m_run).arg(++n);
        TicketWriter w;
        w << name;
        const QString file = m_ctx->dataFile(name + QStringLiteral(".txt"));
        w.save(file);
        imprimewindows(*m_ctx, file, QStringLiteral("TICKET"));
        QCOMPARE(rig::waitPdfs(name, 1).size(), 1);
        // Marker PDFs are deleted at once; they are never added to m_seen.
        for (const QString& f : rig::pdfFiles(name))
            QFile::remove(f);
    }
    // The kitchen and cloakroom tickets of the queue whose text names `marker`.
    QList<Printed> printed(const QString& marker) {
        // Draining first ensures every job sent before this call has been written before the files
        // are scanned.
        drain();
        QList<Printed> out;
        // Scans all PDFs whose names contain "cuisine" or "vestiaire", including other runs'
        // files. It keeps only those whose text holds the marker, normally a table name unique to
        // one test.
        for (const QString& kind : {QStringLiteral("cuisine"), QStringLiteral("vestiaire")})
            for (const QString& f : rig::pdfFiles(kind)) {
                if (!m_texts.contains(f)) m_texts.insert(f, rig::pdfText(f));
                const QString text = m_texts.value(f);
                if (!text.contains(marker)) continue;
                if (!m_seen.contains(f)) m_seen << f;
                const QString name = QFileInfo(f).fileName();
                // The destination is the five characters from "PROD", so a name with "...PROD3..."
                // gives "PROD3"; a name without it counts as the cloakroom.
                const qsizetype at = name.indexOf(QStringLiteral("PROD"));
                out << Printed{at >= 0 ? name.mid(at, 5) : QStringLiteral("VEST1"), text};
            }
        return out;
    }
    // Sorted, so comparisons do not depend on print order. A non-empty item keeps only tickets
    // whose text contains it.
    static QStringList destinations(const QList<Printed>& tickets, const QString& item = {}) {
        QStringList d;
        for (const Printed& p : tickets)
            if (item.isEmpty() || p.text.contains(item)) d << p.destination;
        d.sort();
        return d;
    }

    // Writes order lines straight into SAISIES, bypassing order entry, with quantity 2 and price 1
    // on each line.
    OpenOrder writeOrder(const QString& table, const QList<KLine>& lines, const QString& number = {}) {
        OpenOrder o;
        o.nosalle = 1;
        o.nomsalle = QStringLiteral("\rSalle");
        o.notable = 3;
        o.nomtable = table;
        o.couvert = 4;
        // With no number given, it is "2612111200" plus m_tables modulo 100 in two digits; for
        // table 7 that gives "261211120007".
        o.nosaisie = number.isEmpty() ? QStringLiteral("2612111200%1").arg(m_tables % 100, 2, 10, QChar(u'0'))
                                      : number;
        int row = 0;
        for (const KLine& l : lines) {
            // Digits become printer flags: 13 sets printers 1 and 3, and 0 sets none.
            const QString p = QString::number(l.prod);
            m_ctx->db->exec(
                QStringLiteral(
                    "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                    "SA_ROOMNAME, SA_TABLENAME, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, "
                    "PRIXARTICLETTC_SAISIE, TOTALLIGNETTC_SAISIE, COUVERTS, SA_PRINTTICKET, "
                    "SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_KITCHEN, SA_HIDE) values (?, ?, 1, "
                    "3, 'Salle', ?, ?, 2, 1, 2, 4, '1', ?, ?, ?, ?, ?)"),
                {o.nosaisie, ++row, table, l.label, p.contains(u'1') ? 1 : 0, p.contains(u'2') ? 1 : 0,
                 p.contains(u'3') ? 1 : 0, l.kitchen, l.hidden ? "1" : "0"});
        }
        return o;
    }
    // A folder whose config.ini names the test database: qor9 started there uses it.
    QString tillFolder() {
        const QString dir = m_ctx->DefaultAliasPath + QStringLiteral("tills");
        if (!QDir().mkpath(dir)) return {};
        QFile ini(dir + QStringLiteral("/config.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return {};
        ini.write(qortest::lastTarget().toUtf8() + "\n");
        return dir;
    }
    // Production state and printers of a line: "3/100" is sent, printer 1 only.
    QString state(const QString& label) {
        // Reads the first row whose label matches, giving "kitchen/flag1flag2flag3"; a line
        // waiting for printers 1 and 2 reads "1/110".
        const Rows r =
            m_ctx->db->select(QStringLiteral("select SA_KITCHEN, SA_PRINTPROD1, SA_PRINTPROD2, "
                                             "SA_PRINTPROD3 from SAISIES where DESARTICLE_SAISIE = ?"),
                              {label});
        if (r.isEmpty()) return QStringLiteral("missing");
        return QStringLiteral("%1/%2%3%4")
            .arg(r[0].value(0).toInt())
            .arg(r[0].value(1).toInt())
            .arg(r[0].value(2).toInt())
            .arg(r[0].value(3).toInt());
    }

  private slots:
    void initTestCase() {
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        QVERIFY2(printers.contains(QStringLiteral("qor-pdf")),
                 "the CUPS test printers are missing: run scripts/start-cups.sh (make test does)");
        // Both extra queues print to /dev/null: one is then stopped and the other made to reject
        // jobs, standing for failing printers.
        QCOMPARE(rig::run(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), m_stopped, QStringLiteral("-E"), QStringLiteral("-v"),
                           QStringLiteral("file:///dev/null"), QStringLiteral("-m"), QStringLiteral("raw")}),
                 0);
        QCOMPARE(rig::run(QStringLiteral("cupsdisable"), {m_stopped}), 0);
        QCOMPARE(rig::run(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), m_rejecting, QStringLiteral("-E"), QStringLiteral("-v"),
                           QStringLiteral("file:///dev/null"), QStringLiteral("-m"), QStringLiteral("raw")}),
                 0);
        QCOMPARE(rig::run(QStringLiteral("cupsreject"), {m_rejecting}), 0);
        // Waits until both queues are listed, since usb() maps names through that list.
        QVERIFY(rig::waitFor([&] {
            const QStringList names = QPrinterInfo::availablePrinterNames();
            return names.contains(m_stopped) && names.contains(m_rejecting);
        }));
    }
    void cleanupTestCase() {
        rig::run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_stopped});
        rig::run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_rejecting});
        // Removes only the PDFs printed() matched for this run.
        for (const QString& f : std::as_const(m_seen))
            QFile::remove(f);
    }
    void init() {
        // Each test gets a fresh context loaded from the demo data.
        m_ctx = std::make_unique<TillContext>();
        qortest::loadDemoContext(*m_ctx);
        m_ctx->imprimanteticket = usb(QStringLiteral("qor-pdf"));
        for (PrinterSetting* s : {&m_ctx->impprod1, &m_ctx->impprod2, &m_ctx->impprod3})
            *s = usb(QStringLiteral("qor-pdf"));
        m_ctx->nbprod1 = m_ctx->nbprod2 = m_ctx->nbprod3 = 1;
        // Cleared so a till send gives production tickets; tests that want cloakroom tickets set
        // it to "000".
        m_ctx->margevestiaire1.clear();
        m_ctx->margevestiaire2 = QStringLiteral("600");
        m_ctx->taillepolice80 = 9;
    }
    void cleanup() { m_ctx.reset(); }

    void ticketTexts() {
        // The fixed date and time make the header line "- 11/12/26 - 19:05 -" comparable.
        const QDateTime at(QDate(2026, 12, 11), QTime(19, 5));
        // The expected layout is five blank lines, the date, room and table, covers, the lines, a
        // blank, two rules and a final no-break space. The room "\rSalle" prints as "Salle".
        QCOMPARE(KitchenSend::productionTicket({QStringLiteral("2 Steak")}, QStringLiteral("\rSalle"),
                                               QStringLiteral(" - T4"), 3, at),
                 QStringList({" ", " ", " ", " ", " ", "- 11/12/26 - 19:05 -", "Salle - T4", "Couvert(s) : 3",
                              "2 Steak", " ", "------------------------", "------------------------",
                              QString(QChar(0xA0))}));
        const QStringList cloak = KitchenSend::cloakroomTicket({QStringLiteral("1 Manteau")},
                                                               QStringLiteral("Bistrot\nParis"), 7, at);
        // Only the first line of the two-line heading "Bistrot\nParis" is printed. The number line
        // at index 2 is skipped here because cloakroomNumberLine checks it.
        QCOMPARE(cloak.mid(0, 2), QStringList({"Bistrot", QChar(0xA0) + QStringLiteral(" TICKET   ")}));
        QCOMPARE(cloak.mid(3), QStringList({"11/12/26  19:05  ", "1 Manteau"}));
    }

    void cloakroomNumberLine_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("line"); // "_" stands for U+00A0
        // Lines with up to four digits stay 11 characters wide; five digits give 10. Thousands are
        // split by a no-break space.
        QTest::newRow("one digit: three blanks each side") << 7 << "_   _7_   _";
        QTest::newRow("two digits") << 42 << "_  _42  _ _";
        QTest::newRow("three digits") << 123 << "_  _123_  _";
        QTest::newRow("four digits with the thousands separator") << 1234 << "_ 1_234_ _ ";
        QTest::newRow("five digits and more are printed too") << 12345 << "_ 12_345_ ";
    }
    void cloakroomNumberLine() {
        QFETCH(int, number);
        QFETCH(QString, line);
        // QFETCH gives a local copy, so replace() changes only this test's expected line.
        QCOMPARE(KitchenSend::cloakroomNumberLine(number), line.replace(u'_', QChar(0xA0)));
    }

    void cloakroomCounter_data() {
        QTest::addColumn<QByteArray>("content"); // "-" : no file
        QTest::addColumn<int>("taken");          // -1 : refused
        // Only the first line counts, trimmed; the rest of the file is ignored.
        QTest::newRow("the first line gives the number, blanks trimmed") << QByteArray(" 41 \r\nx\r\n") << 41;
        QTest::newRow("a missing counter is refused") << QByteArray("-") << -1;
        QTest::newRow("an empty counter is refused") << QByteArray("") << -1;
        QTest::newRow("a counter that is not a number is refused") << QByteArray("douze\r\n") << -1;
        QTest::newRow("five digits go on") << QByteArray("9999\r\n") << 9999;
        QTest::newRow("ten thousand and more go on") << QByteArray("123456\r\n") << 123456;
    }
    void cloakroomCounter() {
        QFETCH(QByteArray, content);
        QFETCH(int, taken);
        const QString path = m_ctx->dataFile(QStringLiteral("num-vestiaire.txt"));
        // "-" leaves the counter file absent.
        if (content != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        CloakroomCounter counter(path);
        if (taken < 0) {
            try {
                counter.take();
                QFAIL("a bad counter gave a number");
            } catch (const UserError& e) {
                QVERIFY2(e.text().contains(u"vestiaire") && e.text().contains(u"rien n'a été imprimé"),
                         qPrintable(e.text()));
            }
            return;
        }
        // Each take returns the stored number and writes the next one: 41 then 42, with 43 left in
        // the file.
        QCOMPARE(counter.take(), taken);
        QCOMPARE(counter.take(), taken + 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readLine().trimmed(), QByteArray::number(taken + 2));
    }

    // Three processes take 40 numbers each starting at 500: 120 numbers from 500 to 619, with 620
    // left. Any duplicate or lost number breaks the sorted comparison.
    void tillsSharingTheCounterNeverTakeTheSameNumber() {
        // Three tills take numbers from one counter file at once, each in its own process.
        const QString path = m_ctx->dataFile(QStringLiteral("num-vestiaire.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("500\r\n");
        f.close();
        std::vector<std::unique_ptr<QProcess>> tills;
        for (int i = 0; i < 3; ++i) {
            tills.push_back(std::make_unique<QProcess>());
            // QOR_BINARY_DIR is a build-time string that is joined to the literal path.
            tills.back()->start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_cloakroomcounter"),
                                {path, QStringLiteral("40")});
        }
        QList<int> numbers;
        for (auto& p : tills) {
            QVERIFY(p->waitForFinished(rig::patienceMs));
            // The process's error output becomes the failure message.
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            for (const QByteArray& n : p->readAllStandardOutput().split('\n'))
                if (!n.isEmpty()) numbers << n.toInt();
        }
        std::sort(numbers.begin(), numbers.end());
        QList<int> expected;
        for (int n = 500; n < 620; ++n)
            expected << n;
        QCOMPARE(numbers, expected);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readLine().trimmed(), QByteArray("620"));
    }

    void sendPrintsEachLineOnItsPrintersOnce() {
        // Printer 3 prints two copies, so Steak reaches PROD3 twice.
        m_ctx->nbprod3 = 2;
        const QString table = newTable();
        // Soupe goes to printer 1, Steak to 1 and 3, Biere to 2, and Pain to none. Annule is
        // hidden and Deja is already sent (kitchen 3), so neither should print.
        const OpenOrder o = writeOrder(
            table,
            {{"Soupe", 1}, {"Steak", 13}, {"Biere", 2}, {"Pain", 0}, {"Annule", 1, 1, true}, {"Deja", 1, 3}});
        const KitchenOutcome out = KitchenSend(*m_ctx).sendOrder(o);
        QVERIFY2(!out.failed(), qPrintable(out.message()));
        // Four waiting lines are handled: Soupe, Steak, Biere and Pain, which has no printer.
        QCOMPARE(out.lines, 4);
        const QList<Printed> tickets = printed(table);
        QCOMPARE(destinations(tickets), QStringList({"PROD1", "PROD2", "PROD3", "PROD3"}));
        // Lines are inserted with quantity 2, so tickets read "2 Steak".
        QCOMPARE(destinations(tickets, QStringLiteral("2 Steak")), QStringList({"PROD1", "PROD3", "PROD3"}));
        QCOMPARE(destinations(tickets, QStringLiteral("2 Soupe")), QStringList({"PROD1"}));
        QCOMPARE(destinations(tickets, QStringLiteral("Annule")), QStringList());
        QCOMPARE(destinations(tickets, QStringLiteral("Deja")), QStringList());
        QVERIFY(tickets[0].text.contains(QStringLiteral("Salle - ") + table));
        QVERIFY(tickets[0].text.contains(QStringLiteral("Couvert(s) : 4")));
        // Every handled line becomes sent (3), even Pain, which printed nowhere.
        for (const char* sent : {"Soupe", "Steak", "Biere", "Pain"})
            QCOMPARE(state(sent).left(1), QStringLiteral("3"));
        QCOMPARE(state("Annule").left(1), QStringLiteral("1"));

        // A second touch finds nothing waiting and prints nothing.
        const KitchenOutcome again = KitchenSend(*m_ctx).sendOrder(o);
        QCOMPARE(again.lines, 0);
        QCOMPARE(printed(table).size(), tickets.size());
    }

    void aLineWrittenDuringTheSendStaysWaiting() {
        // Another till adds a line while this one prints: only what was printed is sent.
        const QString table = newTable();
        // Via the clone, the hook writes a row on another connection, as a second till would.
        const OpenOrder o = writeOrder(table, {{"Avant", 1}});
        auto other = m_ctx->db->clone();
        KitchenSend send(*m_ctx);
        bool added = false;
        // The hook runs before each print with its destination. The flag makes the insert happen
        // only once.
        send.setBeforePrint([&](const QString&) {
            if (added) return;
            added = true;
            other->exec(
                QStringLiteral("insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                               "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, SA_PRINTPROD1, SA_PRINTPROD2, "
                               "SA_PRINTPROD3, SA_KITCHEN, SA_HIDE) values (?, 9, 1, 3, 'Pendant', 1, 1, 0, "
                               "0, 1, '0')"),
                {o.nosaisie});
        });
        QCOMPARE(send.sendOrder(o).lines, 1);
        // The line written during the send keeps its waiting state, so the next send, not this
        // one, prints it.
        QCOMPARE(state("Pendant"), QStringLiteral("1/100"));
        QCOMPARE(KitchenSend(*m_ctx).sendOrder(o).lines, 1);
        QCOMPARE(destinations(printed(table), QStringLiteral("Pendant")), QStringList({"PROD1"}));
        QCOMPARE(destinations(printed(table), QStringLiteral("Avant")), QStringList({"PROD1"}));
    }

    void aSendDuringASendPrintsNothingTwice() {
        // A second till (or a second touch) sends while the first one is printing.
        const QString table = newTable();
        const OpenOrder o = writeOrder(table, {{"Frites", 12}, {"Vin", 2}});
        TillContext second;
        second.db = m_ctx->db->clone();
        // Copies the settings part of the context so that the second till prints to the same
        // queues.
        static_cast<Settings&>(second) = static_cast<const Settings&>(*m_ctx);
        second.DefaultAliasPath = m_ctx->DefaultAliasPath;
        KitchenSend first(*m_ctx);
        KitchenOutcome inner;
        first.setBeforePrint([&](const QString& dest) {
            // Fires right before the first till prints to PROD1; the second till must find the
            // lines already taken.
            if (dest == u"PROD1") inner = KitchenSend(second).sendOrder(o);
        });
        const KitchenOutcome outer = first.sendOrder(o);
        QCOMPARE(outer.lines, 2);
        QCOMPARE(inner.lines, 0);
        QVERIFY(inner.printed.isEmpty());
        const QList<Printed> tickets = printed(table);
        // Each destination gets exactly one ticket even though two sends ran.
        QCOMPARE(destinations(tickets), QStringList({"PROD1", "PROD2"}));
    }

    void aFailedPrinterKeepsOnlyItsOwnLinesWaiting_data() {
        QTest::addColumn<QString>("queue");
        QTest::newRow("a stopped queue") << m_stopped;
        QTest::newRow("a queue that rejects jobs") << m_rejecting;
    }
    void aFailedPrinterKeepsOnlyItsOwnLinesWaiting() {
        QFETCH(QString, queue);
        const QString table = newTable();
        const OpenOrder o = writeOrder(table, {{"Salade", 1}, {"Plateau", 12}, {"Cafe", 2}});
        m_ctx->impprod2 = usb(queue);
        const KitchenOutcome out = KitchenSend(*m_ctx).sendOrder(o);
        QVERIFY(out.failed());
        // Only PROD1 printed; Salade is fully sent and counted in lines, while Plateau and Cafe
        // wait.
        QCOMPARE(out.printed, QStringList({"PROD1"}));
        const QString msg = out.message();
        QVERIFY2(msg.contains(u"PROD2") && msg.contains(queue) && msg.contains(u"restent en attente"),
                 qPrintable(msg));
        QCOMPARE(out.lines, 1);
        QCOMPARE(state("Salade"), QStringLiteral("3/100"));
        // Waiting again, with the printers the article gave it.
        QCOMPARE(state("Plateau"), QStringLiteral("1/110"));
        QCOMPARE(state("Cafe"), QStringLiteral("1/010"));

        // The printer is back: the next send prints the rest there, and nothing again on PROD1.
        m_ctx->impprod2 = usb(QStringLiteral("qor-pdf"));
        // Plateau and Cafe print on PROD2 in one ticket, and PROD1 does not repeat Plateau.
        const KitchenOutcome next = KitchenSend(*m_ctx).sendOrder(o);
        QVERIFY2(!next.failed(), qPrintable(next.message()));
        QCOMPARE(next.printed, QStringList({"PROD2"}));
        const QList<Printed> tickets = printed(table);
        QCOMPARE(destinations(tickets, QStringLiteral("Plateau")), QStringList({"PROD1", "PROD2"}));
        QCOMPARE(destinations(tickets, QStringLiteral("Salade")), QStringList({"PROD1"}));
        QCOMPARE(state("Plateau").left(1), QStringLiteral("3"));
    }

    void cancellationsGoWhereTheDishWasPrinted_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("cancelled"); // printers that got "ANNULÉ 2 Plateau"
        // "stop N" / "start N": printer N fails / works again; "send"; "delete": Plateau.
        QTest::newRow("deleted while printer 2 still owes it: cancelled where it printed")
            << "stop 2,send,delete,start 2,send" << QStringList({"PROD1"});
        QTest::newRow("deleted once printer 2 printed it too: cancelled on both")
            << "stop 2,send,start 2,send,delete,send" << QStringList({"PROD1", "PROD2"});
        QTest::newRow("a cancellation a printer missed goes to it alone when it is back")
            << "send,delete,stop 2,send,start 2,send,send" << QStringList({"PROD1", "PROD2"});
    }
    void cancellationsGoWhereTheDishWasPrinted() {
        QFETCH(QString, steps);
        QFETCH(QStringList, cancelled);
        const QString table = newTable();
        const OpenOrder o = writeOrder(table, {{"Salade", 1}, {"Plateau", 12}});
        // Steps run in order. stop/start handles only printers 1 and 2; a step ending in something
        // other than '1' switches printer 2.
        for (const QString& step : steps.split(u',')) {
            if (step.startsWith(u"stop") || step.startsWith(u"start")) {
                PrinterSetting& p = step.endsWith(u'1') ? m_ctx->impprod1 : m_ctx->impprod2;
                p = usb(step.startsWith(u"stop") ? m_stopped : QStringLiteral("qor-pdf"));
            } else if (step == u"send") {
                KitchenSend(*m_ctx).sendOrder(o);
            } else {
                // Supplies one yes answer to what deleteLine asks, so the deletion goes through.
                qortest::ScriptedPrompt prompt;
                prompt.answers = {true};
                // Finds the key of this order's Plateau line to delete.
                const qint64 key =
                    m_ctx->db
                        ->scalar(QStringLiteral("select CLEAUTO_SAISIE from SAISIES where "
                                                "DESARTICLE_SAISIE = 'Plateau' and SA_NOSAISIE = ?"),
                                 {o.nosaisie})
                        .toLongLong();
                QCOMPARE(LineOperations(*m_ctx->db, o).deleteLine(key), DeleteOutcome::Deleted);
            }
        }
        const QList<Printed> tickets = printed(table);
        QCOMPARE(destinations(tickets, QStringLiteral("ANNULÉ 2 Plateau")), cancelled);
        QStringList dish;
        for (const Printed& p : tickets)
            if (p.text.contains(u"2 Plateau") && !p.text.contains(u"ANNULÉ")) dish << p.destination;
        dish.sort();
        // The dish itself reached each printer at most once.
        QCOMPARE(dish.removeDuplicates(), 0);
    }

    void aDishTouchedAgainWhileAPrinterOwesItReachesEveryPrinter() {
        // Printer 2 failed on a dish printer 1 printed; the same dish touched again is a
        // new line, which printer 1 hears of too.
        const QString table = newTable();
        CurrentArticle a;
        a.selidarticle = QStringLiteral("77");
        a.selidfamille = QStringLiteral("1");
        a.seldesarticle = QStringLiteral("Plateau ") + table;
        a.selprixarticle = 10;
        a.seltvaarticle = QStringLiteral("2");
        a.selimparticle = QStringLiteral("1");
        a.selprod = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")};
        OpenOrder place;
        place.nosalle = 1;
        // The plan number 100 + m_tables matches the table newTable just added, so openOrder finds
        // it.
        place.notable = 100 + m_tables;
        place.nomsalle = QStringLiteral("\rSalle");
        place.nomtable = table;
        OrderStore store(*m_ctx);
        store.openOrder(place);
        store.enregistresaisie(a, QStringLiteral("+"), QStringLiteral("1"));
        m_ctx->impprod2 = usb(m_stopped);
        // The stopped PROD2 fails, while PROD1 has printed the first line.
        QVERIFY(KitchenSend(*m_ctx).sendOrder(store.order()).failed());
        // The same article added again becomes a second line and is not merged with the first.
        store.enregistresaisie(a, QStringLiteral("+"), QStringLiteral("1"));
        m_ctx->impprod2 = usb(QStringLiteral("qor-pdf"));
        const KitchenOutcome out = KitchenSend(*m_ctx).sendOrder(store.order());
        QVERIFY2(!out.failed(), qPrintable(out.message()));
        const QList<Printed> tickets = printed(table);
        QCOMPARE(destinations(tickets, QStringLiteral("1 Plateau")),
                 QStringList({"PROD1", "PROD1", "PROD2"}));
        // No ticket reads "2 Plateau", so the two lines were never merged into one quantity.
        QCOMPARE(destinations(tickets, QStringLiteral("2 Plateau")), QStringList());
    }

    void aDeletedDishTheKitchenHadIsCancelledOnce() {
        const QString table = newTable();
        // Sent, then deleted at the till: the line hidden with "~" and its hidden copy.
        // Deleted before it was sent: never cooked, nothing to cancel.
        const OpenOrder o =
            writeOrder(table, {{"~Tartare", 13, 3, true}, {"~Risotto", 1, 1, true}, {"Dessert", 2, 1}});
        // The hidden copy of ~Tartare, with quantity -2 and also marked sent, must not cause a
        // second cancellation.
        m_ctx->db->exec(
            QStringLiteral("insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                           "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, SA_PRINTPROD1, SA_PRINTPROD2, "
                           "SA_PRINTPROD3, SA_KITCHEN, SA_HIDE) values (?, 0, 1, 3, '~Tartare', -2, 1, 0, "
                           "1, 3, '1')"),
            {o.nosaisie});
        const KitchenOutcome out = KitchenSend(*m_ctx).sendOrder(o);
        QVERIFY2(!out.failed(), qPrintable(out.message()));
        // A second send prints nothing, so each cancellation goes out once.
        QCOMPARE(KitchenSend(*m_ctx).sendOrder(o).printed, QStringList());
        const QList<Printed> tickets = printed(table);
        QCOMPARE(destinations(tickets, QStringLiteral("ANNULÉ 2 Tartare")), QStringList({"PROD1", "PROD3"}));
        QCOMPARE(destinations(tickets, QStringLiteral("ANNULÉ -2")), QStringList());
        QCOMPARE(destinations(tickets, QStringLiteral("Risotto")), QStringList());
        QCOMPARE(destinations(tickets, QStringLiteral("2 Dessert")), QStringList({"PROD2"}));
        QVERIFY(tickets[0].text.contains(QStringLiteral("Salle - ") + table));
    }

    void anOfferedDishDeletedIsCancelledOnce() {
        // Sent, offered, then deleted at the till: the kitchen hears of the dish once,
        // never of its "¤" counter-line.
        const QString table = newTable();
        OpenOrder o = writeOrder(table, {{"Steak", 1}, {"Dessert", 2}});
        QVERIFY(!KitchenSend(*m_ctx).sendOrder(o).failed());
        const qint64 steak =
            m_ctx->db
                ->scalar(QStringLiteral("select CLEAUTO_SAISIE from SAISIES where DESARTICLE_SAISIE = "
                                        "'Steak' and SA_NOSAISIE = ?"),
                         {o.nosaisie})
                .toLongLong();
        qortest::ScriptedPrompt prompt;
        // Two yes answers, one for the offer and one for the deletion.
        prompt.answers = {true, true};
        LineOperations ops(*m_ctx->db, o);
        QVERIFY(ops.offer(steak));
        QCOMPARE(ops.deleteLine(steak), DeleteOutcome::Deleted);
        const KitchenOutcome out = KitchenSend(*m_ctx).sendOrder(o);
        QVERIFY2(!out.failed(), qPrintable(out.message()));
        QCOMPARE(out.printed, QStringList({"PROD1"}));
        const QList<Printed> tickets = printed(table);
        // Only one cancellation reaches the kitchen, on the printer that had the steak.
        QCOMPARE(destinations(tickets, QStringLiteral("ANNULÉ")), QStringList({"PROD1"}));
        QCOMPARE(destinations(tickets, QStringLiteral("ANNULÉ 2 Steak")), QStringList({"PROD1"}));
        QCOMPARE(destinations(tickets, QStringLiteral("¤")), QStringList());
    }

    void cloakroomTickets() {
        m_ctx->margevestiaire1 = QStringLiteral("000");
        const QString counter = m_ctx->dataFile(QStringLiteral("num-vestiaire.txt"));
        const QString table = newTable();
        // Manteau goes to printer 1; Pourboire has no printer.
        const OpenOrder o = writeOrder(table, {{"Manteau " + table, 1}, {"Pourboire", 0}});

        // No counter: nothing printed, nothing taken.
        try {
            KitchenSend(*m_ctx).sendOrder(o);
            QFAIL("a cloakroom ticket without its counter was sent");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(u"num-vestiaire.txt"), qPrintable(e.text()));
        }
        // The failed send left the line waiting.
        QCOMPARE(state("Manteau " + table).left(1), QStringLiteral("1"));

        QFile f(counter);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The counter starts at 9, so this send takes 9 and the next takes 10, leaving 11.
        f.write("9\r\n");
        f.close();
        KitchenOutcome out = KitchenSend(*m_ctx).sendOrder(o);
        QCOMPARE(out.cloakroomNumber, 9);
        QCOMPARE(out.printed, QStringList({"VEST1"}));
        OpenOrder next = o;
        // A second order number made from the first 11 characters plus "9".
        next.nosaisie = o.nosaisie.left(11) + QStringLiteral("9");
        writeOrder(table, {{"Parapluie " + table, 1}}, next.nosaisie);
        QCOMPARE(KitchenSend(*m_ctx).sendOrder(next).cloakroomNumber, 10);
        const QList<Printed> tickets = printed(table);
        QCOMPARE(tickets.size(), 2);
        for (const Printed& t : tickets) {
            QCOMPARE(t.destination, QStringLiteral("VEST1"));
            QVERIFY(t.text.contains(u"TICKET"));
        }
        QVERIFY(QFile(counter).open(QIODevice::ReadOnly));
        QFile c(counter);
        QVERIFY(c.open(QIODevice::ReadOnly));
        // Two tickets were taken, so the file now holds 11.
        QCOMPARE(c.readLine().trimmed(), QByteArray("11"));
    }

    void tabletOrdersPrintOnce() {
        const QString t1 = newTable(), t2 = newTable();
        const QDateTime at(QDate(2026, 12, 11), QTime(20, 0));
        const QString first = TabletOrder::write(*m_ctx->db, QStringLiteral("Terrasse"), t1, 2,
                                                 {TabletLine::parse(QStringLiteral("2 Moules @13")),
                                                  TabletLine::parse(QStringLiteral("1 Sorbet @2"))},
                                                 at);
        const QString second =
            TabletOrder::write(*m_ctx->db, QStringLiteral("Terrasse"), t2, 1,
                               {TabletLine::parse(QStringLiteral("3 Huitres"))}, at.addSecs(1));
        // Order numbers sort in write order, and polls send the oldest first.
        QVERIFY(first < second);
        // A line deleted at a till (hidden) and a line without a table are never sent.
        m_ctx->db->exec(
            QStringLiteral("update SAISIES set SA_HIDE = '1' where DESARTICLE_SAISIE = 'Sorbet'"));
        // A line with no table name in tablet state (kitchen 2); it must stay waiting, as the
        // final check shows.
        writeOrder(QString(), {{"Orpheline", 1, 2}}, QStringLiteral("261211100000"));
        // Set as in cloakroomTickets, yet tablet orders must still print production tickets.
        m_ctx->margevestiaire1 = QStringLiteral("000"); // tablets get production tickets all the same

        // One poll sends every waiting order, the oldest first; the next finds none.
        KitchenSend poll(*m_ctx);
        const QList<KitchenOutcome> out = poll.pollTablets();
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].order, first);
        // Only Moules is sent; Sorbet is hidden.
        QCOMPARE(out[0].lines, 1);
        QCOMPARE(out[1].order, second);
        QVERIFY(poll.pollTablets().isEmpty());
        QCOMPARE(destinations(printed(t1)), QStringList({"PROD1", "PROD3"}));
        QCOMPARE(destinations(printed(t1), QStringLiteral("Sorbet")), QStringList());
        const QList<Printed> two = printed(t2);
        QCOMPARE(destinations(two), QStringList({"PROD1"}));
        QVERIFY(two[0].text.contains(QStringLiteral("Terrasse - ") + t2));
        QCOMPARE(state("Orpheline"), QStringLiteral("2/100"));
    }

    void aFailingPrinterDoesNotHoldBackOtherTabletOrders() {
        // The first order waits for a stopped printer 2; the one after it, for printer 1,
        // is printed all the same, by the technician's command as by a till's poll.
        const QString dir = tillFolder();
        // qor9 reads its printers from T_CONFIG, so they are set there: PROD1 prints to PDF, PROD2
        // to the stopped queue, and PROD3 is off.
        m_ctx->db->exec(QStringLiteral("update T_CONFIG set CO_PRODPRINTER1 = ?, CO_PRODPRINTER2 = ?, "
                                       "CO_NBPRINTPROD1 = 1, CO_NBPRINTPROD2 = 1, CO_PRODPRINTER3 = 'TXT'"),
                        {usb(QStringLiteral("qor-pdf")), usb(m_stopped)});
        const QString blocked = newTable(), behind = newTable();
        const QDateTime at(QDate(2026, 12, 11), QTime(20, 30));
        TabletOrder::write(*m_ctx->db, QStringLiteral("Salle"), blocked, 2,
                           {TabletLine::parse(QStringLiteral("1 Vin ") + blocked + QStringLiteral(" @2"))},
                           at);
        TabletOrder::write(*m_ctx->db, QStringLiteral("Salle"), behind, 2,
                           {TabletLine::parse(QStringLiteral("1 Plat ") + behind + QStringLiteral(" @1"))},
                           at.addSecs(1));
        QProcess till;
        till.setWorkingDirectory(dir);
        till.start(QStringLiteral(QOR_BINARY_DIR "/qor9"), {QStringLiteral("--poll-tablets")});
        QVERIFY(till.waitForFinished(rig::patienceMs));
        const QString said = QString::fromUtf8(till.readAllStandardError());
        // Exit code 1 and the error text report the blocked order, while the order behind it still
        // prints.
        QCOMPARE(till.exitCode(), 1);
        QVERIFY2(said.contains(m_stopped) && said.contains(u"PROD2") && said.contains(blocked),
                 qPrintable(said));
        QCOMPARE(destinations(printed(behind)), QStringList({"PROD1"}));
        QCOMPARE(destinations(printed(blocked)), QStringList());
        // The blocked line keeps its tablet state, waiting for printer 2 only.
        QCOMPARE(state(QStringLiteral("Vin ") + blocked), QStringLiteral("2/010"));

        // The printer is back: the next poll prints the order that waited, once.
        m_ctx->impprod2 = usb(QStringLiteral("qor-pdf"));
        KitchenSend(*m_ctx).pollTablets();
        // A second poll must print nothing more, so the blocked order reaches PROD2 exactly once.
        KitchenSend(*m_ctx).pollTablets();
        QCOMPARE(destinations(printed(blocked)), QStringList({"PROD2"}));
        QCOMPARE(destinations(printed(behind)), QStringList({"PROD1"}));
    }

    void aTabletOrderForAPlaceNotOnThePlanIsRefused_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("knownTable");
        QTest::newRow("unknown room") << "Cave" << true;
        QTest::newRow("unknown table") << "Salle" << false;
    }
    void aTabletOrderForAPlaceNotOnThePlanIsRefused() {
        // Its food would be cooked for an order no till can open and bill.
        QFETCH(QString, room);
        QFETCH(bool, knownTable);
        const QString table = knownTable ? newTable() : QStringLiteral("Nulle part");
        QProcess writer;
        writer.setWorkingDirectory(tillFolder());
        // Arguments are room, table, covers and one order line.
        writer.start(QStringLiteral(QOR_BINARY_DIR "/qor9"), {QStringLiteral("--tablet-order"), room, table,
                                                              QStringLiteral("2"), QStringLiteral("1 Plat")});
        QVERIFY(writer.waitForFinished(rig::patienceMs));
        const QString said = QString::fromUtf8(writer.readAllStandardError());
        QVERIFY(writer.exitCode() != 0);
        // For an unknown room the message names the room; for an unknown table it names the table.
        QVERIFY2(said.contains(knownTable ? room : table) && said.contains(u"plan"), qPrintable(said));
        QCOMPARE(m_ctx->db->scalar(QStringLiteral("select count(*) from SAISIES")).toInt(), 0);
    }

    void aWaitingTabletOrderNotOnThePlanIsToldOnceAndNotPrinted() {
        // A tablet wrote an order for a table the plan does not have: the tills say so,
        // once, and print it nowhere; the orders behind it go to the kitchen.
        const QString ghost = QStringLiteral("Fantome") + m_run, table = newTable();
        // Written in tablet state for a table the plan lacks. Its number sorts before the good
        // order's, so it is met first.
        writeOrder(ghost, {{"Soupe " + ghost, 1, 2}}, QStringLiteral("261211100000"));
        const QString good = TabletOrder::write(*m_ctx->db, QStringLiteral("Salle"), table, 2,
                                                {TabletLine::parse(QStringLiteral("1 Plat @1"))},
                                                QDateTime(QDate(2026, 12, 11), QTime(20, 40)));
        const QList<KitchenOutcome> out = KitchenSend(*m_ctx).pollTablets();
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].order, QStringLiteral("261211100000"));
        QVERIFY(out[0].printed.isEmpty());
        const QString msg = out[0].message();
        QVERIFY2(msg.contains(ghost) && msg.contains(u"plan") && msg.contains(u"caisse"), qPrintable(msg));
        QCOMPARE(out[1].order, good);
        // A second poll returns nothing, so the ghost order is reported only once.
        QVERIFY(KitchenSend(*m_ctx).pollTablets().isEmpty());
        QCOMPARE(destinations(printed(ghost)), QStringList());
        QCOMPARE(destinations(printed(table)), QStringList({"PROD1"}));
        QCOMPARE(
            m_ctx->db->scalar(QStringLiteral("select count(*) from SAISIES where SA_TABLENAME = ?"), {ghost})
                .toInt(),
            1);
    }

    void aTabletOrderJoinsTheOrderOpenAtATill() {
        const QString table = newTable();
        const int notable = 100 + m_tables;
        const QString open = QStringLiteral("261211190000");
        // An order already open at the same room and table number the tablet names.
        qortest::writeOrderAt(*m_ctx->db, open, 1, notable, {{QStringLiteral("Apero"), 1, 4.0}});
        const QString number = TabletOrder::write(*m_ctx->db, QStringLiteral("Salle"), table, 2,
                                                  {TabletLine::parse(QStringLiteral("1 Plat ") + table)},
                                                  QDateTime(QDate(2026, 12, 11), QTime(19, 30)));
        // The tablet order returns the open order's number instead of starting a new one.
        QCOMPARE(number, open);
        OpenOrder place;
        place.nosalle = 1;
        place.notable = notable;
        OrderStore store(*m_ctx);
        store.openOrder(place);
        QStringList lines;
        for (const OrderLine& l : store.litsaisie())
            lines << l.designation;
        QCOMPARE(lines, QStringList({"Apero", "Plat " + table}));
        QCOMPARE(KitchenSend(*m_ctx).pollTablets().size(), 1);
        const QList<Printed> tickets = printed(table);
        QCOMPARE(destinations(tickets), QStringList({"PROD1"}));
        // Only the tablet's line goes to the kitchen, not Apero from the open order.
        QVERIFY(!tickets[0].text.contains(u"Apero"));
    }

    void tabletLinesAreChecked_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no quantity") << "Steak";
        QTest::newRow("no designation") << "2";
        QTest::newRow("printers but no designation") << "2 @13";
    }
    void tabletLinesAreChecked() {
        QFETCH(QString, text);
        try {
            TabletLine::parse(text);
            QFAIL("a line without quantity or designation was accepted");
        } catch (const UserError& e) {
            // Every refusal names the quantity in its message.
            QVERIFY(e.text().contains(u"quantité"));
        }
    }

    void threeTillsPollingPrintEachOrderOnce() {
        // Three till processes poll one database at once: every order reaches the kitchen once.
        const QString dir = tillFolder();
        // Only printer 1 prints; PROD2 and PROD3 are off in the configuration the qor9 processes
        // read.
        m_ctx->db->exec(QStringLiteral("update T_CONFIG set CO_PRODPRINTER1 = ?, CO_NBPRINTPROD1 = 1, "
                                       "CO_PRODPRINTER2 = 'TXT', CO_PRODPRINTER3 = 'TXT'"),
                        {usb(QStringLiteral("qor-pdf"))});
        QStringList tables;
        const QDateTime at(QDate(2026, 12, 11), QTime(21, 0));
        // Two orders written by the technician's command, as a tablet writes them.
        for (int i = 0; i < 2; ++i) {
            tables << newTable();
            QProcess writer;
            writer.setWorkingDirectory(dir);
            writer.start(QStringLiteral(QOR_BINARY_DIR "/qor9"),
                         {QStringLiteral("--tablet-order"), QStringLiteral("Salle"), tables.last(),
                          QStringLiteral("2"),
                          QStringLiteral("1 Plat ") + tables.last() + QStringLiteral(" @1")});
            QVERIFY(writer.waitForFinished(rig::patienceMs));
            QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        }
        for (int i = 0; i < 4; ++i) {
            tables << newTable();
            TabletOrder::write(
                *m_ctx->db, QStringLiteral("Salle"), tables.last(), 2,
                {TabletLine::parse(QStringLiteral("1 Plat ") + tables.last() + QStringLiteral(" @1"))},
                at.addSecs(i));
        }
        std::vector<std::unique_ptr<QProcess>> tills;
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setWorkingDirectory(dir);
            p->start(QStringLiteral(QOR_BINARY_DIR "/qor9"), {QStringLiteral("--poll-tablets")});
            tills.push_back(std::move(p));
        }
        for (auto& p : tills) {
            QVERIFY(p->waitForFinished(rig::patienceMs));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        for (const QString& t : std::as_const(tables))
            QCOMPARE(destinations(printed(t)), QStringList({"PROD1"}));
        // No line is left in tablet state, so every order was handled.
        QCOMPARE(
            m_ctx->db->scalar(QStringLiteral("select count(*) from SAISIES where SA_KITCHEN = 2")).toInt(),
            0);
    }
};

QOR_DB_TEST_MAIN(TestKitchen)

#include "tst_kitchen.moc"
