/*
 * Runs several worker processes on one database at once and checks what they leave behind. Each
 * test starts workers with QProcess, passing the target from qortest::lastTarget so they write to
 * the database the test's own connection reads. It then waits for them, or kills one, and counts
 * rows with plain SQL through count. ChainCheck::run checks the chain of sales links against the
 * recorded tickets. The till test also builds a data folder with a ports.ini mapping and a copying
 * converter, so printing and archiving go through real serial devices and files.
 */
#include "closing/ChainCheck.h"
#include "printing/Rig.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace qor;

// Several workstations recording at the same moment on one database.
class TestConcurrency : public QObject {
    Q_OBJECT

    static QProcess* worker(const QString& target, int id, int count) {
        // The caller owns the returned process and must delete it. The worker's stderr goes
        // straight to the test's own stderr, so its failures show in the log.
        auto* p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_recordworker"),
                 {target, QString::number(id), QString::number(count)});
        return p;
    }
    // Reads the first column of a one-row query as an int, such as a count, min or max.
    static int count(Database& db, const char* sql) { return db.scalar(QLatin1String(sql)).toInt(); }

  private slots:
    void ticketNumbersStayOneSequenceAcrossWorkstations() {
        auto db = qortest::newDatabase(false);
        // 4 workers of 150 recordings each give n = 600 tickets.
        const int workers = 4, each = 150;
        QList<QProcess*> procs;
        for (int w = 1; w <= workers; ++w)
            procs << worker(qortest::lastTarget(), w, each);
        for (QProcess* p : procs) {
            // Ten minutes per worker; a non-zero exit code means the worker reported a failure.
            QVERIFY(p->waitForFinished(600000));
            QCOMPARE(p->exitCode(), 0);
            delete p;
        }
        const int n = workers * each;
        // Exactly n rows holding n distinct numbers from 1 to n means no ticket number was used
        // twice or skipped, whichever workstation took it.
        QCOMPARE(count(*db, "select count(*) from HISTORIQUE"), n);
        QCOMPARE(count(*db, "select count(distinct HI_NOTICKET) from HISTORIQUE"), n);
        QCOMPARE(count(*db, "select min(HI_NOTICKET) from HISTORIQUE"), 1);
        QCOMPARE(count(*db, "select max(HI_NOTICKET) from HISTORIQUE"), n);
        // Three journal lines per recorded order; no open order lines and no unrecorded payments
        // remain.
        QCOMPARE(count(*db, "select count(*) from JNL"), 3 * n);
        QCOMPARE(count(*db, "select count(*) from SAISIES"), 0);
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_FLAG = '0'"), 0);
        // The chain of the sales stays one line: the origin, then one link per ticket, each
        // following the one before.
        const ChainCheck c = ChainCheck::run(*db);
        QVERIFY2(c.ok(), qPrintable(c.report()));
        QCOMPARE(c.tickets, n);
        // The links count the origin too, hence one more than the tickets.
        QCOMPARE(c.links, n + 1);
    }

    void tillsSharingADataFolderPrintAndArchiveTheirOwnTickets() {
        auto db = qortest::newDatabase(true);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("DATA"));
        QVERIFY(QDir().mkpath(data));
        // Each till has its own serial ticket printer.
        rig::SerialDevice printer1(dir.path(), QStringLiteral("ticket1"));
        rig::SerialDevice printer2(dir.path(), QStringLiteral("ticket2"));
        QFile ports(data + QStringLiteral("/ports.ini"));
        QVERIFY(ports.open(QIODevice::WriteOnly));
        // tool_tillworker prints to COM<worker>, so this mapping sends till 1 to the first device
        // and till 2 to the second.
        ports.write("COM1=" + printer1.path().toUtf8() + "\nCOM2=" + printer2.path().toUtf8() + "\n");
        ports.close();
        // A converter that copies the page: the "PDF" holds the text of the page it came from.
        const QString converter = dir.filePath(QStringLiteral("copy.sh"));
        QFile script(converter);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The loop leaves the last argument in dst and the one before it in src, so for arguments
        // a b c it copies b to c, and the archived file holds the page's text.
        script.write("#!/bin/sh\nfor a; do src=$dst; dst=$a; done\ncp \"$src\" \"$dst\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

        const int each = 15;
        QList<QProcess*> procs;
        for (int w = 1; w <= 2; ++w) {
            auto* p = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QOR_PDF_CONVERTER"), converter);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_tillworker"),
                     {qortest::lastTarget(), data, QString::number(w), QString::number(each)});
            procs << p;
        }
        for (QProcess* p : procs) {
            QVERIFY(p->waitForFinished(600000));
            QCOMPARE(p->exitCode(), 0);
            delete p;
        }
        QCOMPARE(count(*db, "select count(*) from HISTORIQUE"), 2 * each);

        // Each printer printed the tickets of its own till, every one of them.
        QVERIFY(rig::waitFor([&] { return printer1.socat().received().count("W1n") >= each; }));
        QVERIFY(rig::waitFor([&] { return printer2.socat().received().count("W2n") >= each; }));
        QCOMPARE(printer1.socat().received().count("W1n"), each);
        QCOMPARE(printer1.socat().received().count("W2n"), 0);
        QCOMPARE(printer2.socat().received().count("W2n"), each);
        QCOMPARE(printer2.socat().received().count("W1n"), 0);

        // Each ticket's archive holds that ticket's order.
        const auto tickets = db->select(QStringLiteral(
            "select HI_NOTICKET, HI_TIMECTRL, DESARTICLE_JNL from HISTORIQUE, JNL where NOSAISIE_JNL = "
            "HI_NOSAISIE order by HI_NOTICKET"));
        // Each order here has one journal line, so the join gives one row per ticket.
        QCOMPARE(tickets.size(), 2 * each);
        for (const auto& t : tickets) {
            // The archive name is the first six characters of the ticket's time control, then its
            // number, e.g. 261211-7.pdf for ticket 7.
            const QString pdf = QStringLiteral("%1/ARCHIVES/%2-%3.pdf")
                                    .arg(data, t.value(1).toString().left(6), t.value(0).toString());
            QFile f(pdf);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(pdf));
            const QByteArray page = f.readAll();
            // The page must hold its own article and exactly one till label, so no receipt was
            // built from another till's order.
            QVERIFY2(page.contains(t.value(2).toString().toLatin1()) &&
                         page.count("W1n") + page.count("W2n") == 1,
                     qPrintable(pdf + QStringLiteral(" : ") + QString::fromLatin1(page)));
        }
    }

    void aKilledWorkstationLeavesEveryOrderWholeOrUntouched() {
        auto db = qortest::newDatabase(false);
        // The count is far beyond what can be reached before the kill, so the worker is still
        // recording when it dies.
        std::unique_ptr<QProcess> p(worker(qortest::lastTarget(), 1, 100000));
        QElapsedTimer clock;
        clock.start();
        // Waits for at least 30 recordings and gives up after two minutes, in which case the check
        // below fails.
        while (count(*db, "select count(*) from HISTORIQUE") < 30 && clock.elapsed() < 120000)
            QTest::qWait(20);
        p->kill();
        p->waitForFinished(10000);
        // A server may still finish the killed workstation's last commit: wait until
        // its session is gone before looking.
        if (qortest::engine() == Engine::PostgreSQL)
            QTRY_COMPARE_WITH_TIMEOUT(count(*db, "select count(*) from pg_stat_activity where datname = "
                                                 "current_database() and pid <> pg_backend_pid()"),
                                      0, 60000);
        const int recorded = count(*db, "select count(*) from HISTORIQUE");
        QVERIFY(recorded >= 30);
        // Every recorded order is whole: three journal lines, paid, no open lines left.
        QCOMPARE(count(*db, "select count(*) from JNL"), 3 * recorded);
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT, HISTORIQUE where PA_NOSAISIE = HI_NOSAISIE "
                            "and PA_FLAG = '1'"),
                 recorded);
        QCOMPARE(count(*db, "select count(*) from SAISIES, HISTORIQUE where SA_NOSAISIE = HI_NOSAISIE"), 0);
        // An order caught before its recording is untouched: its lines and payment stay open.
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_FLAG = '0'") * 3,
                 count(*db, "select count(*) from SAISIES"));
        // The highest number equals the count, so the interrupted order took no ticket number.
        QCOMPARE(count(*db, "select max(HI_NOTICKET) from HISTORIQUE"), recorded);
        // No ticket without its link, no link without its ticket.
        const ChainCheck c = ChainCheck::run(*db);
        QVERIFY2(c.ok(), qPrintable(c.report()));
        QCOMPARE(c.tickets, recorded);
        QCOMPARE(c.links, recorded + 1);
    }
};

QOR_DB_TEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
