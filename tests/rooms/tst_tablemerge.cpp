// Pulling lines and single units of another table into the open order, on a real
// database: tables matched by room and table, offered lines whole, deleted lines
// following the last visible one, payments, all or nothing, and two tills at once
// (separate processes, see tool_mergeworker).
#include "checkout/Payments.h"
#include "core/Clock.h"
#include "order/NumberText.h"
#include "rooms/TableMerge.h"
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QProcess>

using namespace qor;
using qortest::Line;

namespace {

const QString here = QStringLiteral("240517120000");   // room 1, table 3: the open order
const QString salle4 = QStringLiteral("240517110000"); // room 1, table 4
// Room 2, table 4: the same table number as salle4 but in the other room, so the two tables must
// be told apart by room.
const QString terrasse4 = QStringLiteral("240517110001");

// Builds a fresh test database and an OpenOrder for room 1, table 3 as the order that receives the
// lines. Each merge() call wraps these two in a new TableMerge.
struct Fixture {
    std::unique_ptr<Database> db = qortest::newDatabase();
    OpenOrder to;
    Fixture() {
        to.nosaisie = here;
        to.nosalle = 1;
        to.notable = 3;
        to.nomsalle = QStringLiteral("\rSalle");
        to.nomtable = QStringLiteral("3");
    }
    // A new TableMerge per call; the tests that change the database between listing and pulling
    // keep one instance instead.
    TableMerge merge() { return TableMerge(*db, to); }
    // Visible lines of a table as "quantity designation total", in display order.
    QStringList shown(int nosalle, int notable) {
        QStringList out;
        // Hidden lines are left out; rows with equal SA_ROW fall back to insertion order through
        // CLEAUTO_SAISIE.
        for (const QSqlRecord& r :
             db->select("select QTEARTICLE_SAISIE, DESARTICLE_SAISIE, TOTALLIGNETTC_SAISIE "
                        "from SAISIES where NOSALLE_SAISIE = ? and NOTABLE_SAISIE = ? and "
                        "SA_HIDE <> '1' order by SA_ROW, CLEAUTO_SAISIE",
                        {nosalle, notable}))
            out << QStringLiteral("%1 %2 %3")
                       .arg(NumberText::plain(r.value(0).toDouble()), r.value(1).toString(),
                            NumberText::fixed2(r.value(2).toDouble()));
        return out;
    }
    // Counts every row of the table, hidden ones included, so 0 means the table holds nothing at
    // all.
    int rows(int nosalle, int notable) {
        return db
            ->scalar("select count(*) from SAISIES where NOSALLE_SAISIE = ? and NOTABLE_SAISIE = ?",
                     {nosalle, notable})
            .toInt();
    }
    // Snapshots every column of every SAISIES row, one '|'-joined string per row. Comparing two
    // snapshots proves that a refused or failed pull wrote nothing.
    QStringList dump() {
        QStringList out;
        for (const QSqlRecord& r : db->select("select * from SAISIES order by CLEAUTO_SAISIE")) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << v.join(u'|');
        }
        return out;
    }
    // Offers the line with this designation as the line operations do: a "¤" copy at the end.
    void offer(const QString& order, const QString& designation) {
        // The copy gets row 50, negated quantity and totals, and the "¤" prefix. For Café 2 × 1.9
        // it adds "-2 ¤Café -3.80", the counter-line the offered cases expect.
        db->exec(
            "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, DESARTICLE_SAISIE, "
            "QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, TOTALLIGNETTC_SAISIE, SA_TOTALLIGNETTCRG, RG, "
            "SA_ARTICLE_ID, SA_HIDE) select SA_NOSAISIE, 50, NOSALLE_SAISIE, NOTABLE_SAISIE, ? || "
            "DESARTICLE_SAISIE, -QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, -TOTALLIGNETTC_SAISIE, "
            "-SA_TOTALLIGNETTCRG, RG, SA_ARTICLE_ID, SA_HIDE from SAISIES where SA_NOSAISIE = ? and "
            "DESARTICLE_SAISIE = ?",
            {QStringLiteral("¤"), order, designation});
    }
};

// The entries at these positions of the list.
QList<MergeEntry> pick(const QList<MergeEntry>& all, const QList<int>& at) {
    // Indices may come in any order and are taken in that order, which lets the tests choose the
    // order lines are pulled in.
    QList<MergeEntry> out;
    for (int i : at)
        out << all.at(i);
    return out;
}

} // namespace

class TestTableMerge : public QObject {
    Q_OBJECT
  private slots:
    // The clock is fixed for every test and reset after it, so time-dependent values written by
    // the merge stay the same from run to run.
    void init() { Clock::set(QDateTime(QDate(2024, 5, 17), QTime(12, 50, 0))); }
    void cleanup() { Clock::set({}); }

    // "Salle 4" and "Terrasse 4" both open: each is listed in its own room and
    // pulled alone; only the open order's own table is left out.
    void tablesByRoomAndTable() {
        Fixture f;
        qortest::writeOrderAt(*f.db, here, 1, 3, {{"Eau", 1, 2}});
        qortest::writeOrderAt(*f.db, salle4, 1, 4, {{"Coca", 1, 2.5}});
        qortest::writeOrderAt(*f.db, terrasse4, 2, 4, {{"Bière", 2, 5}, {"Chips", 1, 3}});
        qortest::writeOrderAt(*f.db, "240517110002", 2, 3, {{"Vin", 1, 6}});
        // rooms() lists both rooms that have open tables.
        TableMerge m = f.merge();
        QCOMPARE(m.rooms().size(), 2);
        // In room 1 only table 4 is offered: table 3 is the open order itself.
        const QList<MergeTable> salle = m.tables(1);
        QCOMPARE(salle.size(), 1);
        QCOMPARE(salle[0].notable, 4);
        QCOMPARE(salle[0].nom, QStringLiteral("4"));
        // In room 2 both tables are listed, including table 3, because it is in a different room
        // from the open order.
        const QList<MergeTable> terrasse = m.tables(2);
        QCOMPARE(terrasse.size(), 2);
        QCOMPARE(terrasse[0].nom, QStringLiteral("T3"));
        QCOMPARE(terrasse[1].nom, QStringLiteral("T4"));
        const QList<MergeEntry> e = m.entries(2, 4);
        QStringList texts;
        for (const MergeEntry& x : e)
            texts << x.text;
        // A line of two Bière gives two unit entries, each showing the line's total of 10; the
        // single Chips line is one entry with no blank after its quantity.
        QCOMPARE(texts, (QStringList{"1 Bière(10)", "1 Bière(10)", "1Chips(3)"}));
        // Taking every unit of the Bière line moves it back as one line of 2, and the open order's
        // number is returned.
        const MergeResult r = m.pull(2, 4, e);
        QCOMPARE(r.order, here);
        QCOMPARE(f.shown(1, 3), (QStringList{"1 Eau 2.00", "2 Bière 10.00", "1 Chips 3.00"}));
        QCOMPARE(f.rows(2, 4), 0);
        // The table with the same number in room 1 is untouched.
        QCOMPARE(f.shown(1, 4), QStringList{"1 Coca 2.50"});
    }

    void entries_data() {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<bool>("offerCafe");
        QTest::addColumn<QStringList>("texts");
        // The entry text is the quantity, the designation and, in brackets, the total of the whole
        // line: 1 × 2.5 gives "1Coca(2.5)".
        QTest::newRow("a line of one, no blank after the quantity")
            << QList<Line>{{"Coca", 1, 2.5}} << false << QStringList{"1Coca(2.5)"};
        // A whole quantity above one is split into unit entries with a blank after the "1": three
        // Café at 1.9 give three "1 Café(5.7)".
        QTest::newRow("a line of three gives three units showing the line's total")
            << QList<Line>{{"Café", 3, 1.9}} << false
            << QStringList{"1 Café(5.7)", "1 Café(5.7)", "1 Café(5.7)"};
        // A fractional quantity is not split: 1.5 × 4 is one entry showing 6.
        QTest::newRow("a line of 1.5 is one entry")
            << QList<Line>{{"Vin", 1.5, 4}} << false << QStringList{"1.5Vin(6)"};
        // The offered line shows OFFERT in place of its total, and its "¤" counter-line is not
        // offered as an entry of its own.
        QTest::newRow("an offered line is one entry, its counter-line none")
            << QList<Line>{{"Café", 2, 1.9}, {"Eau", 1, 2}} << true
            << QStringList{"2Café(OFFERT)", "1Eau(2)"};
        // A line followed by a discount in euros is listed whole (2 Café, not two units); the
        // discount line is listed after it.
        QTest::newRow("a line with a discount in euros is one entry: it cannot be split")
            << QList<Line>{{"Café", 2, 1.9}, {"Remise", 1, -1}} << false
            << QStringList{"2Café(3.8)", "1Remise(-1)"};
        QTest::newRow("deleted lines are not listed")
            << QList<Line>{{"Eau", 1, 2}, {"~Café", 1, 1.9, 2, 10, 1, 0, true}} << false
            << QStringList{"1Eau(2)"};
    }
    // Writes the source table, optionally offers its Café, and compares the listed entry texts in
    // order.
    void entries() {
        QFETCH(QList<Line>, lines);
        QFETCH(bool, offerCafe);
        QFETCH(QStringList, texts);
        Fixture f;
        qortest::writeOrderAt(*f.db, salle4, 1, 4, lines);
        if (offerCafe) f.offer(salle4, "Café");
        QStringList got;
        for (const MergeEntry& e : f.merge().entries(1, 4))
            got << e.text;
        QCOMPARE(got, texts);
    }

    // Each row writes the same one-line open order (Pain) and a source table, pulls the entries at
    // the checked positions, then compares both tables line by line.
    void pull_data() {
        QTest::addColumn<QList<Line>>("source");
        QTest::addColumn<bool>("offerCafe");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QStringList>("here");
        QTest::addColumn<QStringList>("left");
        // Entries of this source: positions 0 to 2 are the three Café units and 3 is the Eau line.
        const QList<Line> three = {{"Café", 3, 1.9}, {"Eau", 1, 2}};
        QTest::newRow("nothing checked changes nothing")
            << three << false << QList<int>{} << QStringList{"1 Pain 1.00"}
            << QStringList{"3 Café 5.70", "1 Eau 2.00"};
        // Units 0 and 2 become two separate lines of 1 in the open order, and the source line
        // drops from 3 to 1.
        QTest::newRow("two units of three: two lines of one here, one left there")
            << three << false << QList<int>{0, 2} << QStringList{"1 Pain 1.00", "1 Café 1.90", "1 Café 1.90"}
            << QStringList{"1 Café 1.90", "1 Eau 2.00"};
        QTest::newRow("every unit of a line moves the line whole")
            << three << false << QList<int>{0, 1, 2} << QStringList{"1 Pain 1.00", "3 Café 5.70"}
            << QStringList{"1 Eau 2.00"};
        // Eau (3) is picked before a Café unit (1) and lands first, so the new lines follow the
        // order of the list passed in.
        QTest::newRow("lines come after the open order's, in list order")
            << three << false << QList<int>{3, 1} << QStringList{"1 Pain 1.00", "1 Eau 2.00", "1 Café 1.90"}
            << QStringList{"2 Café 3.80"};
        QTest::newRow("a line moves whole with the discount under it")
            << QList<Line>{{"Eau", 1, 2}, {"Vin", 1, 6}, {" Remise -10% ", 1, -0.6}} << false << QList<int>{1}
            << QStringList{"1 Pain 1.00", "1 Vin 6.00", "1  Remise -10%  -0.60"} << QStringList{"1 Eau 2.00"};
        // The 10% discount of -0.57 on 3 × 1.9 is split per unit: the unit takes -0.19 (0.57 / 3),
        // and -0.38 stays under the two Café left behind.
        QTest::newRow("a unit of a line with a percentage discount takes its share of the discount")
            << QList<Line>{{"Café", 3, 1.9}, {" Remise -10% ", 1, -0.57}, {"Eau", 1, 2}} << false
            << QList<int>{0} << QStringList{"1 Pain 1.00", "1 Café 1.90", "1  Remise -10%  -0.19"}
            << QStringList{"2 Café 3.80", "1  Remise -10%  -0.38", "1 Eau 2.00"};
        // Each moved unit is followed by its own -0.19 discount line, and one Café with -0.19 is
        // left.
        QTest::newRow("two units of a discounted line: each unit with its share, the rest left")
            << QList<Line>{{"Café", 3, 1.9}, {" Remise -10% ", 1, -0.57}} << false << QList<int>{1, 2}
            << QStringList{"1 Pain 1.00", "1 Café 1.90", "1  Remise -10%  -0.19", "1 Café 1.90",
                           "1  Remise -10%  -0.19"}
            << QStringList{"1 Café 1.90", "1  Remise -10%  -0.19"};
        QTest::newRow("a line with a discount in euros is listed whole and moves with it")
            << QList<Line>{{"Café", 2, 1.9}, {"Remise", 1, -1}, {"Eau", 1, 2}} << false << QList<int>{0}
            << QStringList{"1 Pain 1.00", "2 Café 3.80", "1 Remise -1.00"} << QStringList{"1 Eau 2.00"};
        // Position 0 is the offered Café line; its counter-line moves with it at -2 and -3.80.
        QTest::newRow("an offered line moves whole with its counter-line")
            << QList<Line>{{"Café", 2, 1.9}, {"Eau", 1, 2}} << true << QList<int>{0}
            << QStringList{"1 Pain 1.00", "2 Café 3.80", "-2 ¤Café -3.80"} << QStringList{"1 Eau 2.00"};
    }
    void pull() {
        QFETCH(QList<Line>, source);
        QFETCH(bool, offerCafe);
        QFETCH(QList<int>, checked);
        QFETCH(QStringList, here);
        QFETCH(QStringList, left);
        Fixture f;
        // ::here names the order number constant, since the local here holds the expected lines.
        qortest::writeOrderAt(*f.db, ::here, 1, 3, {{"Pain", 1, 1}});
        qortest::writeOrderAt(*f.db, salle4, 1, 4, source);
        if (offerCafe) f.offer(salle4, "Café");
        TableMerge m = f.merge();
        // Entries are listed, then the checked ones are pulled, with the same TableMerge.
        m.pull(1, 4, pick(m.entries(1, 4), checked));
        QCOMPARE(f.shown(1, 3), here);
        QCOMPARE(f.shown(1, 4), left);
        // Every line here belongs to the open order, with distinct row numbers.
        QCOMPARE(
            f.db->scalar(
                    "select count(distinct SA_ROW) from SAISIES where SA_NOSAISIE = ? and SA_HIDE <> '1'",
                    {::here})
                .toInt(),
            here.size());
    }

    // The last visible line gone, the deleted lines follow: the table is free.
    void deletedLinesFollowTheLastLine() {
        // One visible Eau line followed by two hidden Café lines.
        Fixture f;
        qortest::writeOrderAt(
            *f.db, salle4, 1, 4,
            {{"Eau", 1, 2}, {"~Café", 1, 1.9, 2, 10, 1, 0, true}, {"~Café", -1, 1.9, 2, 10, 1, 0, true}});
        TableMerge m = f.merge();
        // Pulling the only visible line takes the hidden lines along: the source table ends with
        // no rows and the open order gains the two hidden ones.
        const MergeResult r = m.pull(1, 4, m.entries(1, 4));
        // Only the visible line counts in the number of lines moved.
        QCOMPARE(r.lines, 1);
        QCOMPARE(f.rows(1, 4), 0);
        QCOMPARE(f.db->scalar("select count(*) from SAISIES where SA_NOSAISIE = ? and SA_HIDE = '1'", {here})
                     .toInt(),
                 2);
    }

    // Lines joining an order take its percentage, customer and covers.
    void linesTakeTheOrdersValues() {
        Fixture f;
        // The open order has one Pain at 10 with a percentage of -10 and customer 2; the source
        // uses customer 3.
        qortest::writeOrderAt(*f.db, here, 1, 3, {{"Pain", 1, 10, 2, 10, 1, 0, false, -10}}, 2);
        qortest::writeOrderAt(*f.db, salle4, 1, 4, {{"Café", 2, 5}, {"Eau", 1, 2}}, 3);
        TableMerge m = f.merge();
        // Position 0 is one Café unit at 5.
        m.pull(1, 4, pick(m.entries(1, 4), {0}));
        const Rows rows =
            f.db->select("select distinct RG, ID_CLI_SAISIE from SAISIES where SA_NOSAISIE = ?", {here});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toInt(), -10);
        QCOMPARE(rows[0].value(1).toInt(), 2);
        // With the order's -10% applied: Pain 10 × 0.9 = 9 plus the Café unit 5 × 0.9 = 4.5, which
        // gives 13.5.
        QCOMPARE(f.db->scalar("select sum(SA_TOTALLIGNETTCRG) from SAISIES where SA_NOSAISIE = ?", {here})
                     .toDouble(),
                 13.5);
    }

    // A new order on a free table: the pulled lines keep their customer.
    void aFreeTableTakesTheWholeTable() {
        // The open order number has no lines yet; the whole source table is pulled into it.
        Fixture f;
        qortest::writeOrderAt(*f.db, salle4, 1, 4, {{"Café", 2, 5}, {"Eau", 1, 2}}, 3);
        TableMerge m = f.merge();
        const MergeResult r = m.pull(1, 4, m.entries(1, 4));
        QCOMPARE(r.order, here);
        QCOMPARE(f.shown(1, 3), (QStringList{"2 Café 10.00", "1 Eau 2.00"}));
        // The lines keep customer 3 from the source, since there are no existing order values to
        // take.
        QCOMPARE(f.db->scalar("select min(ID_CLI_SAISIE) from SAISIES where SA_NOSAISIE = ?", {here}).toInt(),
                 3);
    }

    // Each row prepares one reason for refusal and the text the error message must contain.
    void refusals_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("merging a table into itself") << "self"
                                                     << "elle-même";
        QTest::newRow("a source with payments entered, named with its room") << "payments"
                                                                             << "« T4 » (Terrasse)";
        QTest::newRow("a line another till has moved meanwhile") << "moved"
                                                                 << "a changé";
        QTest::newRow("a unit of a line another till has changed meanwhile") << "changed"
                                                                             << "a changé";
    }
    // Every case must throw UserError before anything is written, which the dump comparison at the
    // end checks.
    void refusals() {
        QFETCH(QString, what);
        QFETCH(QString, message);
        Fixture f;
        qortest::writeOrderAt(*f.db, here, 1, 3, {{"Pain", 1, 1}});
        qortest::writeOrderAt(*f.db, terrasse4, 2, 4, {{"Café", 3, 1.9}, {"Eau", 1, 2}});
        TableMerge m = f.merge();
        QList<MergeEntry> e = m.entries(2, 4);
        int room = 2;
        int table = 4;
        if (what == u"self") {
            room = 1;
            table = 3;
            // Pulling the open order's own table into itself.
            e = m.entries(1, 3);
        } else if (what == u"payments") {
            // A payment of 2.00 entered on the source order makes the merge refuse and name the
            // table and its room.
            Payments(*f.db, terrasse4).add(2, QStringLiteral("2.00"));
        } else if (what == u"moved") {
            // A second till with its own order on table 5 pulls the Eau entry (3) first, so the
            // list m holds is out of date.
            OpenOrder other = f.to;
            other.notable = 5;
            other.nosaisie = "240517120100";
            TableMerge(*f.db, other).pull(2, 4, pick(e, {3}));
        } else if (what == u"changed") {
            // Changing the Café quantity to 4 after listing makes the listed units no longer match
            // the line.
            f.db->exec("update SAISIES set QTEARTICLE_SAISIE = 4 where DESARTICLE_SAISIE = 'Café'");
        }
        const QStringList before = f.dump();
        try {
            // In the moved case, a still valid Café unit is sent together with the Eau already
            // taken; the whole pull must be refused, not just that entry.
            m.pull(room, table, what == u"moved" ? pick(e, {0, 3}) : e);
            QFAIL("the merge was not refused");
        } catch (const UserError& x) {
            QVERIFY2(x.text().contains(message), qPrintable(x.text()));
        }
        // The refusal leaves every row as it was, the valid Café unit included.
        QCOMPARE(f.dump(), before);
    }

    // Each row makes a DbError fire after a chosen step of the pull has run a given number of
    // times, and the whole pull must then be undone.
    void allOrNothing_data() {
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("occurrence");
        using S = TableMerge::Step;
        // Every listed entry of the source below, positions 0 to 5.
        const QList<int> all{0, 1, 2, 3, 4, 5};
        // Positions 1 and 2 below are two units of the discounted Café line, so each unit also
        // runs the discount-sharing step.
        QTest::newRow("after the second whole line") << all << int(S::LineMoved) << 2;
        QTest::newRow("after the second unit") << QList<int>{1, 2} << int(S::UnitTaken) << 2;
        QTest::newRow("after a unit took its share of the discount")
            << QList<int>{1, 2} << int(S::DiscountShared) << 2;
        QTest::newRow("after the deleted lines followed") << all << int(S::HiddenLinesMoved) << 1;
    }
    // Writes a source with a whole line, a three-unit line with a percentage discount, another
    // whole line and a hidden line, and keeps a snapshot first.
    void allOrNothing() {
        QFETCH(QList<int>, checked);
        QFETCH(int, failing);
        QFETCH(int, occurrence);
        Fixture f;
        qortest::writeOrderAt(*f.db, here, 1, 3, {{"Pain", 1, 1}});
        qortest::writeOrderAt(
            *f.db, salle4, 1, 4,
            {{"Eau", 1, 2},
             {"Café", 3, 1.9},
             {" Remise -10% ", 1, -0.57},
             {"Vin", 1, 6},
             {"~Thé", 1, 2, 2, 10, 1, 0, true}});
        const QStringList before = f.dump();
        TableMerge m = f.merge();
        int seen = 0;
        // The hook runs after each step and throws on the chosen occurrence of the chosen step.
        m.setAfterStep([&](TableMerge::Step s) {
            if (int(s) == failing && ++seen == occurrence) throw DbError(QStringLiteral("panne simulée"));
        });
        // The simulated failure must reach the caller as DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, m.pull(1, 4, pick(m.entries(1, 4), checked)));
        // Confirms the failure really fired at the intended point, so the snapshot check below is
        // not trivial.
        QCOMPARE(seen, occurrence);
        // Nothing written by the steps before the failure may remain.
        QCOMPARE(f.dump(), before);
    }

    // Two tills pulling from the same table at once, unit by unit and line by line:
    // every unit ends on exactly one of them, none is lost, none counted twice.
    void twoTillsPullTheSameTable() {
        // One Café line of 40 units and ten distinct single Coca lines give plenty of entries for
        // the two workers to fight over.
        Fixture f;
        QList<Line> source{{"Café", 40, 1.9}};
        for (int i = 0; i < 10; ++i)
            source << Line{QStringLiteral("Coca %1").arg(i), 1, 2.5};
        qortest::writeOrderAt(*f.db, salle4, 1, 4, source);
        QProcess a, b;
        // Two worker processes pull from room 1, table 4 into tables 11 and 12. "-" makes each
        // exit as soon as it sees the source empty.
        for (auto [p, table] : {std::pair{&a, 11}, std::pair{&b, 12}}) {
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The workers open the database named by qortest::lastTarget() and run separately from
            // this process.
            p->start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_mergeworker"),
                     {"pull", qortest::lastTarget(), QString::number(table), "1", "4", "-"});
        }
        for (QProcess* p : {&a, &b}) {
            // Each worker gets up to 600000 ms, and a non-zero exit code means it failed or never
            // saw the table empty.
            QVERIFY(p->waitForFinished(600000));
            QCOMPARE(p->exitCode(), 0);
        }
        // The source table must be empty and the units kept: 40 Café in total and each of the 10
        // Coca lines exactly once.
        QCOMPARE(f.rows(1, 4), 0);
        QCOMPARE(f.db->scalar("select sum(QTEARTICLE_SAISIE) from SAISIES where DESARTICLE_SAISIE = 'Café'")
                     .toDouble(),
                 40.0);
        QCOMPARE(f.db->scalar("select count(*) from SAISIES where DESARTICLE_SAISIE like 'Coca%'").toInt(),
                 10);
        QCOMPARE(
            f.db->scalar("select count(distinct DESARTICLE_SAISIE) from SAISIES where DESARTICLE_SAISIE like "
                         "'Coca%'")
                .toInt(),
            10);
        // In each receiving table the row count equals the count of distinct SA_ROW, so no row
        // number was given out twice.
        for (int table : {11, 12})
            QCOMPARE(
                f.db->scalar("select count(*) - count(distinct SA_ROW) from SAISIES where NOTABLE_SAISIE = ?",
                             {table})
                    .toInt(),
                0);
    }

    // One till pulls a table's lines while another keeps adding lines to that table
    // and to the open order: at the end every unit is in the open order once.
    void aMergeWhileAnotherTillAddsLines() {
        // Pain 1 in the open order and Café 5 plus Eau 1 on table 4 before either worker starts.
        Fixture f;
        qortest::writeOrderAt(*f.db, here, 1, 3, {{"Pain", 1, 1}});
        qortest::writeOrderAt(*f.db, salle4, 1, 4, {{"Café", 5, 1.9}, {"Eau", 1, 2}});
        // The stop file's name includes the engine name.
        const QString stop = qortest::scratchDir() + QStringLiteral("/stop-") + qortest::engineName();
        // A stop file left over from an earlier run would make the puller stop as soon as table 4
        // is empty.
        QFile::remove(stop);
        QProcess puller, adder;
        puller.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        adder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The puller fills the open order's table (room 1, table 3) from table 4 until table 4 is
        // empty and the stop file exists.
        puller.start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_mergeworker"),
                     {"pull", qortest::lastTarget(), "3", "1", "4", stop});
        // The adder adds one coffee to table 4 and then to table 3, 30 times, while the puller
        // works.
        adder.start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_mergeworker"),
                    {"add", qortest::lastTarget(), "4", "3", "30"});
        QVERIFY(adder.waitForFinished(600000));
        QCOMPARE(adder.exitCode(), 0);
        // The stop file is created only after the adder has finished, so no line added to table 4
        // can be left behind.
        QFile(stop).open(QIODevice::WriteOnly);
        QVERIFY(puller.waitForFinished(600000));
        QCOMPARE(puller.exitCode(), 0);
        QCOMPARE(f.rows(1, 4), 0);
        // 1 bread, 5 coffees and a water, 30 coffees added on each table.
        QCOMPARE(f.db->scalar("select sum(QTEARTICLE_SAISIE) from SAISIES where SA_HIDE <> '1'").toDouble(),
                 67.0);
        // Everything ended in a single order: the puller's pulls and the adder's table 3 coffees
        // share one order number.
        QCOMPARE(f.db->scalar("select count(distinct SA_NOSAISIE) from SAISIES").toInt(), 1);
        // No two rows share a row number, even with lines added and pulled into the same order at
        // the same time.
        QCOMPARE(f.db->scalar("select count(*) - count(distinct SA_ROW) from SAISIES").toInt(), 0);
    }
};

QOR_DB_TEST_MAIN(TestTableMerge)
#include "tst_tablemerge.moc"
