// The line buttons of order entry on a real database: texts, supplements and
// discounts, global percentage, offers, deletions and the draft road, the VAT
// breakdown, every operation whole or not at all, and the receipt that follows.
#include "checkout/Payments.h"
#include "checkout/Receipt.h"
#include "checkout/TicketRecorder.h"
#include "core/Clock.h"
#include "order/LineOperations.h"
#include "order/OrderStore.h"
#include "support/OrderLines.h"
#include "support/ScriptedTextEntry.h"
#include "support/TestDb.h"

#include <QApplication>

using namespace qor;
using qortest::Line;

namespace {

// The order key the fixture writes, and that Payments and imprimeticket read back.
const QString order = QStringLiteral("240517123000");

// A till on room 1, table 3 with an order written as given.
struct Till {
    TillContext ctx;
    OrderStore store{ctx};
    // writeOrder puts the lines in SAISIES before the table is opened, so openOrder finds an
    // existing order, and litsaisie loads its lines.
    explicit Till(const QList<Line>& lines) {
        ctx.db = qortest::newDatabase();
        qortest::writeOrder(*ctx.db, order, lines);
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        table.nomtable = QStringLiteral("3");
        ctx.idutilisateur = 2;
        store.openOrder(table);
        store.litsaisie();
    }
    // Builds a new LineOperations on the current order at each call.
    LineOperations ops() { return LineOperations(*ctx.db, store.order()); }
    // Key of the n-th visible line (1 = first), 0 for none.
    qint64 key(int n) {
        const QList<OrderLine>& l = store.litsaisie();
        // Out of range, including n = 0, the key is 0. The operations refuse it with
        // "Sélectionnez".
        return n >= 1 && n <= l.size() ? l.at(n - 1).key : 0;
    }
    // The visible lines as "quantity designation total", then the amount due.
    QStringList shown() {
        QStringList out;
        for (const OrderLine& l : store.litsaisie())
            out << QStringLiteral("%1 %2 %3").arg(l.qte, l.designation, l.total.trimmed());
        // The last entry is the amount due, taken from totals().labelTotal.
        out << QStringLiteral("= ") + store.totals().labelTotal.trimmed();
        return out;
    }
    QStringList dump() {
        QStringList out;
        // Every column of every row, hidden ones included, in key order. Equal dumps prove an
        // operation left SAISIES exactly as it was.
        for (const QSqlRecord& r : ctx.db->select("select * from SAISIES order by CLEAUTO_SAISIE")) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << v.join(u'|');
        }
        return out;
    }
    // Runs one action: "text N TEXT", "amount N X", "discount N X", "rg X", "offer N",
    // "delete N", "cancel amount N" (keypad closed), "qty N X" (quantity set as entered).
    // Questions are answered yes.
    void run(const QString& action) {
        qortest::ScriptedPrompt prompt;
        // Two yes answers are queued, so an action that asks up to two questions goes through.
        prompt.answers = {true, true};
        qortest::ScriptedTextEntry text;
        text.keepsLimits = false; // the operation checks the length itself
        const QStringList p = action.split(u' ');
        // number(v) returns a keypad callback that answers v as if typed and validated. none
        // answers nothing, like a keypad closed without validation.
        const auto number = [](double v) {
            return [v](const KeypadSetup&) { return std::optional<double>(v); };
        };
        const auto none = [](const KeypadSetup&) { return std::optional<double>(); };
        LineOperations o = ops();
        if (p[0] == u"text") {
            // The text is everything after the line number, joined back with spaces, so "text 2
            // Café serré" types "Café serré".
            text.typed << p.mid(2).join(u' ');
            o.changeText(key(p[1].toInt()));
        } else if (p[0] == u"amount")
            o.addAmount(key(p[1].toInt()), number(p[2].toDouble()));
        else if (p[0] == u"discount")
            o.addLineDiscount(key(p[1].toInt()), number(p[2].toDouble()));
        else if (p[0] == u"rg")
            o.setGlobalPercent(number(p[1].toDouble()));
        else if (p[0] == u"offer")
            o.offer(key(p[1].toInt()));
        else if (p[0] == u"delete")
            o.deleteLine(key(p[1].toInt()));
        else if (p[0] == u"qty") { // a returned article, entered with the minus sign
            // The quantity is written straight into SAISIES, bypassing LineOperations, and the
            // lines are then re-read.
            ctx.db->exec("update SAISIES set QTEARTICLE_SAISIE = ? where CLEAUTO_SAISIE = ?",
                         {p[2].toDouble(), key(p[1].toInt())});
            store.litsaisie();
        } else if (p[0] == u"cancel" && p[1] == u"amount")
            QVERIFY(!o.addAmount(key(p[2].toInt()), none));
        else if (p[0] == u"cancel" && p[1] == u"discount")
            QVERIFY(!o.addLineDiscount(key(p[2].toInt()), none));
        else if (p[0] == u"cancel" && p[1] == u"rg")
            QVERIFY(!o.setGlobalPercent(none));
        else
            QFAIL(qPrintable(action));
    }
};

// Coca 1 × 4.00, Café 2 × 4.50 = 9.00 and Plat 1 × 12.55, for 25.55 due.
const QList<Line> threeLines = {{"Coca", 1, 4.00}, {"Café", 2, 4.50}, {"Plat", 1, 12.55}};

} // namespace

class TestLineOperations : public QObject {
    Q_OBJECT
  private slots:
    void init() { Clock::set(QDateTime(QDate(2024, 5, 17), QTime(12, 45, 0))); }
    void cleanup() { Clock::set({}); }

    void operations_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a new text replaces the designation")
            << QStringList{"text 2 Café serré"}
            << QStringList{"1 Coca 4.00", "2 Café serré 9.00", "1 Plat 12.55", "= 25.55"};
        QTest::newRow("a supplement goes right under its line and pushes the next one down")
            << QStringList{"amount 2 2"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Supplément 2.00", "1 Plat 12.55", "= 27.55"};
        QTest::newRow("a negative amount is a discount named Remise")
            << QStringList{"amount 3 -3"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "1 Remise -3.00", "= 22.55"};
        // 10 % of 12.55 is 1.255, written -1.26, so 25.55 - 1.26 = 24.29.
        QTest::newRow("10 % of 12.55 is written -1.26, so that the printed lines add up")
            << QStringList{"discount 3 -10"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "1  Remise -10%  -1.26", "= 24.29"};
        // Line totals still show full prices; only the amount due changes: 25.55 × 0.8 = 20.44.
        QTest::newRow("a global discount of 20 % applies to every line")
            << QStringList{"rg -20"} << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "= 20.44"};
        QTest::newRow("a global percentage of 0 restores the full prices")
            << QStringList{"rg -10", "rg 0"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "= 25.55"};
        // The counter-line goes after Plat: 25.55 - 9.00 = 16.55.
        QTest::newRow("offering 2 × 4.50 adds its counter-line at the end and takes 9.00 off")
            << QStringList{"offer 2"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "-2 ¤Café -9.00", "= 16.55"};
        QTest::newRow("renaming an offered line renames its counter-line")
            << QStringList{"offer 2", "text 2 Expresso"}
            << QStringList{"1 Coca 4.00", "2 Expresso 9.00", "1 Plat 12.55", "-2 ¤Expresso -9.00", "= 16.55"};
        QTest::newRow("deleting a line hides it")
            << QStringList{"delete 1"} << QStringList{"2 Café 9.00", "1 Plat 12.55", "= 21.55"};
        QTest::newRow("deleting an offered line takes its counter-line with it")
            << QStringList{"offer 2", "delete 2"} << QStringList{"1 Coca 4.00", "1 Plat 12.55", "= 16.55"};
        // Plat, its Remise of -1.26 and its Supplément of 1.00 all go, leaving 4.00 + 9.00 =
        // 13.00.
        QTest::newRow("deleting a line takes the supplements and discounts under it")
            << QStringList{"discount 3 -10", "amount 3 1", "delete 3"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "= 13.00"};
        // After the discount, row 4 is the Remise line under Plat.
        QTest::newRow("deleting a discount line alone bills the line in full")
            << QStringList{"discount 3 -10", "delete 4"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "= 25.55"};
        QTest::newRow("deleting the counter-line bills the line again")
            << QStringList{"offer 2", "delete 4"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "= 25.55"};
        QTest::newRow("a keypad closed without validation changes nothing")
            << QStringList{"cancel amount 1", "cancel discount 1", "cancel rg"}
            << QStringList{"1 Coca 4.00", "2 Café 9.00", "1 Plat 12.55", "= 25.55"};
        // The newest line goes directly under Coca, above the earlier supplement. Coca 4.00 + 1.00
        // - 5.00 = 0 is allowed, and 0 + 9.00 + 12.55 = 21.55.
        QTest::newRow("a discount may take a line to zero, with its supplement counted")
            << QStringList{"amount 1 1", "amount 1 -5"}
            << QStringList{"1 Coca 4.00", "1 Remise -5.00", "1 Supplément 1.00",
                           "2 Café 9.00", "1 Plat 12.55",   "= 21.55"};
    }
    void operations() {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, expected);
        Till t(threeLines);
        for (const QString& a : actions)
            t.run(a);
        QCOMPARE(t.shown(), expected);
    }

    // The deleted line and its cancelling copy stay in the order, hidden at row 0.
    void deletionKeepsTheLineOnRecord() {
        Till t(threeLines);
        t.run("delete 2");
        // Both hidden rows carry the ~ prefix, opposite quantities and totals, a zero total after
        // the global percentage, row 0 and no ticket print.
        const Rows hidden = t.ctx.db->select(
            "select DESARTICLE_SAISIE, QTEARTICLE_SAISIE, TOTALLIGNETTC_SAISIE, SA_TOTALLIGNETTCRG, SA_ROW, "
            "SA_PRINTTICKET from SAISIES where SA_HIDE = '1' order by CLEAUTO_SAISIE");
        QCOMPARE(hidden.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(hidden[i].value(0).toString(), QStringLiteral("~Café"));
            QCOMPARE(hidden[i].value(1).toDouble(), i == 0 ? 2.0 : -2.0);
            QCOMPARE(hidden[i].value(2).toDouble(), i == 0 ? 9.0 : -9.0);
            QCOMPARE(hidden[i].value(3).toDouble(), 0.0);
            QCOMPARE(hidden[i].value(4).toInt(), 0);
            QCOMPARE(hidden[i].value(5).toString(), QStringLiteral("0"));
        }
    }

    // Each refused action throws a UserError holding message and leaves every row unchanged. Setup
    // actions run first and must succeed.
    void badInput_data() {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        const QStringList none;
        QTest::newRow("a line discount above 100 %") << none << "discount 3 -101"
                                                     << "entre -100 et 100";
        QTest::newRow("a global percentage below -100 %") << none << "rg -150"
                                                          << "entre -100 et 100";
        QTest::newRow("a global percentage above 100 %") << none << "rg 100.6"
                                                         << "entre -100 et 100";
        // Coca is 4.00, so a discount of 4.01 would take it below zero.
        QTest::newRow("a discount in euros larger than the line") << none << "amount 1 -4.01"
                                                                  << "sous zéro";
        QTest::newRow("a discount in euros on an offered line") << QStringList{"offer 2"} << "amount 2 -1"
                                                                << "sous zéro";
        QTest::newRow("a text longer than the column")
            << none << "text 1 " + QString(LineOperations::maxText + 1, u'x') << "au plus";
        QTest::newRow("a text that starts with ¤") << none << "text 1 ¤Coca"
                                                   << "réservé";
        QTest::newRow("a text that starts with ~") << none << "text 1 ~Coca"
                                                   << "réservé";
        QTest::newRow("an article renamed as a discount") << none << "text 1 Remise"
                                                          << "réservé";
        QTest::newRow("no line selected for a new text") << none << "text 0 Coca"
                                                         << "Sélectionnez";
        QTest::newRow("no line selected for a supplement") << none << "amount 0 1"
                                                           << "Sélectionnez";
        QTest::newRow("no line selected for an offer") << none << "offer 0"
                                                       << "Sélectionnez";
        QTest::newRow("no line selected for a deletion") << none << "delete 0"
                                                         << "Sélectionnez";
        QTest::newRow("offering a line already offered") << QStringList{"offer 2"} << "offer 2"
                                                         << "déjà offert";
        // After "offer 2", row 4 is the counter-line.
        QTest::newRow("offering a counter-line") << QStringList{"offer 2"} << "offer 4"
                                                 << "contrepartie";
        // After "amount 1 -1", the Remise sits directly under Coca as row 2, so "offer 2" targets
        // it.
        QTest::newRow("offering a discount line") << QStringList{"amount 1 -1"} << "offer 2"
                                                  << "ligne d'article";
        // "qty 1 -1" turns Coca into a returned article.
        QTest::newRow("offering a returned article") << QStringList{"qty 1 -1"} << "offer 1"
                                                     << "seul un article vendu";
        QTest::newRow("a percentage on a returned article") << QStringList{"qty 1 -1"} << "discount 1 -10"
                                                            << "ne s'y applique pas";
        QTest::newRow("a percentage on a counter-line") << QStringList{"offer 2"} << "discount 4 -10"
                                                        << "ligne d'article";
        QTest::newRow("a percentage on a Remise line") << QStringList{"amount 1 -1"} << "discount 2 -10"
                                                       << "ligne d'article";
        QTest::newRow("a percentage on an offered line") << QStringList{"offer 2"} << "discount 2 -10"
                                                         << "offert";
        QTest::newRow("renaming a counter-line") << QStringList{"offer 2"} << "text 4 Gratuit"
                                                 << "contrepartie";
        QTest::newRow("a supplement on a counter-line") << QStringList{"offer 2"} << "amount 4 1"
                                                        << "contrepartie";
        // The setup leaves Coca at 0.01. One percent of 4.00 is 0.04, more than what is left.
        QTest::newRow("a percentage that takes the line below zero")
            << QStringList{"amount 1 -3.99"} << "discount 1 -1"
            << "sous zéro";
    }
    void badInput() {
        QFETCH(QStringList, setup);
        QFETCH(QString, action);
        QFETCH(QString, message);
        Till t(threeLines);
        for (const QString& a : setup)
            t.run(a);
        const QStringList before = t.dump();
        try {
            t.run(action);
            QFAIL("the operation was not refused");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
        QCOMPARE(t.dump(), before);
    }

    // Two tills: a line the other one deleted is no longer there to change.
    void aLineGoneOnAnotherTill() {
        Till t(threeLines);
        // The key is taken before the deletion, as another till would still hold it. Offering that
        // hidden line must throw and write nothing.
        const qint64 key = t.key(1);
        t.run("delete 1");
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        const QStringList before = t.dump();
        QVERIFY_THROWS_EXCEPTION(UserError, t.ops().offer(key));
        QCOMPARE(t.dump(), before);
    }

    // Each row names a step of the operation and which report of that step fails. The failure
    // comes after some writes are made, and the dump must still match.
    void allOrNothing_data() {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("failing"); // LineOperations::Step
        QTest::addColumn<int>("occurrence");
        using S = LineOperations::Step;
        QTest::newRow("a deletion that fails once the line is hidden")
            << QStringList{} << "delete 1" << int(S::LineHidden) << 1;
        QTest::newRow("a deletion of an offered line that fails after the line, before its counter-line")
            << QStringList{"offer 2"} << "delete 2" << int(S::CopyWritten) << 1;
        QTest::newRow("a supplement that fails once the rows are shifted")
            << QStringList{} << "amount 1 2" << int(S::RowsShifted) << 1;
        QTest::newRow("a line discount that fails once the rows are shifted")
            << QStringList{} << "discount 1 -10" << int(S::RowsShifted) << 1;
        QTest::newRow("a new text that fails before the counter-line follows")
            << QStringList{"offer 2"} << "text 2 Expresso" << int(S::LineWritten) << 1;
        QTest::newRow("a global percentage that fails before the totals")
            << QStringList{} << "rg -10" << int(S::LineWritten) << 1;
        QTest::newRow("an offer that fails once written")
            << QStringList{} << "offer 1" << int(S::LineWritten) << 1;
    }
    void allOrNothing() {
        QFETCH(QStringList, setup);
        QFETCH(QString, action);
        QFETCH(int, failing);
        QFETCH(int, occurrence);
        Till t(threeLines);
        for (const QString& a : setup)
            t.run(a);
        const QStringList before = t.dump();
        // The hook is set on the operations object the action makes: go through a
        // subclass-free route by installing it on a fresh object.
        int seen = 0;
        // The action is dispatched here rather than through run(), so the prompt answers and the
        // text entry are set up in this scope.
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true, true};
        qortest::ScriptedTextEntry text;
        LineOperations o = t.ops();
        // The hook is told after each step. Throwing at the chosen one stops the operation midway,
        // and the equal dump proves the writes done before it were undone.
        o.setAfterStep([&](LineOperations::Step s) {
            if (int(s) == failing && ++seen == occurrence) throw DbError(QStringLiteral("panne simulée"));
        });
        const QStringList p = action.split(u' ');
        const auto number = [&](double v) {
            return [v](const KeypadSetup&) { return std::optional<double>(v); };
        };
        try {
            if (p[0] == u"delete")
                o.deleteLine(t.key(p[1].toInt()));
            else if (p[0] == u"amount")
                o.addAmount(t.key(p[1].toInt()), number(p[2].toDouble()));
            else if (p[0] == u"discount")
                o.addLineDiscount(t.key(p[1].toInt()), number(p[2].toDouble()));
            else if (p[0] == u"text") {
                // Only one word is taken, which covers the single-word texts in these rows.
                text.typed << p[2];
                o.changeText(t.key(p[1].toInt()));
            } else if (p[0] == u"rg")
                o.setGlobalPercent(number(p[1].toDouble()));
            else if (p[0] == u"offer")
                o.offer(t.key(p[1].toInt()));
            QFAIL("the failure did not stop the operation");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QStringLiteral("panne simulée"));
        }
        // Proves the step was actually reached, so a row cannot pass because the operation skipped
        // it.
        QCOMPARE(seen, occurrence);
        QCOMPARE(t.dump(), before);
    }

    void deletingTheLastLineLeadsToADraft_data() {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QStringList>("setup");
        QTest::newRow("one line") << QList<Line>{{"Coca", 1, 4.00}} << QStringList{};
        QTest::newRow("an offered line and its counter-line")
            << QList<Line>{{"Coca", 1, 4.00}} << QStringList{"offer 1"};
        // The remaining line is the last visible one even though hidden rows exist.
        QTest::newRow("one line among deleted ones")
            << QList<Line>{{"Coca", 1, 4.00}, {"Café", 1, 1.90}} << QStringList{"delete 2"};
    }
    void deletingTheLastLineLeadsToADraft() {
        QFETCH(QList<Line>, lines);
        QFETCH(QStringList, setup);
        Till t(lines);
        for (const QString& a : setup)
            t.run(a);
        const QStringList before = t.dump();
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        // One yes gives Draft. The question names the line and draftMessage is shown, yet no row
        // is written.
        QCOMPARE(t.ops().deleteLine(t.key(1)), DeleteOutcome::Draft);
        QCOMPARE(prompt.asked, QStringList{"Etes-vous sûr de vouloir supprimer \r1 Coca ?"});
        QCOMPARE(prompt.shown, QStringList{LineOperations::draftMessage()});
        QCOMPARE(t.dump(), before); // the recording writes the draft
        // Recording the order with 0 due gives ticket number 0 and leaves SAISIES empty.
        const RecordedTicket ticket = TicketRecorder(*t.ctx.db).record(
            TicketRequest::from(t.ctx, t.store.order(), 0, true), Clock::now());
        QCOMPARE(ticket.number, 0);
        QCOMPARE(t.ctx.db->scalar("select count(*) from SAISIES").toInt(), 0);

        // Answered no: nothing.
        Till u(lines);
        qortest::ScriptedPrompt no;
        for (const QString& a : setup)
            u.run(a);
        // With no answers queued the question is answered no, and nothing happens.
        QCOMPARE(u.ops().deleteLine(u.key(1)), DeleteOutcome::Cancelled);
    }

    void noDraftWhileTheOrderHasPayments() {
        Till t({{"Coca", 1, 4.00}});
        // Once a 4.00 payment is on the order, deleting its only line is refused before any
        // question or message.
        Payments(*t.ctx.db, order).add(2, QStringLiteral("4.00"));
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        try {
            t.ops().deleteLine(t.key(1));
            QFAIL("the draft was proposed");
        } catch (const UserError& e) {
            QCOMPARE(e.text(), Payments::draftWithPaymentsText());
        }
        QVERIFY(prompt.asked.isEmpty());
        QVERIFY(prompt.shown.isEmpty());
    }

    // What the kitchen received stays in the order and reaches the journal; an offered
    // line still waiting for production sends no counter-line there.
    void kitchenLines() {
        // Steak is in kitchen state 3 and Frites in state 1, both printed to production 1. Row 1
        // stays Steak after "offer 2", because counter-lines go at the end.
        Till t({{"Steak", 1, 17.50}, {"Frites", 1, 4.00}, {"Coca", 1, 4.00}});
        Database& db = *t.ctx.db;
        db.exec("update SAISIES set SA_KITCHEN = 3, SA_PRINTPROD1 = 1 where DESARTICLE_SAISIE = 'Steak'");
        db.exec("update SAISIES set SA_KITCHEN = 1, SA_PRINTPROD1 = 1 where DESARTICLE_SAISIE = 'Frites'");
        t.run("offer 2");
        t.run("offer 1");
        t.run("delete 1");
        // Frites is still waiting, so its counter-line gets kitchen state 0.
        QCOMPARE(db.scalar("select SA_KITCHEN from SAISIES where DESARTICLE_SAISIE = '¤Frites'").toInt(), 0);
        // The only visible row in state 1 is Frites itself.
        QCOMPARE(db.scalar("select count(*) from SAISIES where SA_HIDE = '0' and SA_KITCHEN = 1").toInt(), 1);
        // Steak, its copy, its counter-line and that line's copy all keep state 3.
        QCOMPARE(
            db.scalar("select count(*) from SAISIES where DESARTICLE_SAISIE in ('~Steak', '~¤Steak') and "
                      "SA_KITCHEN = 3")
                .toInt(),
            4);
        TicketRecorder(db).record(TicketRequest::from(t.ctx, t.store.order(), 4, false), Clock::now());
        QCOMPARE(db.scalar("select count(*) from JNL where DESARTICLE_JNL like '~%Steak'").toInt(), 4);
        // The four Steak rows cancel out, Frites and ¤Frites cancel out, and Coca's 4.00 remains.
        QCOMPARE(db.scalar("select sum(TOTALLIGNETTC_JNL) from JNL").toDouble(), 4.0);
    }

    // The receipt recorded afterwards: every operation's line, and amounts that add up.
    void receiptAfterTheOperations() {
        // Taking the actions below in turn: 25.55 - 9.00 - 1.26 + 0.50 = 15.79.
        Till t(threeLines);
        t.run("offer 2");
        t.run("discount 3 -10");
        t.run("amount 1 0.5");
        t.run("text 1 Coca zéro");
        const double due = t.store.totals().s2;
        QCOMPARE(t.store.totals().labelTotal.trimmed(), QStringLiteral("15.79"));
        Payments(*t.ctx.db, order).add(2, QStringLiteral("15.79"));
        TicketRecorder(*t.ctx.db).record(TicketRequest::from(t.ctx, t.store.order(), due), Clock::now());
        ReceiptOptions o;
        // The expected rows below use a 14-character designation column, the same width set here.
        o.tailledes80 = 14;
        const QStringList r = imprimeticket(*t.ctx.db, o, order);
        // Quantity in 3, designation in 14, amount in 8, VAT code.
        const auto line = [](const char* q, const QString& label, const char* amount) {
            return QString::fromUtf8(q).rightJustified(3) + u' ' + label.leftJustified(14) + u' ' +
                   QString::fromUtf8(amount).rightJustified(8) + QStringLiteral("(2)");
        };
        const QStringList expected = {line("1", "Coca zéro", "4.00"),      line("1", "Supplément", "0.50"),
                                      line("2", "Café", "9.00"),           line("1", "Plat", "12.55"),
                                      line("1", " Remise -10% ", "-1.26"), line("-2", "¤Café", "-9.00")};
        // The six lines must appear together from the first one: the supplement under Coca, the
        // discount under Plat and the counter-line last.
        QCOMPARE(r.mid(r.indexOf(expected.first()), expected.size()), expected);
        QVERIFY(r.contains(QStringLiteral("Net à payer TTC : 15.79€&b")));
    }

    void vatBreakdown() {
        // Each line gives name, quantity, price, VAT code and rate. 11.00 - 11.00 / 1.10 = 1.00
        // and 6.00 - 6.00 / 1.20 = 1.00.
        Till t({{"Plat", 1, 11.00, 2, 10}, {"Vin", 1, 6.00, 3, 20}});
        QCOMPARE(t.ops().vatBreakdown().memoLines(),
                 (QStringList{" ", " Dont TVA 10% (2) :     1.00", " Dont TVA 20% (3) :     1.00"}));
    }
};

QOR_DB_TEST_MAIN(TestLineOperations)
#include "tst_lineoperations.moc"
