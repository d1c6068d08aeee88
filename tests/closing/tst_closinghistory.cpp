/*
 * Checks the end of day against sums computed here from the raw tables, and checks that concurrent
 * closings record only once. The first test generates a history and walks every daily closing row
 * (CD_NOC = 1). For each row it compares DayFigures::read with the sums that `independent` builds
 * from HISTORIQUE, JNL, T_PAYMENT and T_CASH. It also checks the row's running totals and digest
 * against RunningTotals and calculctrl, and the monthly rows (CD_NOC = 2). The second test starts
 * four tool_closeworker processes on one day and expects exactly one daily and one monthly closing
 * between them.
 */
#include "support/TestDb.h"

#include "HistoryGenerator.h"
#include "closing/DayClosing.h"
#include "closing/DayFigures.h"
#include "closing/RunningTotals.h"
#include "core/Digest.h"
#include "core/Money.h"

#include <QProcess>
#include <map>

using namespace qor;

// The end of day on a generated history, checked against sums made here from the raw
// rows, and two workstations closing the same day at the same moment.
class TestClosingHistory : public QObject {
    Q_OBJECT

    static qint64 cents(double v) { return qRound64(v * 100); }

    // Figures of a day summed here, row by row, without the report's SQL.
    struct Independent {
        // Keyed by the VAT rate read from T_TVA. Each value is the sum of JN_TOTALLIGNETTCRG over
        // the day's journal lines at that rate.
        std::map<double, double> vat; // rate -> TTC
        // Keyed by payment method name. The pair holds the number of payment rows and the sum of
        // their values.
        std::map<QString, std::pair<int, double>> payments;
        // The key joins the family name and the rate as QString::number writes it, so a family at
        // rate 20 gives "<name>|20". The report's families are looked up the same way.
        std::map<QString, double> families; // name|rate -> TTC
        // cashBefore gathers the cash paid on tickets of earlier days plus the T_CASH movements
        // dated before the day.
        double offered = 0, turnover = 0, cashTakings = 0, cashIn = 0, cashOut = 0, cashBefore = 0;
        // tickets counts every HISTORIQUE row of the day, whatever its number. covers only counts
        // tickets with a number above 0.
        int covers = 0, tickets = 0;
    };
    // Reads whole tables and filters by date in C++, so no sum depends on the SQL that DayFigures
    // uses. Operator[] on the lookup maps gives 0.0 or an empty name for an unknown code.
    static Independent independent(Database& db, const QDate& day) {
        Independent x;
        std::map<int, double> rate;
        for (const QSqlRecord& r : db.select(QStringLiteral("select CODETVA, TAUXTVA from T_TVA")))
            rate[r.value(0).toInt()] = r.value(1).toDouble();
        std::map<int, QString> family;
        for (const QSqlRecord& r :
             db.select(QStringLiteral("select IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES from FAMILLES")))
            family[r.value(0).toInt()] = r.value(1).toString();
        // Journal lines and payments carry only the order key. This map supplies each order's
        // ticket number and date, so they can be attributed to a day and to numbered tickets.
        std::map<QString, std::pair<int, QDate>> ticket; // order -> number, date
        for (const QSqlRecord& r : db.select(QStringLiteral(
                 "select HI_NOSAISIE, HI_NOTICKET, DATEHISTO, HI_TOTALTTC, COUVERTS from HISTORIQUE"))) {
            const QDate d = r.value(2).toDate();
            ticket[r.value(0).toString()] = {r.value(1).toInt(), d};
            if (d == day) ++x.tickets;
            if (d == day && r.value(1).toInt() > 0) {
                x.turnover += r.value(3).toDouble();
                x.covers += r.value(4).toInt();
            }
        }
        for (const QSqlRecord& r : db.select(QStringLiteral(
                 "select NOSAISIE_JNL, DATEJNL_JNL, CODETVAARTICLE_JNL, JN_TOTALLIGNETTCRG, QTEARTICLE_JNL, "
                 "PRIXARTICLETTC_JNL, DESARTICLE_JNL, FAMARTICLE_JNL from JNL"))) {
            const auto t = ticket.find(r.value(0).toString());
            // A line counts only if its order has a ticket numbered above 0 and the line's own
            // journal date is the day. The ticket's date is not checked here.
            if (t == ticket.end() || t->second.first <= 0 || r.value(1).toDate() != day) continue;
            const double rt = rate[r.value(2).toInt()];
            x.vat[rt] += r.value(3).toDouble();
            x.families[family[r.value(7).toInt()] + u'|' + QString::number(rt)] += r.value(3).toDouble();
            // A label starting with '¤' marks an offered article. It is valued at quantity times
            // unit price TTC, not at the line total.
            if (r.value(6).toString().startsWith(u'¤'))
                x.offered += r.value(4).toDouble() * r.value(5).toDouble();
        }
        std::map<int, QString> method;
        for (const QSqlRecord& r : db.select(QStringLiteral("select PL_ID, PL_NAME from T_PAYMENT_LIST")))
            method[r.value(0).toInt()] = r.value(1).toString();
        for (const QSqlRecord& r :
             db.select(QStringLiteral("select PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE from T_PAYMENT"))) {
            const auto t = ticket.find(r.value(0).toString());
            if (t == ticket.end() || t->second.first <= 0) continue;
            // Payment method id 1 is treated as cash.
            const bool cash = r.value(1).toInt() == 1;
            // A payment belongs to its ticket's date, not to a date of its own. Cash paid on
            // tickets of earlier days feeds cashBefore, and payments on later tickets are ignored.
            if (t->second.second == day) {
                auto& p = x.payments[method[r.value(1).toInt()]];
                p.first++;
                p.second += r.value(2).toDouble();
                if (cash) x.cashTakings += r.value(2).toDouble();
            } else if (cash && t->second.second < day) {
                x.cashBefore += r.value(2).toDouble();
            }
        }
        for (const QSqlRecord& r : db.select(QStringLiteral("select CA_DATE, CA_VALUE from T_CASH"))) {
            const QDate d = r.value(0).toDate();
            const double v = r.value(1).toDouble();
            if (d < day) x.cashBefore += v;
            // A positive movement is cash in and anything else is cash out. A zero goes to cashOut
            // and changes nothing.
            if (d == day) (v > 0 ? x.cashIn : x.cashOut) += v;
        }
        return x;
    }

  private slots:
    void everyFigureOfAGeneratedMonthEqualsIndependentSums() {
        TillContext ctx;
        qortest::loadDemoContext(ctx);
        Database& db = *ctx.db;
        HistoryOptions o;
        o.days = 40;
        o.ticketsPerDay = 12;
        // 40 generated days with 12 tickets each.
        generateHistory(ctx, o);
        // The generator records a float and a bank deposit each day, for the cash section.
        const Rows days = db.select(
            QStringLiteral("select CD_DATE, CD_TIMECTRL, CD_SUMPERIOD, CD_SUMGLOBAL, CD_CTRL, CD_CASH "
                           "from T_CLOSE_DATA where CD_NOC = 1 order by CD_DATE"));
        // Requires at least 35 daily closings out of the 40 generated days.
        QVERIFY(days.size() >= 35);
        for (const QSqlRecord& c : days) {
            const QDate day = c.value(0).toDate();
            const DayFigures f = DayFigures::read(db, day);
            const Independent x = independent(db, day);
            QCOMPARE(f.ticketCount, x.tickets);
            QCOMPARE(int(f.vat.size()), int(x.vat.size()));
            double ttc = 0, ht = 0;
            for (const auto& v : f.vat) {
                QCOMPARE(cents(v.ttc), cents(roundMoney(x.vat.at(v.rate))));
                // HT is derived from the summed TTC, not summed per line. For example, 110.00 at
                // 10 % gives 110 / 1.1 = 100.00.
                QCOMPARE(cents(v.ht), cents(roundMoney(x.vat.at(v.rate) / (1 + v.rate / 100))));
                // tva() must equal TTC minus HT to the cent for each rate.
                QCOMPARE(cents(v.ttc - v.ht), cents(v.tva()));
                ttc += v.ttc;
                ht += v.ht;
            }
            QCOMPARE(cents(f.ttc), cents(ttc));
            QCOMPARE(cents(f.ht), cents(ht));
            // The journal and the tickets agree to the cent.
            QCOMPARE(cents(f.ttc), cents(roundMoney(x.turnover)));
            QCOMPARE(cents(f.turnover), cents(roundMoney(x.turnover)));
            QCOMPARE(int(f.payments.size()), int(x.payments.size()));
            double paid = 0;
            for (const auto& p : f.payments) {
                QCOMPARE(p.count, x.payments.at(p.name).first);
                QCOMPARE(cents(p.amount), cents(roundMoney(x.payments.at(p.name).second)));
                paid += p.amount;
            }
            // The payments must cover the turnover exactly, to the cent.
            QCOMPARE(cents(paid), cents(f.turnover));
            QCOMPARE(cents(f.cashTakings), cents(roundMoney(x.cashTakings)));
            QCOMPARE(cents(f.cashBefore), cents(roundMoney(x.cashBefore)));
            QCOMPARE(cents(f.cashIn), cents(roundMoney(x.cashIn)));
            QCOMPARE(cents(f.cashOut), cents(roundMoney(x.cashOut)));
            // Each day must have both a positive and a negative cash movement, which the
            // generator's float and deposit provide.
            QVERIFY(x.cashIn > 0 && x.cashOut < 0);
            // The drawer's balance the closing kept, carried on to the next day's report.
            QCOMPARE(cents(c.value(5).toDouble()),
                     cents(roundMoney(x.cashBefore + x.cashTakings + x.cashIn + x.cashOut)));
            double offered = 0;
            for (const auto& a : f.offered)
                offered += a.amount;
            QCOMPARE(cents(offered), cents(roundMoney(x.offered)));
            QCOMPARE(int(f.families.size()), int(x.families.size()));
            for (const auto& fam : f.families)
                QCOMPARE(cents(fam.amount),
                         cents(roundMoney(x.families.at(fam.name + u'|' + QString::number(fam.rate)))));
            QCOMPARE(f.covers, x.covers);
            // The closing row: running totals equal to the full sums, rounded, and its digest.
            const RunningTotals full = RunningTotals::fullSums(db, day);
            // Compared as exact doubles, not in cents, so the stored totals must equal the full
            // sums exactly.
            QCOMPARE(c.value(2).toDouble(), full.year);
            QCOMPARE(c.value(3).toDouble(), full.all);
            // The digest is calculctrl over CD_TIMECTRL followed by the year total and the grand
            // total as moneyText writes them.
            QCOMPARE(c.value(4).toString(),
                     calculctrl(c.value(1).toString() + moneyText(full.year) + moneyText(full.all)));
            // For a day already closed, the totals carried up to it must equal the full sums.
            const RunningTotals carried = RunningTotals::upTo(db, day);
            QCOMPARE(carried.all, full.all);
            QCOMPARE(carried.year, full.year);
        }
        // Every month with tickets before the last one has its monthly closing.
        const QDate last = days.last().value(0).toDate();
        // Each closing day outside the last month needs a monthly row on its month's last day. For
        // example, 2026-02-14 gives 2026-03-01 minus one day, which is 2026-02-28.
        for (const QSqlRecord& c : days) {
            const QDate d = c.value(0).toDate();
            // The last month is not required to have a monthly closing.
            if (d.year() == last.year() && d.month() == last.month()) continue;
            QCOMPARE(db.scalar(QStringLiteral(
                                   "select count(*) from T_CLOSE_DATA where CD_NOC = 2 and CD_DATE = ?"),
                               {QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1)})
                         .toInt(),
                     1);
        }
    }

    void twoTillsCloseTheSameDayInTheSameSecond() {
        auto db = qortest::newDatabase(false);
        const QDate day(2026, 3, 3);
        // One ticket of 12.5 on an earlier month's day and one of 12.5 on the closing day.
        for (const auto& [order, d, n] : {std::tuple{"1", QDate(2026, 2, 27), 1}, std::tuple{"2", day, 2}})
            db->exec(
                QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HI_NOTICKET, HI_TOTALTTC) "
                               "values (?, ?, ?, 12.5)"),
                {QString::fromLatin1(order), d, n});
        QList<QProcess*> procs;
        for (int w = 1; w <= 4; ++w) {
            auto* p = new QProcess;
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Each worker receives the database target, the day in ISO form, and its own index
            // from 1 to 4.
            p->start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_closeworker"),
                     {qortest::lastTarget(), day.toString(Qt::ISODate), QString::number(w)});
            procs << p;
        }
        int recorded = 0;
        for (QProcess* p : procs) {
            // Waits up to ten minutes per worker. A worker that fails or exits with a nonzero code
            // fails the test.
            QVERIFY(p->waitForFinished(600000));
            QCOMPARE(p->exitCode(), 0);
            // Each worker prints the number of closings it recorded. The sum over all four must be
            // exactly 1.
            recorded += p->readAllStandardOutput().trimmed().toInt();
            delete p;
        }
        QCOMPARE(recorded, 1);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from T_CLOSE_DATA where CD_NOC = 1")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from T_CLOSE_DATA where CD_NOC = 2")).toInt(), 1);
        // 25.0 is 12.5 + 12.5, so the grand total includes the earlier day's ticket as well as the
        // closed day's.
        QCOMPARE(
            db->scalar(QStringLiteral("select CD_SUMGLOBAL from T_CLOSE_DATA where CD_NOC = 1")).toDouble(),
            25.0);
    }
};

// Generates the test's main function over the test database.
QOR_DB_TEST_MAIN(TestClosingHistory)
#include "tst_closinghistory.moc"
