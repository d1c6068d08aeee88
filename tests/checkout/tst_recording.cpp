/*
 * Tests ticket recording below the screen: the Payments store of open payments, the checks on
 * amounts and loyalty, TicketRecorder turning an order into a ticket with its history, journal,
 * stock and loyalty rows, the control digest calculctrl, and the receipt text from imprimeticket.
 * Each test builds its own database and order, enters payments through Payments, then records with
 * a fixed moment passed to record. A hook run after each recording step injects real database
 * errors to show that a failure at any step rolls everything back.
 */
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include "checkout/Payments.h"
#include "checkout/Receipt.h"
#include "checkout/TicketRecorder.h"
#include "core/Clock.h"
#include "core/Digest.h"

using namespace qor;
using qortest::Line;

namespace {

// Order number that request() puts in every TicketRequest and that count() binds by default.
const QString order = QStringLiteral("261211120000");
const QDateTime noon(QDate(2026, 12, 11), QTime(12, 30, 15));

// The default parameters bind the order number to one '?'; queries without a placeholder must pass
// an empty list.
int count(Database& db, const QString& sql, const QVariantList& params = {order}) {
    return db.scalar(sql, params).toInt();
}

// Defaults to 2 covers on table 3 of room 1, with a valid end-of-day hour, so any change made by a
// test is the only one that matters.
TicketRequest request(double total, int idcli = 1) {
    TicketRequest r;
    r.order = order;
    r.total = total;
    r.idcli = idcli;
    r.couvert = 2;
    r.nosalle = 1;
    r.notable = 3;
    r.nomtable = QStringLiteral("3");
    r.heurefinjour = QStringLiteral("04:00:00");
    return r;
}

// A bistro order: two coffees, a burger, a deleted beer and its cancelling copy,
// an offered dessert and its counter-line. Customer 2 (loyalty 8.50).
void writeBistroOrder(Database& db) {
    // Sold lines total 7.50 + 17.50 + 5.00 = 30.00; the beer pair and the dessert with its
    // counter-line cancel out. The last argument puts customer 2 on every line.
    qortest::writeOrder(db, order,
                        {{QStringLiteral("Café"), 3, 2.5, 2, 10, 15, 10},
                         {QStringLiteral("Steak frites"), 1, 17.5, 2, 10, 24, 5},
                         {QStringLiteral("~Pression 25cl"), 1, 3.8, 3, 20, 6, 0, true},
                         {QStringLiteral("~Pression 25cl"), -1, 3.8, 3, 20, 6, 0, true},
                         {QStringLiteral("Crème brûlée"), 1, 7, 2, 10, 31},
                         {QStringLiteral("¤Crème brûlée"), -1, 7, 2, 10, 31},
                         {QStringLiteral("Verre de vin"), 1, 5, 3, 20, 12}},
                        2);
}

} // namespace

class TestRecording : public QObject {
    Q_OBJECT
  private slots:
    void init() { Clock::set(noon); }
    void cleanup() { Clock::set({}); }

    void controlDigestMatchesIndependentDigests_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // Expected digests are fixed strings computed outside the code, so any change in
        // calculctrl's algorithm or in how it encodes text shows here, accents, the euro sign and
        // empty text included.
        QTest::newRow("an amount") << "12.50"
                                   << "8f1abed500d098ce1fa1a1f18d0e37fc3e1a3e69c6f48a38de0d1f167c2a5ef6";
        QTest::newRow("a journal line") << "2230.5261211120000"
                                        << "5db990cff48a6eceae49436557468302da7b58dc75051e54623602bed6869920";
        QTest::newRow("accents and euro in UTF-8")
            << "Crème brûlée €"
            << "3e97616b48193e1a4a044f90e65f9b720e8b3ebc416418952f947fb1aab70eb6";
        QTest::newRow("empty text") << ""
                                    << "da39a3ee5e6b4b0d3255bfef95601890afd807090144712dd81be0c3d9724f5e";
    }
    void controlDigestMatchesIndependentDigests() {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(calculctrl(text), digest);
    }

    void recordsTheWholeTicket() {
        auto db = qortest::newDatabase(true);
        writeBistroOrder(*db);
        Payments pay(*db, order);
        // 20.00 cash + 4 loyalty + 6.00 card = 30.00, the order total.
        pay.add(1, QStringLiteral("20.00"));
        pay.addLoyalty(QStringLiteral("4"), 8.5);
        pay.add(2, QStringLiteral("6.00"));
        QVERIFY(Payments::matches(30.0, pay.paid()));

        // Customer 2 is named in the request; the first ticket of an empty history gets number 1.
        const RecordedTicket t = TicketRecorder(*db).record(request(30.0, 2), noon);
        QCOMPARE(t.number, 1);
        QCOMPARE(t.date, QDate(2026, 12, 11));
        QCOMPARE(t.hour, QStringLiteral("12:30:15"));
        QCOMPARE(count(*db, "select count(*) from SAISIES where SA_NOSAISIE = ?"), 0);
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ? and PA_FLAG = '1'"), 3);
        const Rows h =
            db->select(QStringLiteral("select HI_NOTICKET, DATEHISTO, HEURE, IDCLIENT, COUVERTS, "
                                      "HI_SALLE, HI_TABLE, HI_TOTALTTC, HI_TIMECTRL from HISTORIQUE"));
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.at(0).value(1).toDate(), QDate(2026, 12, 11));
        QCOMPARE(h.at(0).value(7).toDouble(), 30.0);
        // HI_TIMECTRL keeps the moment of recording as yyMMddHHmmss.
        QCOMPARE(h.at(0).value(8).toString(), QStringLiteral("261211123015"));

        const Rows j =
            db->select(QStringLiteral("select DESARTICLE_JNL, QTEARTICLE_JNL, TOTALLIGNETTC_JNL, "
                                      "JN_TOTALLIGNETTCRG, JN_CTRL, JN_TIMECTRL, NOMTABLE_JNL from JNL "
                                      "order by JN_AUTOINC"));
        // The two beer lines share a text but have opposite quantities, so their control digests
        // differ; the Café row's digest is checked against a fixed text built from that line.
        QCOMPARE(j.size(), 7); // every line, hidden and counter-lines included, in line order
        QCOMPARE(j.at(0).value(0).toString(), QStringLiteral("~Pression 25cl"));
        QCOMPARE(j.at(2).value(0).toString(), QStringLiteral("Café"));
        QCOMPARE(j.at(2).value(4).toString(), calculctrl(QStringLiteral("37.57.5261211120000")));
        QCOMPARE(j.at(2).value(6).toString(), QStringLiteral("3"));
        QVERIFY(j.at(0).value(4).toString() != j.at(1).value(4).toString());

        // Stock moves for sold lines only: not the deleted pair, not the counter-line.
        const Rows st =
            db->select(QStringLiteral("select ST_IDARTICLE, ST_VARIANT, ST_INFO, ST_JNL_ID from T_STOCK "
                                      "order by ST_IDARTICLE"));
        // Sorted by article: 12, 15, 24, 31; row 1 is the coffee (article 15), taking its 3 sold
        // units off stock as -3, with the order number as reference.
        QCOMPARE(st.size(), 4);
        QCOMPARE(st.at(1).value(0).toInt(), 15);
        QCOMPARE(st.at(1).value(1).toDouble(), -3.0);
        QCOMPARE(st.at(1).value(2).toString(), QStringLiteral("MVT VENTES"));
        QCOMPARE(st.at(1).value(3).toString(), order);

        // Loyalty: 8.50 - 4 used + 7.5 × 10 % + 17.5 × 5 % earned; one more visit.
        const Rows cl =
            db->select(QStringLiteral("select CL_RESIDUAL_LOYALTY, CL_MOVE from CLIENTS where IDTXT = 2"));
        // 8.5 - 4 + 0.75 + 0.875 = 6.125; CL_MOVE goes from 12 to 13.
        QCOMPARE(cl.at(0).value(0).toDouble(), 8.5 - 4 + 0.75 + 0.875);
        QCOMPARE(cl.at(0).value(1).toInt(), 13);
    }

    // The credit spent is the sum of the order's loyalty payments, taken from the
    // customer the order's lines carry, even when the request names another one.
    void loyaltyComesOffTheOrdersCustomer() {
        auto db = qortest::newDatabase(true);
        db->exec(QStringLiteral("update CLIENTS set CL_RESIDUAL_LOYALTY = 50 where IDTXT = 2"));
        // A loyalty rate of 0 on the line earns nothing, so the balance moves only by what is
        // spent.
        qortest::writeOrder(*db, order, {{QStringLiteral("Steak frites"), 1, 20, 2, 10, 24, 0}}, 2);
        Payments pay(*db, order);
        pay.addLoyalty(QStringLiteral("10"), 50);
        pay.add(1, QStringLiteral("10.00"));
        // The request names customer 1, but the credit comes off customer 2, the one on the lines,
        // and the history records customer 2.
        TicketRecorder(*db).record(request(20.0, 1), noon);
        QCOMPARE(
            db->scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = 2")).toDouble(),
            40.0);
        QCOMPARE(
            db->scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = 1")).toDouble(),
            0.0);
        QCOMPARE(db->scalar(QStringLiteral("select IDCLIENT from HISTORIQUE")).toInt(), 2);

        // The same order number recorded again (new lines from a tablet) spends only its new payments.
        qortest::writeOrder(*db, order, {{QStringLiteral("Café"), 1, 2, 2, 10, 15, 0}}, 2);
        Payments(*db, order).add(1, QStringLiteral("2.00"));
        TicketRecorder(*db).record(request(2.0, 2), noon);
        QCOMPARE(
            db->scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = 2")).toDouble(),
            40.0);
    }

    void draftTicketsAreNumberedZeroAndMoveNothing() {
        auto db = qortest::newDatabase(true);
        writeBistroOrder(*db);
        TicketRequest r = request(30.0, 2);
        r.draft = true;
        // A draft writes no stock and leaves the visit count at 12 and the loyalty balance at 8.5.
        QCOMPARE(TicketRecorder(*db).record(r, noon).number, 0);
        QCOMPARE(count(*db, "select count(*) from T_STOCK", {}), 0);
        QCOMPARE(db->scalar(QStringLiteral("select CL_MOVE from CLIENTS where IDTXT = 2")).toInt(), 12);
        QCOMPARE(
            db->scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = 2")).toDouble(),
            8.5);

        // The next tickets take the highest number plus one; drafts do not count.
        for (int expected : {1, 2}) {
            // The next two order numbers differ from the first only in their last digit.
            const QString next = QStringLiteral("26121112000%1").arg(expected);
            qortest::writeOrder(*db, next, {{QStringLiteral("Café"), 1, 2.5}});
            TicketRequest n = request(2.5);
            n.order = next;
            // Ticket 0 of the draft does not raise the numbering: the next tickets are 1 and 2.
            QCOMPARE(TicketRecorder(*db).record(n, noon).number, expected);
        }
    }

    // A draft (ticket 0) is counted by no report: the payments of an order that
    // becomes one would vanish from the closing and the drawer's balance.
    void aDraftIsRefusedWhileTheOrderHasPayments() {
        auto db = qortest::newDatabase(true);
        writeBistroOrder(*db);
        Payments pay(*db, order);
        pay.add(2, QStringLiteral("20.00"));
        TicketRequest r = request(30.0, 2);
        r.draft = true;
        try {
            TicketRecorder(*db).record(r, noon);
            QFAIL("a draft was recorded over the order's payments");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("supprimez d'abord les règlements")),
                     qPrintable(e.text()));
        }
        QCOMPARE(count(*db, "select count(*) from HISTORIQUE", {}), 0);
        // All 7 lines and the open card payment stay in place after the refusal.
        QCOMPARE(count(*db, "select count(*) from SAISIES where SA_NOSAISIE = ?"), 7);
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ? and PA_FLAG = '0'"), 1);

        // Once the payments are deleted the draft goes through.
        pay.removeAll();
        // Without open payments the same draft request is accepted as ticket 0.
        QCOMPARE(TicketRecorder(*db).record(r, noon).number, 0);
    }

    // Recorded payments change only through the history's correction: the payment
    // screen's deletions reach the payments still being entered, never those of a ticket.
    void recordedPaymentsAreNeverDeleted() {
        auto db = qortest::newDatabase(false);
        qortest::writeOrder(*db, order, {{QStringLiteral("Café"), 2, 2.5}});
        Payments pay(*db, order);
        pay.add(1, QStringLiteral("3.00"));
        pay.add(2, QStringLiteral("2.00"));
        // Ids are taken while the payments are still open, so they can be used after recording.
        const QList<Payments::Entry> entered = pay.open();
        TicketRecorder(*db).record(request(5), noon);

        pay.remove(entered.at(0).id);
        pay.removeAll();
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ? and PA_FLAG = '1'"), 2);
        // The recorded rows survive remove and removeAll, and paid() still counts them: 3 + 2 = 5.
        QCOMPARE(pay.paid(), 5.0);

        // Another order's open payment is not reached through this order either.
        const QString other = QStringLiteral("261211130000");
        Payments(*db, other).add(1, QStringLiteral("4.00"));
        // The other order's payment id is passed to this order's Payments; the row survives,
        // because deletion is limited to the order it was made for.
        pay.remove(Payments(*db, other).open().at(0).id);
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ?", {other}), 1);
        // What is still being entered is deleted as before.
        Payments(*db, other).removeAll();
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ?", {other}), 0);
    }

    void businessDateFollowsTheEndOfDayHour_data() {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QString>("endOfDay");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("hour");
        QTest::newRow("after midnight, before the end of day: the day before at 23:59:59")
            << QTime(1, 30) << "04:00:00" << QDate(2026, 12, 1) << "23:59:59";
        QTest::newRow("at the end-of-day hour: today")
            << QTime(4, 0) << "04:00:00" << QDate(2026, 12, 2) << "04:00:00";
        QTest::newRow("no end-of-day hour: today") << QTime(1, 30) << "" << QDate(2026, 12, 2) << "01:30:00";
    }
    void businessDateFollowsTheEndOfDayHour() {
        QFETCH(QTime, at);
        QFETCH(QString, endOfDay);
        QFETCH(QDate, date);
        QFETCH(QString, hour);
        auto db = qortest::newDatabase(false);
        qortest::writeOrder(*db, order, {{QStringLiteral("Café"), 1, 2.5}});
        TicketRequest r = request(2.5);
        r.heurefinjour = endOfDay;
        const QDateTime now(QDate(2026, 12, 2), at);
        const RecordedTicket t = TicketRecorder(*db).record(r, now);
        QCOMPARE(t.date, date);
        QCOMPARE(t.hour, hour);
        // The journal takes the business date, while HI_TIMECTRL keeps the real moment.
        QCOMPARE(db->scalar(QStringLiteral("select DATEJNL_JNL from JNL")).toDate(), date);
        QCOMPARE(db->scalar(QStringLiteral("select HI_TIMECTRL from HISTORIQUE")).toString(),
                 now.toString(QStringLiteral("yyMMddHHmmss")));
    }

    void invalidEndOfDayHourWritesNothing() {
        auto db = qortest::newDatabase(false);
        qortest::writeOrder(*db, order, {{QStringLiteral("Café"), 1, 2.5}});
        Payments(*db, order).add(1, QStringLiteral("2.50"));
        TicketRequest r = request(2.5);
        r.heurefinjour = QStringLiteral("4h du matin");
        // The hour is checked before anything is written: the payment stays open with flag '0'.
        QVERIFY_THROWS_EXCEPTION(UserError, TicketRecorder(*db).record(r, noon));
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ? and PA_FLAG = '0'"), 1);
    }

    void aFailureAtAnyStepLeavesTheOrderUnrecorded_data() {
        QTest::addColumn<int>("step");
        QTest::newRow("after flagging the payments") << int(TicketRecorder::Step::Payments);
        QTest::newRow("after the ticket header") << int(TicketRecorder::Step::Header);
        QTest::newRow("after the journal") << int(TicketRecorder::Step::Journal);
        QTest::newRow("after the stock") << int(TicketRecorder::Step::Stock);
        QTest::newRow("after the loyalty") << int(TicketRecorder::Step::Loyalty);
        QTest::newRow("after removing the order's lines") << int(TicketRecorder::Step::Lines);
    }
    void aFailureAtAnyStepLeavesTheOrderUnrecorded() {
        QFETCH(int, step);
        auto db = qortest::newDatabase(true);
        writeBistroOrder(*db);
        Payments(*db, order).add(1, QStringLiteral("30.00"));
        TicketRecorder failing(*db);
        // The hook runs after each step; at the chosen step it runs a statement on a missing
        // table, so the database throws DbError midway through recording.
        failing.setAfterStep([&](TicketRecorder::Step s) {
            // A real database error, as a lost connection or a full disk would give.
            if (int(s) == step) db->exec(QStringLiteral("insert into NO_SUCH_TABLE values (1)"));
        });
        QVERIFY_THROWS_EXCEPTION(DbError, failing.record(request(30.0, 2), noon));
        // Lines, open payment, history, journal, stock and loyalty are all as before, so every
        // step ran in one transaction that was rolled back.
        QCOMPARE(count(*db, "select count(*) from SAISIES where SA_NOSAISIE = ?"), 7);
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ? and PA_FLAG = '0'"), 1);
        QCOMPARE(count(*db, "select count(*) from HISTORIQUE", {}), 0);
        QCOMPARE(count(*db, "select count(*) from JNL", {}), 0);
        QCOMPARE(count(*db, "select count(*) from T_STOCK", {}), 0);
        QCOMPARE(
            db->scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = 2")).toDouble(),
            8.5);

        // The order can be paid again.
        QCOMPARE(TicketRecorder(*db).record(request(30.0, 2), noon).number, 1);
        QCOMPARE(count(*db, "select count(*) from JNL", {}), 7);
    }

    // The express payment is written in the ticket's transaction: a recording that
    // fails leaves no payment, and the retry pays the order exactly once.
    void expressPaymentIsWrittenWithTheTicket_data() {
        QTest::addColumn<QString>("endOfDay");
        QTest::addColumn<int>("step");
        // Step -1 matches no step, so this row fails only on the invalid hour.
        QTest::newRow("an end-of-day hour written 4h") << "4h" << -1;
        QTest::newRow("a failure after the payments") << "04:00:00" << int(TicketRecorder::Step::Payments);
        QTest::newRow("a failure after the journal") << "04:00:00" << int(TicketRecorder::Step::Journal);
        QTest::newRow("a failure after removing the order's lines")
            << "04:00:00" << int(TicketRecorder::Step::Lines);
    }
    void expressPaymentIsWrittenWithTheTicket() {
        QFETCH(QString, endOfDay);
        QFETCH(int, step);
        auto db = qortest::newDatabase(true);
        writeBistroOrder(*db);
        TicketRequest r = request(30.0, 2);
        // Method 2 is paid express for the whole total, with no open payment entered beforehand.
        r.expressMethod = 2;
        r.heurefinjour = endOfDay;
        TicketRecorder failing(*db);
        failing.setAfterStep([&](TicketRecorder::Step s) {
            if (int(s) == step) db->exec(QStringLiteral("insert into NO_SUCH_TABLE values (1)"));
        });
        // Both the invalid hour and the database errors must be catchable as std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.record(r, noon));
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT", {}), 0);
        QCOMPARE(count(*db, "select count(*) from HISTORIQUE", {}), 0);

        r.heurefinjour = QStringLiteral("04:00:00");
        QCOMPARE(TicketRecorder(*db).record(r, noon).number, 1);
        const Rows pay = db->select(
            QStringLiteral("select PA_PAYMENT_LIST_ID, PA_VALUE, PA_FLAG, PA_CTRL from T_PAYMENT"));
        QCOMPARE(pay.size(), 1);
        QCOMPARE(pay.at(0).value(0).toInt(), 2);
        QCOMPARE(pay.at(0).value(1).toDouble(),
                 db->scalar(QStringLiteral("select HI_TOTALTTC from HISTORIQUE")).toDouble());
        QCOMPARE(pay.at(0).value(2).toString(), QStringLiteral("1"));
        // The express payment is flagged '1', worth exactly the 30.00 total, and its control
        // digest comes from the amount written with two decimals.
        QCOMPARE(pay.at(0).value(3).toString(), calculctrl(QStringLiteral("30.00")));
    }

    void expressPaymentNeverComesOnTopOfPayments() {
        auto db = qortest::newDatabase(true);
        writeBistroOrder(*db);
        Payments(*db, order).add(2, QStringLiteral("20.00"));
        TicketRequest r = request(30.0, 2);
        r.expressMethod = 1;
        // An open payment already on the order makes the express request fail, and that payment
        // stays open.
        QVERIFY_THROWS_EXCEPTION(UserError, TicketRecorder(*db).record(r, noon));
        QCOMPARE(count(*db, "select count(*) from T_PAYMENT where PA_NOSAISIE = ? and PA_FLAG = '0'"), 1);
        QCOMPARE(count(*db, "select count(*) from HISTORIQUE", {}), 0);
    }

    void anOrderAlreadyRecordedElsewhereIsRefused() {
        auto db = qortest::newDatabase(false);
        qortest::writeOrder(*db, order, {{QStringLiteral("Café"), 1, 2.5}});
        TicketRecorder(*db).record(request(2.5), noon);
        // After the first recording the order is refused when recorded again with no new lines
        // written, and only one ticket exists.
        QVERIFY_THROWS_EXCEPTION(UserError, TicketRecorder(*db).record(request(2.5), noon));
        QCOMPARE(count(*db, "select count(*) from HISTORIQUE", {}), 1);
    }

    void paymentsMatchTheTotalToTheCent_data() {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("complete");
        QTest::newRow("20 cash and 5 card pay 25") << QStringList{"20.00", "5.00"} << 25.0 << true;
        QTest::newRow("30 cash for 25 is refused: no change is computed")
            << QStringList{"30.00"} << 25.0 << false;
        QTest::newRow("a cent missing is refused") << QStringList{"24.99"} << 25.0 << false;
        // 0.10 + 0.20 is compared with 0.3 at the cent, so floating error does not make it fail.
        QTest::newRow("floating sums still match") << QStringList{"0.10", "0.20"} << 0.3 << true;
        // 4.35 × 0.9 = 3.915 is taken as 3.92: 3.92 pays it and 3.91 does not.
        QTest::newRow("a total with a half cent is paid with the cent above")
            << QStringList{"3.92"} << 4.35 * 0.9 << true;
        QTest::newRow("a total with a half cent is not paid with the cent below")
            << QStringList{"3.91"} << 4.35 * 0.9 << false;
        // 30.00 - 5.00 = 25.00 matches.
        QTest::newRow("a negative amount lowers what is paid")
            << QStringList{"30.00", "-5.00"} << 25.0 << true;
    }
    void paymentsMatchTheTotalToTheCent() {
        QFETCH(QStringList, amounts);
        QFETCH(double, total);
        QFETCH(bool, complete);
        auto db = qortest::newDatabase(false);
        Payments pay(*db, order);
        for (const QString& a : amounts)
            pay.add(1, a);
        QCOMPARE(Payments::matches(total, pay.paid()), complete);
        // Every amount becomes its own open row, and the first row's control digest comes from the
        // amount text as entered.
        QCOMPARE(pay.open().size(), amounts.size());
        const QString stored =
            db->scalar(QStringLiteral("select PA_CTRL from T_PAYMENT order by PA_AUTOINC")).toString();
        QCOMPARE(stored, calculctrl(amounts.first()));
    }

    void multiplierEntersThePaymentSeveralTimes() {
        auto db = qortest::newDatabase(false);
        Payments pay(*db, order);
        // Multiplier 3 adds three rows of 10.00 by method 3 (Chèque), 30.00 in all; a zero amount
        // adds none.
        pay.add(3, QStringLiteral("10.00"), 3);
        pay.add(3, QStringLiteral("0"), 3); // zero: nothing
        const auto rows = pay.open();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(2).method, QStringLiteral("Chèque"));
        QCOMPARE(pay.paid(), 30.0);
    }

    void loyaltyPaymentLimits() {
        auto db = qortest::newDatabase(false);
        Payments pay(*db, order);
        try {
            // 5 is above the 4.5 balance and is refused, leaving no loyalty row.
            pay.addLoyalty(QStringLiteral("5"), 4.5);
            QFAIL("above the balance was accepted");
        } catch (const UserError& e) {
            QCOMPARE(e.text(), Payments::loyaltyTooHighText());
        }
        QVERIFY(!pay.hasLoyalty());
        pay.addLoyalty(QStringLiteral("4"), 4.5);
        try {
            // A second loyalty row is refused even though 4 + 0.50 would stay within 4.5.
            pay.addLoyalty(QStringLiteral("0.50"), 4.5);
            QFAIL("a second loyalty line was accepted");
        } catch (const UserError& e) {
            QCOMPARE(e.text(), Payments::secondLoyaltyText());
        }
        QCOMPARE(pay.loyaltyUsed(), 4.0);
        QCOMPARE(pay.open().size(), 1);
        QCOMPARE(pay.open().at(0).method, QStringLiteral("Crédit fidélité"));
    }

    void receiptTextLineForLine() {
        auto db = qortest::newDatabase(true);
        writeBistroOrder(*db);
        // A 10% discount on the visible lines: each discounted total is the line total × 0.9.
        db->exec(
            QStringLiteral("update SAISIES set RG = -10, SA_TOTALLIGNETTCRG = TOTALLIGNETTC_SAISIE * 0.9 "
                           "where SA_HIDE = '0'"));
        Payments pay(*db, order);
        pay.add(1, QStringLiteral("20.00"));
        pay.add(2, QStringLiteral("10.00"));
        TicketRequest r = request(30.0, 2);
        r.remiseglobale = -10;
        TicketRecorder(*db).record(r, noon);
        ReceiptOptions o;
        // Prints the customer, ticket number, covers and unit prices; only the coffee, with
        // quantity 3, gets a unit-price line.
        o.clientok = o.impNoTicketOk = o.couvertsOk = o.imprimepu = true;
        o.tailledes80 = 20;
        const QStringList text = imprimeticket(*db, o, order);
        const QString rule(40, u'_');
        // Hidden beer lines do not appear; the tax lines agree with 25 × 0.9 = 22.50 at 10% giving
        // 2.05, and 5 × 0.9 = 4.50 at 20% giving 0.75.
        const QStringList expected = {
            "Le Petit Zinc",
            "12, rue des Halles",
            "69001 Lyon",
            "Tél. 04 78 00 00 00",
            "Client : DURAND",
            "Le 11/12/26 - 12:30",
            "Ticket 1",
            "Salle - 3",
            "Nb couvert(s) 2",
            " ",
            rule,
            " ",
            "  3 Café                     7.50(2)",
            "    (2.50€/U)",
            "  1 Steak frites            17.50(2)",
            "  1 Crème brûlée             7.00(2)",
            " -1 ¤Crème brûlée           -7.00(2)",
            "  1 Verre de vin             5.00(3)",
            rule,
            " ",
            "Remise globale : -10%",
            " ",
            "Net à payer TTC : 30.00€&b",
            " ",
            "Dont TVA 10% (2) :     2.05€",
            "Dont TVA 20% (3) :     0.75€",
            " ",
            "Espèces : 20.00€",
            "Carte bancaire : 10.00€",
            " ",
            "Ticket créé par utilisateur 2",
            " ",
            "Merci de votre visite !",
            "À bientôt",
        };
        QCOMPARE(text, expected);

        // A draft says so; a reprint says it is a duplicate.
        db->exec(QStringLiteral("update HISTORIQUE set HI_NOTICKET = 0"));
        const QStringList draft = imprimeticket(*db, o, order, true);
        QVERIFY(draft.contains(QStringLiteral("*** Ce document est un brouillon ***")));
        QVERIFY(draft.contains(QStringLiteral("Ce document est un duplicata.")));
    }
};

QOR_DB_TEST_MAIN(TestRecording)
#include "tst_recording.moc"
