/*
 * Checks the statistics built on four hand-made orders: init gives each test a fresh database and
 * fills it through sell, which writes lines and payments in one write and then records the ticket.
 * PeriodFigures reads totals, rates, payments and offered articles over a range of days.
 * genstathtml turns those figures into an HTML report and gets its pictures from a chart callback.
 * JetSql translates the users' query dialect into statements for the engine, and selectReadOnly
 * runs them. StoredQueries runs named queries over a period, totals their columns and exports them
 * as CSV or a PDF page.
 */
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "core/Money.h"
#include "reports/JetSql.h"
#include "reports/PeriodFigures.h"
#include "reports/StatsReport.h"
#include "reports/StoredQueries.h"

#include <QProcess>

using namespace qor;
using qortest::Line;

Q_DECLARE_METATYPE(QList<QStringList>)

// The period figures, the global report and the stored queries, on a small period
// whose every figure is worked out by hand.
class TestStatistics : public QObject {
    Q_OBJECT

    std::unique_ptr<Database> m_db;
    // 14 March 2026, the main day of the data; most reads cover this day, or this day and the one
    // before.
    const QDate day{2026, 3, 14};

    // Lines and payments are written in one write so the order is complete before TicketRecorder
    // records it; covers defaults to 2 and draft to false.
    void sell(const QString& order, const QList<Line>& lines, const QList<std::pair<int, QString>>& paid,
              const QDateTime& at, bool draft = false, int covers = 2) {
        m_db->write([&] {
            qortest::writeOrder(*m_db, order, lines);
            for (const auto& [method, amount] : paid)
                Payments(*m_db, order).add(method, amount);
        });
        TicketRequest r;
        r.order = order;
        for (const Line& l : lines)
            if (!l.hidden) r.total += l.qty * l.price * (100 + l.rg) / 100;
        r.draft = draft;
        r.idcli = 1;
        r.couvert = covers;
        r.nosalle = 1;
        r.notable = 3;
        // Client, room, table and end-of-day hour are the same for every ticket; only the order,
        // lines, time, draft flag and covers change.
        r.heurefinjour = QStringLiteral("04:00:00");
        TicketRecorder(*m_db).record(r, at);
    }

    // 13 March: 4 coffees in cash. 14 March: coffees at 10 % and a tart at 20 %; a menu
    // of which one is offered (its "¤" counter-line), an old-style offered line ("*" at
    // zero total), a deleted wine; a draft that never counts.
    void fillPeriod() {
        // 4 × 2.50 = 10.00, paid in full with method 1.
        sell(QStringLiteral("260313120000"), {{QStringLiteral("Café"), 4, 2.5}},
             {{1, QStringLiteral("10.00")}}, QDateTime(day.addDays(-1), QTime(12, 0)));
        // 2 × 2.50 + 7 = 12.00, paid with method 1, for 3 covers.
        sell(QStringLiteral("260314120000"),
             {{QStringLiteral("Café"), 2, 2.5, 2, 10}, {QStringLiteral("Tarte"), 1, 7, 3, 20}},
             {{1, QStringLiteral("12.00")}}, QDateTime(day, QTime(12, 0)), false, 3);
        // The payments, 20.00 + 1.50 = 21.50, equal 30 − 15 + 0 + 6.50; the deleted wine at 6 is
        // left out. This order has 0 covers.
        sell(QStringLiteral("260314130000"),
             {{QStringLiteral("Menu"), 2, 15, 2, 10},
              {QStringLiteral("¤Menu"), -1, 15, 2, 10},
              {QStringLiteral("Sirop*"), 2, 2.5, 2, 10, 1, 0, false, -100},
              {QStringLiteral("~Vin"), 1, 6, 3, 20, 1, 0, true},
              {QStringLiteral("Vin"), 1, 6.5, 3, 20}},
             {{2, QStringLiteral("20.00")}, {1, QStringLiteral("1.50")}}, QDateTime(day, QTime(13, 0)), false,
             0);
        // A draft with no payment; the figures below count 3 tickets, so drafts are excluded.
        sell(QStringLiteral("260314140000"), {{QStringLiteral("Eau"), 1, 3}}, {},
             QDateTime(day, QTime(14, 0)), true);
    }

    // Each row becomes one string with its cells joined by '|', which the data tables use as their
    // expected form.
    static QStringList cells(const Rows& rows) {
        QStringList out;
        for (const QSqlRecord& r : rows) {
            QStringList row;
            for (int c = 0; c < r.count(); ++c)
                row << r.value(c).toString();
            out << row.join(u'|');
        }
        return out;
    }

    // A cell equals its expectation: 'text' exactly; otherwise numbers numerically.
    static bool same(const QString& actual, const QString& expected) {
        // A quoted expectation such as 'Tarte x12' must match the text exactly once the outer
        // quotes are dropped, so '12.00' rejects "12".
        if (expected.startsWith(u'\'')) return actual == expected.mid(1, expected.size() - 2);
        bool a = false, e = false;
        const double x = actual.toDouble(&a), y = expected.toDouble(&e);
        // Bare numbers compare numerically, so "13.5" accepts 13.5 or "13.50".
        if (a && e) return qAbs(x - y) < 1e-9;
        return actual == expected;
    }

    // The where and end parts default to empty, so a query can be made from a select alone.
    StoredQuery query(const QString& name, const QString& select, const QString& where = {},
                      const QString& end = {}) {
        StoredQuery q;
        q.name = name;
        q.select = select;
        q.where = where;
        q.end = end;
        return q;
    }

  private slots:
    void init() {
        // A new database per test, so changes made by one slot, such as updates or deletes, never
        // reach the next.
        m_db = qortest::newDatabase(true);
        fillPeriod();
    }
    void cleanup() { m_db.reset(); }

    void periodFiguresOfAHandMadePeriod() {
        const PeriodFigures p = PeriodFigures::read(*m_db, day.addDays(-1), day);
        QCOMPARE(p.tickets, 3);
        // Only the 3 tickets that count add covers: 2 + 3 + 0.
        QCOMPARE(p.covers, 2 + 3 + 0);
        // 10 % : 10 + 5 + 30 - 15 = 30.00 (HT 27.27); 20 % : 7 + 6.5 = 13.50 (HT 11.25)
        QCOMPARE(p.rates.size(), 2);
        QCOMPARE(p.rates[0].ttc, 30.0);
        // 30 / 1.10 = 27.2727, rounded to 27.27; likewise 13.50 / 1.20 = 11.25, and the HT total
        // is 27.27 + 11.25 = 38.52.
        QCOMPARE(p.rates[0].ht, 27.27);
        QCOMPARE(p.rates[1].ttc, 13.5);
        QCOMPARE(p.rates[1].ht, 11.25);
        QCOMPARE(p.ttc, 43.5);
        QCOMPARE(p.ht, 38.52);
        // 43.50 / 3 tickets = 14.50; the average HT per cover is 38.52 / 5 = 7.704, shown as 7.7.
        QCOMPARE(p.averageTicketTtc(), 14.5);
        QCOMPARE(p.averageCoverHt(), 7.7);
        QCOMPARE(p.payments.size(), 2);
        QCOMPARE(p.payments[0].name, QStringLiteral("Espèces"));
        QCOMPARE(p.payments[0].count, 3);
        // Method 1 took 10 + 12 + 1.50 = 23.50 in 3 payments; the 20.00 of method 2 is the second
        // row.
        QCOMPARE(p.payments[0].amount, 23.5);
    }

    // Payments are listed by the name of their method, as the list of methods has it now.
    void paymentsAreListedByTheirMethodsName_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("amount");
        QTest::newRow("two methods of one name make one row")
            << "update T_PAYMENT_LIST set PL_NAME = (select PL_NAME from T_PAYMENT_LIST where PL_ID = 1) "
               "where PL_ID = 2"
            << 4 << 43.5;
        QTest::newRow("a method taken out of the list is not listed")
            << "delete from T_PAYMENT_LIST where PL_ID = 2" << 3 << 23.5;
    }
    void paymentsAreListedByTheirMethodsName() {
        QFETCH(QString, change);
        QFETCH(int, count);
        QFETCH(double, amount);
        m_db->exec(change);
        const PeriodFigures p = PeriodFigures::read(*m_db, day.addDays(-1), day);
        QCOMPARE(p.payments.size(), 1);
        QCOMPARE(p.payments[0].name, QStringLiteral("Espèces"));
        QCOMPARE(p.payments[0].count, count);
        QCOMPARE(p.payments[0].amount, amount);
    }

    void offeredArticlesAreTheCounterLinesAndOldStarredLines() {
        // Only 14 March, where both offered lines are.
        const PeriodFigures p = PeriodFigures::read(*m_db, day, day);
        QCOMPARE(p.offered.size(), 2);
        // Quantities and values as positive numbers, the most offered first.
        QCOMPARE(p.offered[0].label, QStringLiteral("Sirop*"));
        QCOMPARE(p.offered[0].quantity, 2.0);
        // The starred syrup counts as 2 × 2.50 = 5.00 even though its line total is zero.
        QCOMPARE(p.offered[0].value, 5.0);
        QCOMPARE(p.offered[1].label, QStringLiteral("¤Menu"));
        // The counter-line is stored with quantity -1 and is reported as +1 worth 15.00.
        QCOMPARE(p.offered[1].quantity, 1.0);
        QCOMPARE(p.offered[1].value, 15.0);
    }

    void anEmptyPeriodShowsZeros() {
        const PeriodFigures p = PeriodFigures::read(*m_db, QDate(2025, 1, 1), QDate(2025, 1, 31));
        QCOMPARE(p.tickets, 0);
        QCOMPARE(p.ttc, 0.0);
        // With no tickets and no covers the averages give 0 rather than dividing by zero.
        QCOMPARE(p.averageTicketTtc(), 0.0);
        QCOMPARE(p.averageCoverTtc(), 0.0);
        QVERIFY(p.rates.isEmpty() && p.offered.isEmpty());
    }

    void reportDrawsEveryChartAndShowsThemOnlyWhenAsked() {
        m_db->exec(QStringLiteral(
            "update FAMILLES set DESFAMILLE_FAMILLES = '<b>Plats</b>' where IDFAMILLE_FAMILLES = 3"));
        const PeriodFigures p = PeriodFigures::read(*m_db, day, day);
        // The report is built twice: without charts, then with them.
        for (const bool charts : {false, true}) {
            QStringList drawn;
            QList<double> offeredSlices;
            StatsReportOptions o;
            o.company = QStringLiteral("Chez <Gégé> & fils");
            o.charts = charts;
            o.printedAt = QDateTime(day, QTime(20, 0));
            const QString picture = qortest::scratchDir() + QStringLiteral("/chart.png");
            QFile f(picture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Any bytes will do; the report embeds the picture file as base64 without checking
            // that it is a PNG.
            f.write("PNGDATA");
            f.close();
            o.drawChart = [&](const QString& name, const QList<StatsReportOptions::Slice>& slices) {
                drawn << name;
                if (name == u"offert")
                    for (const auto& s : slices)
                        offeredSlices << s.value;
                return picture;
            };
            const QString html = genstathtml(p, o);
            // All four charts are requested even when charts is false, so the callback cannot tell
            // whether its picture will be shown.
            QCOMPARE(drawn, (QStringList{"catva", "paiement", "famille", "offert"}));
            // The offered chart gets the quantities 2 and 1, most offered first, not the values 5
            // and 15.
            QCOMPARE(offeredSlices, (QList<double>{2, 1}));
            // The base64 of the file's bytes is embedded once per chart, and only when charts are
            // asked for.
            QCOMPARE(html.count(QStringLiteral("data:image/png;base64,UE5HREFUQQ==")), charts ? 4 : 0);
            QCOMPARE(html.contains(QStringLiteral("page-break-before")), charts);
            QVERIFY(html.contains(QStringLiteral("Chez &lt;Gégé&gt; &amp; fils")));
            QVERIFY(html.contains(QStringLiteral("&lt;b&gt;Plats&lt;/b&gt;")));
            // No <b> survives anywhere, so the report itself adds no bold tags and escapes those
            // in the data.
            QVERIFY(!html.contains(QStringLiteral("<b>")));
            QVERIFY(html.contains(QStringLiteral("ARTICLES OFFERTS")));
        }
    }

    // ---- the users' dialect ----------------------------------------------------

    void translatedStatements_data() {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char* name, const char* jet, QStringList expected) {
            QTest::newRow(name) << QString::fromUtf8(jet) << expected;
        };
        // If the dialect's double quotes were names, HI_NOSAISIE <> HI_NOSAISIE would match
        // nothing. As text they match both counted tickets of 14 March.
        row("a double-quoted string is a text, a #date# a day",
            "select count(*) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO >= #2026-03-14# and "
            "HI_NOSAISIE <> \"HI_NOSAISIE\"",
            {"2"});
        // #03/13/2026# is read month first, so it finds the order of 13 March.
        row("a date with the month first",
            "select HI_NOSAISIE from HISTORIQUE where DATEHISTO = #03/13/2026#", {"'260313120000'"});
        row("dates joined by between",
            "select count(*) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO between #2026/03/13# and "
            "#2026-03-14#",
            {"3"});
        row("iif", "select sum(iif(CODETVAARTICLE_JNL = 3, JN_TOTALLIGNETTCRG, 0)) from JNL", {"13.5"});
        row("& joins texts and numbers, an empty value as an empty text",
            "select DESARTICLE_JNL & \" x\" & QTEARTICLE_JNL & null & (1+1) from JNL where DESARTICLE_JNL = "
            "\"Tarte\"",
            {"'Tarte x12'"});
        row("mid of the ticket stamp",
            "select mid(HI_TIMECTRL, 7, 2) from HISTORIQUE where HI_NOSAISIE = \"260314130000\"", {"'13'"});
        row("format with two decimals",
            "select format(sum(JN_TOTALLIGNETTCRG), \"###0.00\") from JNL where "
            "NOSAISIE_JNL = \"260314120000\"",
            {"'12.00'"});
        // A zero formatted with "#" is empty, while "0" keeps the sign of -3.
        row("format \"#\" shows nothing for zero",
            "select format(0, \"#\"), format(12.4, \"#\"), format(-3, \"0\")", {"''|'12'|'-3'"});
        row("format of a day",
            "select format(DATEHISTO, \"yyyy-mm\") & \"/\" & format(DATEHISTO, \"dd\") from "
            "HISTORIQUE where HI_NOSAISIE = \"260313120000\"",
            {"'2026-03/13'"});
        row("year, month, day, weekday",
            "select year(DATEHISTO) * 10000 + month(DATEHISTO) * 100 + day(DATEHISTO), weekday(DATEHISTO), "
            "datepart(\"q\", DATEHISTO) from HISTORIQUE where HI_NOSAISIE = \"260313120000\"",
            {"20260313|6|1"});
        // count(*) counts all 4 orders, the draft included, and 4 / 2 = 2.
        row("a division never truncates", "select count(*) / 2, 7 mod 3 from HISTORIQUE", {"2|1"});
        row("int floors, fix truncates", "select int(-1.5), fix(-1.5), int(2.5)", {"-2|-1|2"});
        row("top gives the first rows",
            "select top 2 DESARTICLE_JNL, sum(QTEARTICLE_JNL) as qte from JNL, HISTORIQUE where NOSAISIE_JNL "
            "= "
            "HI_NOSAISIE and HI_NOTICKET > 0 group by DESARTICLE_JNL order by sum(QTEARTICLE_JNL) desc, "
            "DESARTICLE_JNL",
            {"'Café'|6", "'Menu'|2"});
        row("like ignores case as the users' engine does",
            "select count(*) from JNL where DESARTICLE_JNL like \"tar%\"", {"1"});
        // The sum of all payments: 10 + 12 + 20 + 1.50 = 43.50.
        row("bracketed names", "select sum([PA_VALUE]) as [Montant réglé] from T_PAYMENT", {"43.5"});
        row("nz, len, left, right, ucase",
            "select nz(null, 5), ucase(left(\"tarte\", 3)) & right(\"abcdef\", 2) & right(\"ab\", 0) & "
            "len(\"été\")",
            {"5|'TARef3'"});
        row("quotes inside strings", "select \"l'eau\" & \"\"\"x\"\"\" & 'c''est'", {"'l'eau\"x\"c'est'"});
        row("a no-break space inside a name",
            "select TAUXTVA as Taux\u00a0de\u00a0Tva, sum(JN_TOTALLIGNETTCRG) as Montant\u00a0TTC from JNL, "
            "T_TVA "
            "where CODETVAARTICLE_JNL = CODETVA and NOSAISIE_JNL = \"260314120000\" group by TAUXTVA order "
            "by "
            "TAUXTVA",
            {"10|5", "20|7"});
        row("a trailing semicolon", "select 1;", {"1"});
    }
    void translatedStatements() {
        QFETCH(QString, jet);
        QFETCH(QStringList, expected);
        // Translation depends on the engine, so the statement that is run is the one built for
        // this database.
        const QString sql = JetSql::translate(jet, m_db->engine());
        const QStringList got = cells(m_db->selectReadOnly(sql));
        QCOMPARE(got.size(), expected.size());
        for (int r = 0; r < got.size(); ++r) {
            const QStringList a = got[r].split(u'|'), e = expected[r].split(u'|');
            QCOMPARE(a.size(), e.size());
            for (int c = 0; c < a.size(); ++c)
                QVERIFY2(same(a[c], e[c]), qPrintable(sql + QStringLiteral(" -> ") + got[r]));
        }
    }

    void refusedStatements_data() {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("construct");
        QTest::newRow("a write") << QStringLiteral("delete from HISTORIQUE") << QStringLiteral("delete");
        QTest::newRow("an update") << QStringLiteral("UPDATE JNL set QTEARTICLE_JNL = 0")
                                   << QStringLiteral("UPDATE");
        // A trailing semicolon is accepted, but any statement after it is refused, with ";" as the
        // construct.
        QTest::newRow("several statements")
            << QStringLiteral("select 1; delete from HISTORIQUE") << QStringLiteral(";");
        QTest::newRow("a table made by a select")
            << QStringLiteral("select * into COPIE from HISTORIQUE") << QStringLiteral("into");
        // A format named after the workstation's settings has no fixed output, so it is refused
        // rather than guessed.
        QTest::newRow("a format that depends on the workstation")
            << QStringLiteral("select format(HI_TOTALTTC, \"Currency\") from HISTORIQUE")
            << QStringLiteral("format(…, \"Currency\")");
        QTest::newRow("a month name") << QStringLiteral("select format(DATEHISTO, \"mmmm\") from HISTORIQUE")
                                      << QStringLiteral("format(…, \"mmmm\")");
        QTest::newRow("an unknown function")
            << QStringLiteral("select dlookup(\"A\", \"B\") from HISTORIQUE") << QStringLiteral("dlookup(…)");
        QTest::newRow("texts added with +") << QStringLiteral("select \"a\" + \"b\"") << QStringLiteral("+");
        QTest::newRow("a share of the rows")
            << QStringLiteral("select top 10 percent * from JNL") << QStringLiteral("top 10 percent");
        QTest::newRow("a day that does not exist")
            << QStringLiteral("select * from HISTORIQUE where DATEHISTO = #2026-02-30#")
            << QStringLiteral("#2026-02-30#");
        QTest::newRow("an integer division") << QStringLiteral("select 7 \\ 2") << QStringLiteral("\\");
        QTest::newRow("distinctrow") << QStringLiteral("select distinctrow NOM from CLIENTS")
                                     << QStringLiteral("distinctrow");
        QTest::newRow("a crosstab") << QStringLiteral(
                                           "transform sum(PA_VALUE) select PA_NOSAISIE from T_PAYMENT")
                                    << QStringLiteral("transform");
    }
    void refusedStatements() {
        QFETCH(QString, jet);
        QFETCH(QString, construct);
        try {
            JetSql::translate(jet, m_db->engine());
            QFAIL("translated");
        } catch (const JetSqlRefused& r) {
            // The construct must name the exact piece refused, and a reason must always come with
            // it.
            QCOMPARE(r.construct, construct);
            QVERIFY(!r.reason.isEmpty());
        }
    }

    void theEngineRefusesWritesBeforeTheyRun_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << QStringLiteral("delete from HISTORIQUE");
        QTest::newRow("insert") << QStringLiteral("insert into T_CASH (CA_VALUE) values (1)");
        QTest::newRow("drop") << QStringLiteral("drop table JNL");
        QTest::newRow("a select then a delete") << QStringLiteral("select 1; delete from HISTORIQUE");
    }
    void theEngineRefusesWritesBeforeTheyRun() {
        QFETCH(QString, sql);
        // Counted first, to prove that the refused statement changed nothing.
        const int before = m_db->scalar(QStringLiteral("select count(*) from HISTORIQUE")).toInt();
        bool refused = false;
        try {
            m_db->selectReadOnly(sql);
        } catch (const WritingRefused&) {
            refused = true;
        } catch (const DbError&) {
            refused = true;
        }
        // Either the read-only check or the engine itself may refuse the statement; both count as
        // refused.
        QVERIFY(refused);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from HISTORIQUE")).toInt(), before);
        QVERIFY(m_db->hasTable(QStringLiteral("JNL")));
        // The insert from the data row never ran.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from T_CASH")).toInt(), 0);
        // The connection still writes afterwards.
        m_db->write([&] { m_db->exec(QStringLiteral("insert into T_CASH (CA_VALUE) values (2)")); });
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from T_CASH")).toInt(), 1);
    }

    // ---- stored queries ---------------------------------------------------------

    void aStoredQueryOverThePeriodWithItsTotals() {
        StoredQuery q =
            query(QStringLiteral("Ventes par jour"),
                  QStringLiteral("select format(DATEHISTO, \"dd/mm/yyyy\") as Jour\u00a0, count(*) as "
                                 "Tickets, sum(HI_TOTALTTC) as [Montant TTC] from HISTORIQUE"),
                  QStringLiteral("where HI_NOTICKET > 0 and DATEHISTO between"),
                  QStringLiteral("group by DATEHISTO order by DATEHISTO"));
        q.widths = {80, 40};
        // The period runs from 14 to 17 March and holds only the two counted tickets of 14 March.
        const QueryResult r = StoredQueries::run(*m_db, q, day, day.addDays(3));
        QCOMPARE(r.columns, (QStringList{QStringLiteral("Jour\u00a0"), QStringLiteral("Tickets"),
                                         QStringLiteral("Montant TTC")}));
        QCOMPARE(r.numeric, (QList<bool>{false, true, true}));
        // Widths are padded with 0 up to the number of columns.
        QCOMPARE(r.widths, (QList<int>{80, 40, 0}));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("14/03/2026"));
        QCOMPARE(r.totalText(0), QString());
        QCOMPARE(r.totalText(1), QStringLiteral("2")); // a count
        // The text column has no total and the count total has no decimals, while the amount 12 +
        // 21.50 shows as 33.50.
        QCOMPARE(r.totalText(2), QStringLiteral("33.50"));
    }

    void columnNamesKeepTheQuerysSpellingAndSurviveAnEmptyResult() {
        const QueryResult r = StoredQueries::run(
            *m_db,
            query(QStringLiteral("Rien"), QStringLiteral("select DESARTICLE_JNL, QTEARTICLE_JNL from JNL"),
                  QStringLiteral("where 1 = 0")),
            day, day);
        // With no rows, the names still come from the query, spelled as written.
        QCOMPARE(r.columns,
                 (QStringList{QStringLiteral("DESARTICLE_JNL"), QStringLiteral("QTEARTICLE_JNL")}));
        QVERIFY(r.rows.isEmpty());
        // A numeric column with no rows still totals 0.00.
        QCOMPARE(r.totalText(1), QStringLiteral("0.00"));
    }

    void aNumericColumnHoldingTextsIsShownAsText() {
        const QueryResult r = StoredQueries::run(
            *m_db,
            query(QStringLiteral("Articles"), QStringLiteral("select DESARTICLE_JNL as Article from JNL"),
                  QStringLiteral("where NOSAISIE_JNL = \"260314120000\"")),
            day, day);
        // A column of labels is marked as not numeric and therefore gets no total.
        QCOMPARE(r.numeric, QList<bool>{false});
        QCOMPARE(r.totalText(0), QString());
    }

    void storedQueryMessagesNameTheQueryAndWhatStopsIt_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("message");
        QTest::newRow("a write") << QStringLiteral("delete from HISTORIQUE")
                                 << QStringLiteral("La requête « Essai » n'est pas exécutée : une requête de "
                                                   "statistiques ne fait que lire (« delete »).");
        QTest::newRow("an unknown function")
            << QStringLiteral("select dsum(\"a\") from JNL")
            << QStringLiteral(
                   "La requête « Essai » n'est pas exécutée : cette fonction n'est pas prise en charge "
                   "(« dsum(…) »).");
        QTest::newRow("an engine error")
            << QStringLiteral("select NOPE from JNL") << QStringLiteral("La requête « Essai » a échoué :\r");
    }
    void storedQueryMessagesNameTheQueryAndWhatStopsIt() {
        QFETCH(QString, select);
        QFETCH(QString, message);
        try {
            StoredQueries::run(*m_db, query(QStringLiteral("Essai"), select), day, day);
            QFAIL("ran");
        } catch (const UserError& e) {
            QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
        }
        // None of the rows failed silently after a partial run: all 4 orders, the draft included,
        // are still there.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from HISTORIQUE")).toInt(), 4);
    }

    void theDemoQueriesRunOnTheEngine() {
        const QList<StoredQuery> demo = StoredQueries::list(*m_db);
        // The database comes with five demo queries, all run over 13 and 14 March.
        QCOMPARE(demo.size(), 5);
        QMap<QString, QueryResult> results;
        for (const StoredQuery& q : demo)
            results.insert(q.name, StoredQueries::run(*m_db, q, day.addDays(-1), day));
        const QueryResult& best = results.value(QStringLiteral("Meilleures ventes"));
        QCOMPARE(best.columns.first(), QStringLiteral("Article\u00a0"));
        QCOMPARE(best.text(0, 0), QStringLiteral("Café"));
        QCOMPARE(best.text(0, 1), QStringLiteral("6"));
        // 10 + 5 + 7 + 30 + 6.50 = 58.50 counts the menus at full price, before the -15
        // counter-line.
        QCOMPARE(best.totalText(2), QStringLiteral("58.50")); // before the offered menu
        const QueryResult& hours = results.value(QStringLiteral("Ventes par heure"));
        QCOMPARE(hours.rows.size(), 2);
        // Two rows, for noon and one o'clock, which together hold the 3 counted tickets.
        QCOMPARE(hours.text(0, 0), QStringLiteral("12h"));
        QCOMPARE(hours.totalText(1), QStringLiteral("3"));
        const QueryResult& months = results.value(QStringLiteral("Ventes par famille et par mois"));
        QCOMPARE(months.text(0, 0), QStringLiteral("2026-03"));
        QCOMPARE(months.totalText(3), QStringLiteral("43.50"));
        QCOMPARE(results.value(QStringLiteral("Ventes par jour")).totalText(2), QStringLiteral("5"));
        // The totals by family and by server match the 43.50 of the period figures.
        QCOMPARE(results.value(QStringLiteral("Ventes par serveur")).totalText(2), QStringLiteral("43.50"));
    }

    void csvExportIsReadBackByASpreadsheetParser() {
        const QueryResult r = StoredQueries::run(
            *m_db,
            query(QStringLiteral("Articles"),
                  QStringLiteral(
                      "select DESARTICLE_JNL & \"; \"\"extra\"\"\" as Article\u00a0, sum(QTEARTICLE_JNL) as "
                      "Qte, sum(JN_TOTALLIGNETTCRG) as Montant from JNL"),
                  QStringLiteral("where DESARTICLE_JNL in (\"Café\", \"Tarte\")"),
                  QStringLiteral("group by DESARTICLE_JNL order by DESARTICLE_JNL")),
            day, day);
        const QString path = qortest::scratchDir() + QStringLiteral("/articles.csv");
        StoredQueries::exportCsv(r, path);
        QProcess py;
        py.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import csv,sys,json\n"
                 "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=';'))\n"
                 "print(json.dumps(rows))"),
             path});
        QVERIFY(py.waitForFinished(60000));
        QCOMPARE(py.exitCode(), 0);
        const QString parsed = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
        // Each row ends with an empty cell, and the header shows "Article" without the alias's
        // no-break space. The quoted labels come back whole: Café sold 6 for 15 and Tarte 1 for 7.
        QCOMPARE(parsed, QStringLiteral("[[\"Article\", \"Qte\", \"Montant\", \"\"], "
                                        "[\"Caf\\u00e9; \\\"extra\\\"\", \"6\", \"15\", \"\"], "
                                        "[\"Tarte; \\\"extra\\\"\", \"1\", \"7\", \"\"]]"));
    }

    void pdfPageEscapesTheQuerysTexts() {
        const QueryResult r = StoredQueries::run(
            *m_db,
            query(QStringLiteral("<Top>"),
                  QStringLiteral("select \"<script>x</script>\" as [<b>\u00a0], 2.5 as N")),
            day, day);
        const QString html = StoredQueries::pdfHtml(r, QStringLiteral("A & B"), QStringLiteral("Léa"),
                                                    QDateTime(day, QTime(9, 5)));
        QVERIFY(!html.contains(QStringLiteral("<script>")));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(html.contains(QStringLiteral("&lt;Top&gt;<br> DU 14/03/2026 AU 14/03/2026")));
        QVERIFY(html.contains(QStringLiteral("<h3>A &amp; B</h3>")));
        // The number is right-aligned and shown with two decimals.
        QVERIFY(html.contains(QStringLiteral("<td style = \"text-align:right\">2.50</td>")));
        QVERIFY(html.contains(QStringLiteral("Imprimé par : Léa")));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    }
};

QOR_DB_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
