// The receipt archive of recorded tickets: one PDF per recording, never written over,
// made in the background by the outside converter, in a fixed-pitch font.
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include "checkout/Checkout.h"
#include "checkout/Payments.h"
#include "core/Clock.h"
#include "printing/PdfConverter.h"
#include "printing/Rig.h"

#include <QApplication>
#include <signal.h>

using namespace qor;

// Drives the receipt archive through the full checkout path: each test sells through
// validerenregistrement on a till context that init reloads, then inspects the files under the
// data folder's ARCHIVES folder.
class TestArchive : public QObject {
    Q_OBJECT

    TillContext ctx;
    // Counts sales over the whole run and is never reset by init, so each order number made by
    // sell differs from every one before it.
    int orders = 0;

    // Records one order of the given lines, paid in cash (a draft is not paid), printed on no printer.
    CheckoutResult sell(const QList<qortest::Line>& lines, bool draft = false) {
        // The counter is padded to two digits, so the first sale gets order 261211200001 and the
        // second 261211200002.
        const QString order = QStringLiteral("2612112000%1").arg(++orders, 2, 10, QLatin1Char('0'));
        // The total is summed from the lines, e.g. a line of quantity 2 at 8.75 adds 17.5. A paid
        // sale then gets one cash payment of exactly that total, written with two decimals, so
        // checkout sees it fully paid.
        double total = 0;
        for (const auto& l : lines)
            total += l.qty * l.price;
        qortest::writeOrder(*ctx.db, order, lines);
        if (!draft) Payments(*ctx.db, order).add(1, QString::number(total, 'f', 2));
        CheckoutRequest request;
        request.order = order;
        request.total = total;
        request.draft = draft;
        request.impnum = 1;
        return validerenregistrement(ctx, request);
    }
    // With an empty name this gives the archive folder itself, which archivedPdfs lists.
    QString archive(const QString& name) const { return ctx.dataFile(QStringLiteral("ARCHIVES/") + name); }
    // The PDF files of the archive folder, once the conversions under way have ended.
    QStringList archivedPdfs() const {
        // If conversions still run after the patience delay, the result is a marker entry that no
        // expected list matches, so the comparison fails with a readable reason instead of listing
        // half-written files.
        if (!PdfConverter::instance().waitForDone(rig::patienceMs))
            return {QStringLiteral("(conversions en cours)")};
        // The list is sorted by name, so the expected lists are written in that order.
        return QDir(archive({})).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

  private slots:
    void init() {
        // Fixes the clock at 2026-12-11 20:15, which gives every archive name here its 261211
        // prefix.
        Clock::set(QDateTime(QDate(2026, 12, 11), QTime(20, 15)));
        qortest::loadDemoContext(ctx);
        // TXT for both printer and drawer, so no device is opened.
        ctx.imprimanteticket = QStringLiteral("TXT");
        ctx.tiroir = QStringLiteral("TXT");
        ctx.nosalle = 1;
        ctx.notable = 3;
        ctx.nomtable = QStringLiteral("3");
    }
    void cleanup() {
        // Waits for background conversions first, so a job of this test cannot run under the next
        // test's converter or timeout. Then it restores the 30000 ms timeout that the hanging case
        // lowers and removes the converter override.
        PdfConverter::instance().waitForDone(rig::patienceMs);
        PdfConverter::instance().setTimeoutMs(30000);
        Clock::set({});
        qunsetenv("QOR_PDF_CONVERTER");
    }

    void draftsOfOneDayKeepEveryArchive() {
        // Drafts carry ticket number 0, so two drafts on one day would share 261211-0.pdf; the
        // second is kept as 261211-0_2.pdf and the first is not written over.
        QVERIFY(sell({{QStringLiteral("Tarte"), 1, 7}}, true).problems.isEmpty());
        QVERIFY(sell({{QStringLiteral("Crêpe"), 1, 4}}, true).problems.isEmpty());
        QCOMPARE(archivedPdfs(),
                 (QStringList{QStringLiteral("261211-0.pdf"), QStringLiteral("261211-0_2.pdf")}));
        QVERIFY(rig::pdfText(archive(QStringLiteral("261211-0.pdf"))).contains(u"Tarte"));
        QVERIFY(rig::pdfText(archive(QStringLiteral("261211-0_2.pdf"))).contains(u"Crêpe"));
    }

    void converterFailuresAreToldLaterAndKeepThePage_data() {
        // Each row pairs a converter command with the phrase that the delayed message must
        // contain.
        QTest::addColumn<QString>("converter");
        QTest::addColumn<QString>("said");
        QTest::newRow("a converter that fails") << "false"
                                                << "a échoué (code 1)";
        QTest::newRow("a converter that is not installed") << "/nonexistent/h2p"
                                                           << "ne peut pas être lancé";
        QTest::newRow("a converter that hangs is stopped, tried once more, then given up")
            << "hang"
            << "ne répond plus";
    }
    void converterFailuresAreToldLaterAndKeepThePage() {
        QFETCH(QString, converter);
        QFETCH(QString, said);
        const QString started = ctx.dataFile(QStringLiteral("started"));
        if (converter == u"hang") {
            // Writes its process id, then never ends.
            converter = ctx.dataFile(QStringLiteral("hang.sh"));
            QFile script(converter);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // exec replaces the shell with sleep under the same process id, so the id written is
            // the one that must be stopped.
            script.write("#!/bin/sh\necho $$ >> '" + started.toUtf8() + "'\nexec sleep 600\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
            // Three seconds lets the hung conversion be stopped and tried again well within the
            // patience delay.
            PdfConverter::instance().setTimeoutMs(3000);
        }
        qputenv("QOR_PDF_CONVERTER", converter.toUtf8());
        qortest::ScriptedPrompt prompt;
        // The sale must succeed with no problems even though the converter fails, because the
        // failure is reported later and not in the checkout result.
        const CheckoutResult r = sell({{QStringLiteral("Tarte"), 1, 7}});
        QCOMPARE(r.ticket.number, 1);
        QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.join(u'|')));
        // Only the hanging script is a file on disk; "false" and the missing path are not expected
        // to exist, so this check runs for the hang case alone.
        if (QFile::exists(converter)) {
            // The caller went on while the converter it started still runs.
            QTRY_VERIFY(QFile::exists(started));
            QFile f(started);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const int pid = f.readLine().trimmed().toInt();
            QVERIFY(pid > 0);
            // kill with signal 0 only tests that the process exists, proving the converter was
            // still alive after the sale returned.
            QCOMPARE(kill(pid, 0), 0);
        }
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        // The report comes through the prompt once the background job gives up, so it is polled;
        // exactly one message covers both tries.
        QTRY_COMPARE(prompt.shown.size(), 1);
        const QString text = prompt.shown.first();
        QVERIFY2(text.startsWith(u"Le ticket n°1 est enregistré") && text.contains(said) &&
                     text.contains(u"261211-1.html"),
                 qPrintable(text));
        // Nothing is lost: the receipt's page stays where its PDF should be.
        QFile page(archive(QStringLiteral("261211-1.html")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("Tarte"));
        QVERIFY(!QFile::exists(archive(QStringLiteral("261211-1.pdf"))));
        if (QFile::exists(started)) {
            // Two tries, both stopped.
            QFile f(started);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> pids = f.readAll().trimmed().split('\n');
            // Two ids mean the converter was started twice, and each process must be gone.
            QCOMPARE(pids.size(), 2);
            for (const QByteArray& pid : pids)
                QVERIFY(kill(pid.toInt(), 0) != 0);
        }
    }

    void archivedReceiptColumnsLineUp() {
        // Twelve wide W and twelve narrow i would not line up in a proportional font; the amounts
        // also differ in length (2.50, 17.50, 12.00).
        QVERIFY(sell({{QStringLiteral("Café"), 1, 2.5},
                      {QStringLiteral("WWWWWWWWWWWW"), 2, 8.75},
                      {QStringLiteral("iiiiiiiiiiii"), 10, 1.2}})
                    .problems.isEmpty());
        QCOMPARE(archivedPdfs(), QStringList{QStringLiteral("261211-1.pdf")});
        const QString pdf = archive(QStringLiteral("261211-1.pdf"));
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished(rig::patienceMs));
        const QString used = QString::fromUtf8(fonts.readAllStandardOutput());
        // pdffonts lists the fonts used by the PDF, and one name must contain Mono.
        QVERIFY2(used.contains(u"Mono"), qPrintable(used));
        // The price columns of the three lines end where the VAT code starts, at one column.
        QList<qsizetype> ends;
        for (const QString& line : rig::pdfText(pdf).split(u'\n'))
            if (line.endsWith(QStringLiteral("(2)"))) ends << line.size();
        QCOMPARE(ends.size(), 3);
        QVERIFY2(ends[0] == ends[1] && ends[1] == ends[2], qPrintable(rig::pdfText(pdf)));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestArchive t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_archive.moc"
