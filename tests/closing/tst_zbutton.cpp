/*
 * Drives the Z button, btnzClick, against a simulated serial device created once in a temporary
 * directory and reached through a ports.ini entry for COM1. init loads a fresh demo context for
 * each test, records one sale in February and one on the closed day, and fixes the clock at 23:30
 * that evening, so every test starts from the same two tickets. Each test answers the confirmation
 * with a scripted prompt. It then reads back the ZRun kind, the bytes the device received, the
 * T_CLOSE_DATA rows by CD_NOC and the PDF names in ARCHIVES. cleanup waits for pending PDF
 * conversions before it resets the clock, the devices and the database.
 */
#include "printing/Rig.h"
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "closing/ZButton.h"
#include "core/Clock.h"
#include "printing/PdfConverter.h"

#include <QImage>

using namespace qor;

// The Z button of the history on a real serial printer and the real converter: the
// reports printed, the closing recorded once, the archives named by the closed day
// and never written over.
class TestZButton : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created once in initTestCase and shared by every test; init clears what it received so each
    // test reads only its own output.
    std::unique_ptr<rig::SerialDevice> m_printer;
    TillContext ctx;
    const QDate day{2026, 3, 14};

    // Writes the order with two units at price and pays it with method 1 for twice the price at
    // two decimals. It then records the ticket at noon of d, with the day ending at 04:00. For
    // price 2.5 the payment is "5.00" and the total 5.
    void sell(const QString& order, const QDate& d, double price) {
        ctx.db->write([&] {
            qortest::writeOrder(*ctx.db, order, {{QStringLiteral("Café <noir>"), 2, price}});
            Payments(*ctx.db, order).add(1, QString::number(2 * price, 'f', 2));
        });
        TicketRequest r;
        r.order = order;
        r.total = 2 * price;
        r.couvert = 2;
        r.heurefinjour = QStringLiteral("04:00:00");
        TicketRecorder(*ctx.db).record(r, QDateTime(d, QTime(12, 0)));
    }
    // Waits up to rig::patienceMs for the converter. On a timeout it returns a one-item marker
    // list, so the comparison fails visibly instead of comparing a half-written listing. Names
    // come sorted by name, which the expected lists rely on.
    QStringList pdfs() const {
        if (!PdfConverter::instance().waitForDone(rig::patienceMs))
            return {QStringLiteral("(conversions en cours)")};
        return QDir(ctx.dataFile(QStringLiteral("ARCHIVES")))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    // The tests read kind 1 as daily closing rows and kind 2 as monthly ones.
    int closings(int kind) {
        return ctx.db->scalar(QStringLiteral("select count(*) from T_CLOSE_DATA where CD_NOC = ?"), {kind})
            .toInt();
    }

  private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_printer = std::make_unique<rig::SerialDevice>(m_dir.path(), QStringLiteral("printer"));
    }
    void init() {
        qortest::loadDemoContext(ctx);
        QFile ini(ctx.dataFile(QStringLiteral("ports.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // COM1 is mapped to the device's path; the printer-failure test names COM9, which this
        // file does not list.
        ini.write("COM1=" + m_printer->path().toUtf8() + "\n");
        ini.close();
        ctx.imprimanteticket = QStringLiteral("COM1");
        ctx.couvertsOk = true;
        m_printer->socat().clear();
        // The February sale totals 8.00 and the day's sale 5.00; the first leaves February as a
        // month to close at the day's closing.
        sell(QStringLiteral("260210120000"), QDate(2026, 2, 10), 4);
        sell(QStringLiteral("260314120000"), day, 2.5);
        // 23:30 on the day itself, so the closing happens the same evening; the reprint step moves
        // the clock on.
        Clock::set(QDateTime(day, QTime(23, 30)));
    }
    void cleanup() {
        // Pending conversions are waited for before the database and devices they were started
        // from are released.
        PdfConverter::instance().waitForDone(rig::patienceMs);
        Clock::set({});
        ctx.devices.reset();
        ctx.db.reset();
    }

    void aDayIsClosedOnceAndItsReportsPrintAndArchive() {
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        const ZRun run = btnzClick(ctx, day);
        QVERIFY2(run.problems.isEmpty(), qPrintable(run.problems.join(u'|')));
        QCOMPARE(run.kind, ZRun::Kind::Closed);
        QCOMPARE(prompt.asked,
                 QStringList{QStringLiteral("Etes-vous sûr de vouloir cloturer\rcette journée ?\r")});
        // QTRY_VERIFY retries until the marker arrives or its timeout passes.
        QTRY_VERIFY(m_printer->socat().received().contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        QVERIFY(m_printer->socat().received().contains("BROUILLARD DE CLOTURE"));
        // Only the day's sale, 2 × 2.50 = 5.00; February's 8.00 is not in it.
        QVERIFY(m_printer->socat().received().contains("CA JOUR TTC : 5.00"));
        QCOMPARE(closings(1), 1);
        QCOMPARE(closings(2), 1); // February, at the first closing of March
        // Four archives, sorted by name; of them only Z-2026-03-14.pdf is also written when the
        // closing is declined.
        QCOMPARE(pdfs(),
                 (QStringList{"260228-m.pdf", "260314-z.pdf", "Z-2026-03-14.pdf", "ZC-2026-03-14.pdf"}));
        const QString archives = ctx.dataFile(QStringLiteral("ARCHIVES/"));
        QVERIFY(rig::pdfText(archives + QStringLiteral("ZC-2026-03-14.pdf"))
                    .contains(u"DOCUMENT DE CLOTURE DEFINITIF"));
        QVERIFY(rig::pdfText(archives + QStringLiteral("ZC-2026-03-14.pdf")).contains(u"Café <noir>"));
        QVERIFY(rig::pdfText(archives + QStringLiteral("260228-m.pdf")).contains(u"Statistiques globales"));

        // The next day, Z on the closed day reprints it: no new closing, no archive lost.
        Clock::set(QDateTime(day.addDays(1), QTime(22, 0)));
        m_printer->socat().clear();
        const ZRun again = btnzClick(ctx, day);
        QCOMPARE(again.kind, ZRun::Kind::Reprinted);
        // Still one question: the reprint of a closed day asks nothing.
        QCOMPARE(prompt.asked.size(), 1);
        QTRY_VERIFY(m_printer->socat().received().contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        QCOMPARE(closings(1), 1);
        // Reprinted archives take a _2 suffix, and the first ones stay in place.
        QCOMPARE(pdfs(), (QStringList{"260228-m.pdf", "260314-z.pdf", "260314-z_2.pdf", "Z-2026-03-14.pdf",
                                      "ZC-2026-03-14.pdf", "ZC-2026-03-14_2.pdf"}));
    }

    // Another till records a ticket of the day while the question waits for the
    // manager: the closing reads the day again under its lock, so the definitive
    // report and the stored totals both carry it.
    void aTicketRecordedWhileTheQuestionIsOpenIsInTheDefinitiveReport() {
        // Installs itself as the prompt for its lifetime and runs meanwhile inside ask, so the
        // extra sale lands between the question and its answer.
        struct SellingPrompt final : Prompt {
            std::function<void()> meanwhile;
            SellingPrompt() { Prompt::install(this); }
            ~SellingPrompt() override { Prompt::install(nullptr); }
            bool ask(const QString&) override {
                meanwhile();
                return true;
            }
            void inform(const QString&) override {}
        } prompt;
        prompt.meanwhile = [&] { sell(QStringLiteral("260314130000"), day, 3); };
        const ZRun run = btnzClick(ctx, day);
        QCOMPARE(run.kind, ZRun::Kind::Closed);
        QTRY_VERIFY(m_printer->socat().received().contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        const QByteArray printed = m_printer->socat().received();
        const qsizetype definitive = printed.indexOf("DOCUMENT DE CLOTURE DEFINITIF (Z)");
        // The text before the marker shows the day as it was when asked, 5.00. The definitive
        // report after it shows 5.00 + 2 × 3.00 = 11.00.
        QVERIFY(printed.left(definitive).contains("CA JOUR TTC : 5.00"));
        QVERIFY(printed.mid(definitive).contains("CA JOUR TTC : 11.00"));
        // 19.00 is February's 8.00 plus the day's 5.00 and 6.00, so the stored sum includes the
        // ticket sold while the question was open.
        QCOMPARE(ctx.db->scalar(QStringLiteral("select CD_SUMPERIOD from T_CLOSE_DATA where CD_NOC = 1"))
                     .toDouble(),
                 19.0);
    }

    // With charts on, the month's report archived at its closing shows its pie charts
    // as the statistics screen's global report does.
    void theMonthlyReportShowsItsCharts() {
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        ctx.graphok = true;
        QStringList drawn;
        // The drawing callback writes a 4×4 red PNG into the temporary directory and returns its
        // path, or an empty string if saving fails. Each chart name it is asked for is kept in
        // drawn.
        const ZRun run = btnzClick(ctx, day, [&](const QString& name, const auto&) {
            drawn << name;
            const QString file = m_dir.filePath(name + QStringLiteral(".png"));
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture.save(file) ? file : QString();
        });
        QCOMPARE(run.kind, ZRun::Kind::Closed);
        QVERIFY(drawn.contains(QStringLiteral("catva")));
        // The page must carry the chart image inline as a base64 data URI rather than point at the
        // file.
        QFile page(ctx.dataFile(QStringLiteral("stats.html")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("data:image/png;base64,"));
    }

    void aClosingNotConfirmedRecordsNothing() {
        qortest::ScriptedPrompt prompt;
        prompt.answers = {false};
        const ZRun run = btnzClick(ctx, day);
        QCOMPARE(run.kind, ZRun::Kind::Declined);
        QCOMPARE(closings(1), 0);
        // Declined: no closing row and no month archive, only the Z- file.
        QCOMPARE(pdfs(), QStringList{"Z-2026-03-14.pdf"});
    }

    void anEmptyDayIsRefused() {
        qortest::ScriptedPrompt prompt;
        // The next day has no sale; the refusal comes before any question is asked.
        QVERIFY_THROWS_EXCEPTION(UserError, btnzClick(ctx, day.addDays(1)));
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(closings(1), 0);
    }

    // The closing is recorded before its report is printed: a printer that fails is
    // told in French and the report can be printed again, without a second closing.
    void aPrinterFailureLeavesTheClosingRecorded() {
        // COM9 has no entry in ports.ini, so the report has no device to reach.
        ctx.imprimanteticket = QStringLiteral("COM9");
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        const ZRun run = btnzClick(ctx, day);
        QCOMPARE(run.kind, ZRun::Kind::Closed);
        QCOMPARE(closings(1), 1);
        QVERIFY2(
            std::any_of(run.problems.begin(), run.problems.end(),
                        [](const QString& p) {
                            return p.startsWith(
                                       u"La journée du 14/03/2026 est clôturée, mais son rapport n'a pas "
                                       u"pu être imprimé") &&
                                   p.contains(u"réimprimer");
                        }),
            qPrintable(run.problems.join(u'|')));
        ctx.imprimanteticket = QStringLiteral("COM1");
        ctx.devices.reset();
        // The closing stays recorded, so a second click reprints and adds no row.
        QCOMPARE(btnzClick(ctx, day).kind, ZRun::Kind::Reprinted);
        QTRY_VERIFY(m_printer->socat().received().contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        QCOMPARE(closings(1), 1);
    }
};

QOR_DB_TEST_MAIN(TestZButton)
#include "tst_zbutton.moc"
