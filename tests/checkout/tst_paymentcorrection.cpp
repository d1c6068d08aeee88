// The correction of a recorded ticket's payments: one unit, written whole or not at
// all, refused with a French message when it cannot stand, its rows' digests true,
// and its receipt archived beside the original.
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include "checkout/Checkout.h"
#include "checkout/PaymentCorrection.h"
#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "core/Clock.h"
#include "printing/PdfConverter.h"
#include "printing/Rig.h"

#include <QApplication>
#include <QCryptographicHash>

using namespace qor;

namespace {

// Every test corrects this one order, and paymentRows reads its payments.
const QString order = QStringLiteral("261211120000");
// The ticket is recorded at this time, so corrections committed an hour later are stamped
// 261211130000.
const QDateTime noon(QDate(2026, 12, 11), QTime(12, 0));

// The ticket's payments as (method, value, digest), in entry order.
using PaymentRows = QList<std::tuple<int, double, QString>>;
PaymentRows paymentRows(Database& db) {
    // A row whose flag is not 1 gives a warning but no failure, and the comparisons use only
    // method, value and digest.
    PaymentRows rows;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select PA_PAYMENT_LIST_ID, PA_VALUE, PA_CTRL, PA_FLAG "
                                  "from T_PAYMENT where PA_NOSAISIE = ? order by PA_AUTOINC"),
                   {order})) {
        // PA_VALUE is read as a double, so 25 and 25.00 compare equal here; only the digest keeps
        // the text as typed.
        rows.append({r.value(0).toInt(), r.value(1).toDouble(), r.value(2).toString()});
        if (r.value(3).toString() != u"1")
            qWarning("payment with flag %s", qPrintable(r.value(3).toString()));
    }
    return rows;
}

// The control digest computed here on its own: SHA-1 of the text in hexadecimal,
// then the first 24 hexadecimal digits of the MD5 of those 40 characters.
QString digestOf(const QString& text) {
    // The result is always 40 SHA-1 hex characters followed by 24 MD5 hex characters, 64 in all.
    const QByteArray sha = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QByteArray md5 = QCryptographicHash::hash(sha, QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(sha + md5.left(24));
}

} // namespace

// Tests corrections of payments on tickets already recorded. Most tests start from
// ticketPaidInCash and compare paymentRows before and after.
class TestPaymentCorrection : public QObject {
    Q_OBJECT

    // A ticket of 25.00 paid in cash.
    std::unique_ptr<Database> ticketPaidInCash() {
        // The lines total 17.5 + 3 × 2.5 = 25, matching the single cash payment of 25.00, so the
        // recording at noon gives ticket 1.
        auto db = qortest::newDatabase(false);
        qortest::writeOrder(*db, order,
                            {{QStringLiteral("Steak frites"), 1, 17.5}, {QStringLiteral("Café"), 3, 2.5}});
        Payments(*db, order).add(1, QStringLiteral("25.00"));
        TicketRequest r;
        r.order = order;
        r.total = 25;
        r.nosalle = 1;
        r.notable = 3;
        TicketRecorder(*db).record(r, noon);
        return db;
    }

  private slots:
    void cashToCardKeepsEveryRowAndItsDigest() {
        auto db = ticketPaidInCash();
        const PaymentRows before = paymentRows(*db);
        PaymentCorrection c(*db, order);
        // total() gives the recorded ticket's total before any row is added.
        QCOMPARE(c.total(), 25.0);
        // The new rows cancel and replace: minus 25 in cash and plus 25 by card sum to zero, so
        // the paid total stays at 25.
        c.add(1, QStringLiteral("-25.00"));
        c.add(2, QStringLiteral("25"));
        bool written = false;
        // Committed an hour after the recording, so both new rows are stamped 261211130000 while
        // the original keeps noon.
        const RecordedTicket t = c.commit(noon.addSecs(3600), &written);
        QVERIFY(written);
        QCOMPARE(t.number, 1);
        const PaymentRows after = paymentRows(*db);
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.at(0), before.at(0)); // the recorded payment is never touched
        // Each new row's digest is that of the amount as typed, computed independently.
        QCOMPARE(after.at(1), std::make_tuple(1, -25.0, digestOf(QStringLiteral("-25.00"))));
        // The card amount was typed as 25, so its digest is that of "25", not "25.00", though the
        // stored value is the same.
        QCOMPARE(after.at(2), std::make_tuple(2, 25.0, digestOf(QStringLiteral("25"))));
        QCOMPARE(std::get<2>(before.at(0)), digestOf(QStringLiteral("25.00")));
        QCOMPARE(
            db->scalar(QStringLiteral("select count(*) from T_PAYMENT where PA_TIMECTRL = '261211130000'"))
                .toInt(),
            2);
        // The ticket itself is unchanged: same number, journal and total.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from JNL")).toInt(), 2);
        QCOMPARE(db->scalar(QStringLiteral("select HI_TOTALTTC from HISTORIQUE")).toDouble(), 25.0);
    }

    void aFailureHalfWayLeavesTheTicketAsItWas_data() {
        QTest::addColumn<int>("failAfter"); // rows written before the failure
        QTest::newRow("after the first new payment") << 1;
        // With 3 the hook fails after both payment rows and the step after them, before the
        // transaction ends.
        QTest::newRow("after every new payment, before the commit") << 3;
    }
    void aFailureHalfWayLeavesTheTicketAsItWas() {
        QFETCH(int, failAfter);
        auto db = ticketPaidInCash();
        const PaymentRows before = paymentRows(*db);
        PaymentCorrection c(*db, order);
        c.add(1, QStringLiteral("-25.00"));
        c.add(2, QStringLiteral("25.00"));
        int steps = 0;
        // The hook runs after each step of commit, and throwing from it aborts the commit as a
        // database failure would.
        c.setAfterStep([&](PaymentCorrection::Step) {
            if (++steps == failAfter) throw DbError(QStringLiteral("panne simulée"));
        });
        QVERIFY_THROWS_EXCEPTION(DbError, c.commit(noon));
        // The rows written before the throw were undone together with the rest.
        QCOMPARE(paymentRows(*db), before);
        // The same correction goes through once the failure is gone.
        c.setAfterStep({});
        // The same object commits after its failed attempt, so a failure leaves nothing in it or
        // in the database that blocks a second try.
        c.commit(noon);
        QCOMPARE(paymentRows(*db).size(), 3);
    }

    void aKilledTillLeavesTheTicketAsItWas() {
        auto db = ticketPaidInCash();
        const PaymentRows before = paymentRows(*db);
        QProcess worker;
        worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker.start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_correctworker"),
                     {qortest::lastTarget(), order});
        QVERIFY(worker.waitForStarted(rig::patienceMs));
        // peek leaves the output unread, so each poll sees all the worker has printed so far. The
        // worker prints halfway once its first row is written, then sleeps.
        QVERIFY(rig::waitFor([&] {
            worker.waitForReadyRead(50);
            return worker.peek(64).contains("halfway");
        }));
        worker.kill();
        QVERIFY(worker.waitForFinished(rig::patienceMs));
        // On PostgreSQL the killed session may linger; waiting until no other session remains lets
        // the check see the final state.
        if (qortest::engine() == Engine::PostgreSQL)
            QTRY_COMPARE_WITH_TIMEOUT(db->scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                                                "datname = current_database() and pid <> "
                                                                "pg_backend_pid()"))
                                          .toInt(),
                                      0, 60000);
        // The row the worker wrote before the kill was never committed, so it is gone.
        QCOMPARE(paymentRows(*db), before);
        // Nothing is left held: the correction can be made again.
        PaymentCorrection c(*db, order);
        c.add(1, QStringLiteral("-25.00"));
        c.add(2, QStringLiteral("25.00"));
        c.commit(noon);
        QCOMPARE(paymentRows(*db).size(), 3);
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("the payments no longer match the total") << "mismatch"
                                                                << "Le reglement est incomplet";
        QTest::newRow("the day was closed meanwhile") << "closed"
                                                      << "La journée du 11/12/2026 est clôturée";
        QTest::newRow("another till finished a correction of the same ticket")
            << "elsewhere"
            << "changés sur un autre poste";
        QTest::newRow("the ticket's total changed under the correction") << "total"
                                                                         << "Le reglement est incomplet";
    }
    void refusalsWriteNothing() {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        auto db = ticketPaidInCash();
        PaymentCorrection c(*db, order);
        c.add(1, QStringLiteral("-25.00"));
        // 24.99 makes the new rows sum to -0.01, so the payments no longer match the total.
        c.add(2, situation == u"mismatch" ? QStringLiteral("24.99") : QStringLiteral("25.00"));
        // The day is closed after the correction was built, so the refusal must come from commit,
        // not from the constructor.
        if (situation == u"closed")
            db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_NOC, CD_DATE) values (1, ?)"),
                     {QDate(2026, 12, 11)});
        if (situation == u"elsewhere") {
            // A second connection commits its own correction of the same ticket first, by method
            // 3, so the rows c was built on have changed.
            auto other = db->clone();
            PaymentCorrection first(*other, order);
            first.add(1, QStringLiteral("-25.00"));
            first.add(3, QStringLiteral("25.00"));
            first.commit(noon);
        }
        // Raising the recorded total to 30 leaves the 25.00 of payments short.
        if (situation == u"total") db->exec(QStringLiteral("update HISTORIQUE set HI_TOTALTTC = 30"));
        // Taken after the setup, so the comparison below checks only what c.commit would have
        // written.
        const PaymentRows before = paymentRows(*db);
        try {
            c.commit(noon);
            QFAIL("the correction was written");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
        QCOMPARE(paymentRows(*db), before);
    }

    void aTicketThatDoesNotExistCannotBeCorrected() {
        auto db = qortest::newDatabase(false);
        try {
            // The constructor itself refuses when no recorded ticket exists for the order.
            PaymentCorrection c(*db, order);
            QFAIL("a correction started without a ticket");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(u"pas de ticket enregistré"), qPrintable(e.text()));
        }
    }

    // The corrected receipt goes beside the original archive, which stays as it was.
    void theCorrectedReceiptIsArchivedBesideTheOriginal() {
        Clock::set(noon);
        TillContext ctx;
        qortest::loadDemoContext(ctx);
        ctx.imprimanteticket = QStringLiteral("TXT");
        ctx.tiroir = QStringLiteral("TXT");
        qortest::writeOrder(*ctx.db, order,
                            {{QStringLiteral("Steak frites"), 1, 17.5}, {QStringLiteral("Café"), 3, 2.5}});
        Payments(*ctx.db, order).add(1, QStringLiteral("25.00"));
        CheckoutRequest request;
        request.order.nosaisie = order;
        request.order.nosalle = 1;
        request.order.notable = 3;
        request.total = 25;
        // Records the ticket through the checkout path, so its receipt is archived as
        // 261211-1.pdf.
        QVERIFY(validerenregistrement(ctx, request).problems.isEmpty());
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        const QString original = ctx.dataFile(QStringLiteral("ARCHIVES/261211-1.pdf"));
        QVERIFY(rig::pdfText(original).contains(u"Espèces : 25.00"));
        QFile f(original);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Kept to prove later that corrections never rewrite the original file.
        const QByteArray originalBytes = f.readAll();
        f.close();

        // Two rounds an hour apart, cash to card and then back, each giving a corrected receipt of
        // its own.
        for (int round = 1; round <= 2; ++round) {
            Clock::set(noon.addSecs(3600 * round));
            PaymentCorrection c(*ctx.db, order);
            c.add(1, round == 1 ? QStringLiteral("-25.00") : QStringLiteral("25.00"));
            c.add(2, round == 1 ? QStringLiteral("25.00") : QStringLiteral("-25.00"));
            bool written = false;
            // Each round must commit and end with no problems; its receipt is then archived under
            // the ticket's name with -correction, and _2 for the second round.
            QVERIFY(correctPayments(ctx, c, &written).problems.isEmpty());
            QVERIFY(written);
        }
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), originalBytes);
        QCOMPARE(QDir(ctx.dataFile(QStringLiteral("ARCHIVES")))
                     .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("261211-1-correction.pdf"),
                              QStringLiteral("261211-1-correction_2.pdf"), QStringLiteral("261211-1.pdf")}));
        const QString corrected =
            rig::pdfText(ctx.dataFile(QStringLiteral("ARCHIVES/261211-1-correction.pdf")));
        // The first corrected receipt shows the new card payment and the cash row that cancels the
        // original.
        QVERIFY2(corrected.contains(u"Carte bancaire : 25.00") && corrected.contains(u"Espèces : -25.00"),
                 qPrintable(corrected));
        Clock::set({});
    }
};

QOR_DB_TEST_MAIN(TestPaymentCorrection)
#include "tst_paymentcorrection.moc"
