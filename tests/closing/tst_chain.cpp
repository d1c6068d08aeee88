// The chain of the sales on a generated month, on both engines: every way of
// tampering with the tickets, payments, closings or links is found, one at a time,
// and named with its ticket; an older history starts its chain at its next ticket.
#include "HistoryGenerator.h"
#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "closing/ChainCheck.h"
#include "closing/SalesChain.h"
#include "closing/ZReport.h"
#include "core/TillContext.h"
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include <QApplication>

using namespace qor;

namespace {

// Leaves the transaction of a mutation: the database is as it was for the next one.
struct Undo {};

} // namespace

// Each test function leaves the generated month as it found it. Mutations and temporary rows run
// inside a transaction that checkAfter or an Undo throw abandons, so the tamperings never pile up
// across data rows.
class TestChain : public QObject {
    Q_OBJECT
    TillContext ctx;
    // A numbered ticket of the middle of the month with several lines and a payment,
    // and another one after it.
    QString order, otherOrder;
    // The numbers are the HI_NOTICKET values of the two picked tickets. otherNumber is always
    // greater, because the second pick lies seven rows later in ticket order.
    int number = 0, otherNumber = 0;
    // The DATEHISTO of the picked ticket. Mutations shift dates relative to it, and the closing
    // tests look up the day's closing (CD_NOC 1) by it.
    QDate date;

    // Dereferences the context's database, so it is only usable once initTestCase has loaded the
    // demo context.
    Database& db() { return *ctx.db; }
    // Returns one value of a query, with an empty parameter list when none is given.
    QVariant one(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }

    // Runs one mutation and the check in a transaction that is then undone.
    ChainCheck checkAfter(const std::function<void()>& mutation) {
        // The result is declared outside the transaction so that what the check found inside it
        // survives the rollback.
        ChainCheck c;
        try {
            // Only Undo is caught below; any other exception from write, the mutation or the check
            // propagates and fails the test.
            db().write([&] {
                mutation();
                // The check runs inside the same transaction, so it reads the mutated rows before
                // they are undone.
                c = ChainCheck::run(db());
                // Thrown after c is assigned, so the check's result is kept while the mutation is
                // abandoned.
                throw Undo{};
            });
        } catch (const Undo&) {
        }
        // The returned check describes the tampered database, not the restored one.
        return c;
    }

  private slots:
    // Builds the shared fixture once: a demo context plus a generated month of 31 days at 10
    // tickets a day with 40 customers. It then picks two tickets in the middle of it.
    void initTestCase() {
        qortest::loadDemoContext(ctx);
        HistoryOptions o;
        o.days = 31;
        o.ticketsPerDay = 10;
        o.customers = 40;
        generateHistory(ctx, o);
        // Only numbered tickets with at least two journal lines and one payment qualify. This
        // ensures line(2) and the first payment exist for every mutation below.
        const Rows pick = db().select(QStringLiteral(
            "select HI_NOSAISIE, HI_NOTICKET, DATEHISTO from HISTORIQUE h where HI_NOTICKET > 0 "
            "and (select count(*) from JNL where NOSAISIE_JNL = h.HI_NOSAISIE) >= 2 "
            "and (select count(*) from T_PAYMENT where PA_NOSAISIE = h.HI_NOSAISIE) >= 1 "
            "order by HI_NOTICKET"));
        // More than 100 candidates keep both picks well inside the range. With 150 rows, the picks
        // are rows 75 and 82.
        QVERIFY(pick.size() > 100);
        const QSqlRecord& a = pick.at(pick.size() / 2);
        // Seven rows further in HI_NOTICKET order, so the second ticket is numbered after the
        // first one.
        const QSqlRecord& b = pick.at(pick.size() / 2 + 7);
        order = a.value(0).toString();
        number = a.value(1).toInt();
        date = a.value(2).toDate();
        otherOrder = b.value(0).toString();
        otherNumber = b.value(1).toInt();
        // Guards against an empty or malformed pick before any test relies on order, number or
        // date.
        QVERIFY(!order.isEmpty() && number > 0 && date.isValid() && otherNumber > number);
    }

    // On the untouched month, each counter of the check must equal the table it covers, and the
    // report must carry its heading and its no-anomaly line.
    void aGeneratedMonthVerifies() {
        const ChainCheck c = ChainCheck::run(db());
        QVERIFY2(c.ok(), qPrintable(c.report()));
        const int tickets = one(QStringLiteral("select count(*) from HISTORIQUE")).toInt();
        // The count is taken over all HISTORIQUE rows, so every row the month holds is counted as
        // a ticket.
        QCOMPARE(c.tickets, tickets);
        // Payments are joined to HISTORIQUE, so only payments belonging to an existing ticket are
        // expected in the count.
        QCOMPARE(c.payments, one(QStringLiteral("select count(*) from T_PAYMENT, HISTORIQUE where "
                                                "PA_NOSAISIE = HI_NOSAISIE"))
                                 .toInt());
        QCOMPARE(c.closings, one(QStringLiteral("select count(*) from T_CLOSE_DATA")).toInt());
        // The chain covers the whole generated history, so no ticket predates it.
        QCOMPARE(c.olderTickets, 0);
        QVERIFY(c.report().startsWith(QStringLiteral("Résultat du test d'intégrité")));
        QVERIFY(c.report().contains(QStringLiteral("Aucune anomalie")));
        // The query orders links by descending CH_ID, putting the highest id first; the check's
        // digest must equal that last link.
        QCOMPARE(c.digest, one(QStringLiteral("select CH_LINK from T_CHAIN order by CH_ID desc")).toString());
    }

    // Each row names a key of the mutation map, which ticket label the first problem must contain,
    // and a fragment of its wording.
    void everyTamperingIsFound_data() {
        QTest::addColumn<QString>("mutation");
        // Besides "#", "last" stands for the highest ticket number and "forged" for the number
        // after it; an empty value expects no ticket label.
        QTest::addColumn<QString>("names"); // the first problem names the ticket ("#" = the picked one)
        QTest::addColumn<QString>("says");  // and says what differs
        QTest::newRow("an amount of a ticket") << "amount"
                                               << "#"
                                               << "montant enregistré";
        // The journal line numbers in the expected text match the 1-based position that line()
        // picks in JN_AUTOINC order.
        QTest::newRow("the quantity of a journal line") << "quantity"
                                                        << "#"
                                                        << "la ligne de journal n°2";
        QTest::newRow("the price of a journal line") << "price"
                                                     << "#"
                                                     << "la ligne de journal n°1";
        QTest::newRow("the date of a ticket") << "date"
                                              << "#"
                                              << "date enregistrée";
        QTest::newRow("the date of a journal line") << "lineDate"
                                                    << "#"
                                                    << "la ligne de journal n°1";
        QTest::newRow("a payment method") << "method"
                                          << "#"
                                          << "le règlement n°1";
        QTest::newRow("a payment amount") << "paid"
                                          << "#"
                                          << "le règlement n°1";
        QTest::newRow("a designation") << "designation"
                                       << "#"
                                       << "la ligne de journal n°2";
        QTest::newRow("the customer of a ticket") << "customer"
                                                  << "#"
                                                  << "l'en-tête du ticket";
        QTest::newRow("one ticket deleted") << "deleteTicket"
                                            << "#"
                                            << "supprimé";
        // Removing the highest number leaves the numbering without a gap, so the deletion can only
        // be found through the chain. It is named with that last number.
        QTest::newRow("the last ticket deleted, leaving no gap") << "deleteLast"
                                                                 << "last"
                                                                 << "supprimé";
        QTest::newRow("one journal line deleted") << "deleteLine"
                                                  << "#"
                                                  << "lignes de journal enregistrées";
        QTest::newRow("a journal line added") << "addLine"
                                              << "#"
                                              << "lignes de journal enregistrées";
        QTest::newRow("a payment added") << "addPayment"
                                         << "#"
                                         << "règlements enregistrés";
        // The forged ticket takes the next free number and has no link, so it is named with last +
        // 1.
        QTest::newRow("a forged ticket inserted") << "forge"
                                                  << "forged"
                                                  << "n'est pas dans la chaîne";
        // A draft has number 0, so the problem names no ticket number; only the word for draft is
        // expected.
        QTest::newRow("a forged draft inserted") << "forgeDraft"
                                                 << ""
                                                 << "brouillon";
        QTest::newRow("two tickets' amounts swapped") << "swap"
                                                      << "#"
                                                      << "montant enregistré";
        QTest::newRow("a ticket renumbered") << "renumber"
                                             << "#"
                                             << "numéro enregistré";
        // These link-level rows expect no ticket label, only the wording about the broken order,
        // gap or digest.
        QTest::newRow("two links put in each other's place") << "reorder"
                                                             << ""
                                                             << "ne suit pas";
        QTest::newRow("a link deleted") << "deleteLink"
                                        << ""
                                        << "saute";
        QTest::newRow("a ticket edited and its link's digest written again") << "rewriteLink"
                                                                             << ""
                                                                             << "ne suit pas";
        // Closing rows are those of closing 1 on the picked date.
        QTest::newRow("a closing's running total") << "closing"
                                                   << ""
                                                   << "Clôture du";
        QTest::newRow("a closing deleted") << "deleteClosing"
                                           << ""
                                           << "supprimée";
    }
    // Applies one named tampering inside an undone transaction. It checks that the first reported
    // problem names the right ticket and says what differs, then checks the restored chain
    // verifies.
    void everyTamperingIsFound() {
        QFETCH(QString, mutation);
        QFETCH(QString, names);
        QFETCH(QString, says);
        // Fails the test when a statement touches no row, so a mutation that missed its target
        // cannot pass as an undetected tampering.
        const auto exec = [this](const QString& sql, const QVariantList& params = {}) {
            QVERIFY2(db().exec(sql, params) > 0, qPrintable(sql));
        };
        // n is the 1-based position of a journal line of the picked ticket in JN_AUTOINC order.
        // For example, line(2) is the id of its second line. It is queried at each call, inside
        // the current transaction.
        const auto line = [this](int n) {
            return db()
                .select(
                    QStringLiteral("select JN_AUTOINC from JNL where NOSAISIE_JNL = ? order by JN_AUTOINC"),
                    {order})
                .at(n - 1)
                .value(0)
                .toInt();
        };
        // The lowest payment id of the picked ticket, which the checker is expected to call
        // payment n°1.
        const int payment =
            one(QStringLiteral("select min(PA_AUTOINC) from T_PAYMENT where PA_NOSAISIE = ?"), {order})
                .toInt();
        // The highest ticket number of the whole history, read before any mutation. Forged and
        // renumbered tickets use last + 1.
        const int last = one(QStringLiteral("select max(HI_NOTICKET) from HISTORIQUE")).toInt();
        // The id of the chain link whose reference is the picked order.
        const int linkOf = one(QStringLiteral("select CH_ID from T_CHAIN where CH_REF = ?"), {order}).toInt();
        // Every lambda captures these locals by reference; only the one selected by the data row
        // runs, inside checkAfter.
        const std::map<QString, std::function<void()>> mutations = {
            {"amount",
             [&] {
                 // Lowers the stored total by 1, so the header no longer matches its link.
                 exec("update HISTORIQUE set HI_TOTALTTC = HI_TOTALTTC - 1 where HI_NOSAISIE = ?", {order});
             }},
            {"quantity",
             [&] {
                 // Raises the second line's quantity by 1, so the journal data differs while the
                 // header total is unchanged.
                 exec("update JNL set QTEARTICLE_JNL = QTEARTICLE_JNL + 1 where JN_AUTOINC = ?", {line(2)});
             }},
            {"price",
             [&] { exec("update JNL set PRIXARTICLETTC_JNL = 0.01 where JN_AUTOINC = ?", {line(1)}); }},
            {"date",
             [&] {
                 // Moves the ticket one day later than the date it was chained with.
                 exec("update HISTORIQUE set DATEHISTO = ? where HI_NOSAISIE = ?", {date.addDays(1), order});
             }},
            {"lineDate",
             [&] {
                 // Moves the first line's date three days earlier, while the ticket header keeps
                 // its date.
                 exec("update JNL set DATEJNL_JNL = ? where JN_AUTOINC = ?", {date.addDays(-3), line(1)});
             }},
            {"method",
             [&] {
                 // Flips the method between 1 and 2 whatever it held. For example, 1 becomes 2,
                 // and 3 becomes 1.
                 exec("update T_PAYMENT set PA_PAYMENT_LIST_ID = case when PA_PAYMENT_LIST_ID = 1 then 2 "
                      "else 1 "
                      "end where PA_AUTOINC = ?",
                      {payment});
             }},
            {"paid",
             [&] { exec("update T_PAYMENT set PA_VALUE = PA_VALUE / 2 where PA_AUTOINC = ?", {payment}); }},
            {"designation",
             [&] { exec("update JNL set DESARTICLE_JNL = 'Eau plate' where JN_AUTOINC = ?", {line(2)}); }},
            {"customer", [&] { exec("update HISTORIQUE set IDCLIENT = 2 where HI_NOSAISIE = ?", {order}); }},
            {"deleteTicket",
             [&] {
                 // Removes the ticket with its lines and payments, leaving a gap in the numbering
                 // that the check must report as a deletion.
                 exec("delete from HISTORIQUE where HI_NOSAISIE = ?", {order});
                 exec("delete from JNL where NOSAISIE_JNL = ?", {order});
                 exec("delete from T_PAYMENT where PA_NOSAISIE = ?", {order});
             }},
            {"deleteLast", [&] { exec("delete from HISTORIQUE where HI_NOTICKET = ?", {last}); }},
            {"deleteLine", [&] { exec("delete from JNL where JN_AUTOINC = ?", {line(1)}); }},
            {"addLine",
             [&] {
                 // Adds a negative line of -1 at 2.5 to the picked order. The check must report
                 // the line count before any amount it changes.
                 exec("insert into JNL (NOSAISIE_JNL, DATEJNL_JNL, DESARTICLE_JNL, QTEARTICLE_JNL, "
                      "TOTALLIGNETTC_JNL, JN_TOTALLIGNETTCRG) values (?, ?, 'Café', -1, -2.5, -2.5)",
                      {order, date});
             }},
            {"addPayment",
             [&] {
                 // Adds a 10.00 payment with method 1 to a ticket whose payments were already
                 // chained.
                 exec("insert into T_PAYMENT (PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE, PA_FLAG) "
                      "values (?, 1, 10, '1')",
                      {order});
             }},
            {"forge",
             [&] {
                 // Creates a new order with the next free number and one 3.5 line matching its 3.5
                 // total. The ticket is self-consistent but has no link.
                 exec("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HEURE, IDCLIENT, COUVERTS, "
                      "HI_NOTICKET, "
                      "HI_SALLE, HI_TABLE, HI_TOTALTTC, RG, HI_TIMECTRL) values ('999999999999', ?, "
                      "'12:00:00', "
                      "1, 0, ?, 1, 1, 3.5, 0, '000000000000')",
                      {date, last + 1});
                 exec(
                     "insert into JNL (NOSAISIE_JNL, DATEJNL_JNL, DESARTICLE_JNL, QTEARTICLE_JNL, "
                     "TOTALLIGNETTC_JNL, JN_TOTALLIGNETTCRG) values ('999999999999', ?, 'Café', 1, 3.5, 3.5)",
                     {date});
             }},
            {"forgeDraft",
             [&] {
                 // Creates a 3.5 draft with number 0 and no lines, which the check must still
                 // notice.
                 exec("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HEURE, IDCLIENT, COUVERTS, "
                      "HI_NOTICKET, "
                      "HI_SALLE, HI_TABLE, HI_TOTALTTC, RG, HI_TIMECTRL) values ('999999999998', ?, "
                      "'12:00:00', "
                      "1, 0, 0, 1, 1, 3.5, 0, '000000000000')",
                      {date});
             }},
            {"swap",
             [&] {
                 // Reads both totals so they can be exchanged; the sum over the two tickets stays
                 // the same.
                 const double a =
                     one("select HI_TOTALTTC from HISTORIQUE where HI_NOSAISIE = ?", {order}).toDouble();
                 const double b =
                     one("select HI_TOTALTTC from HISTORIQUE where HI_NOSAISIE = ?", {otherOrder}).toDouble();
                 // If the totals were equal, the swap would change nothing and the check could not
                 // be expected to fail.
                 QVERIFY(a != b);
                 exec("update HISTORIQUE set HI_TOTALTTC = ? where HI_NOSAISIE = ?", {b, order});
                 exec("update HISTORIQUE set HI_TOTALTTC = ? where HI_NOSAISIE = ?", {a, otherOrder});
             }},
            {"renumber",
             [&] {
                 // Gives the picked ticket a number past the end of the sequence.
                 exec("update HISTORIQUE set HI_NOTICKET = ? where HI_NOSAISIE = ?", {last + 1, order});
             }},
            {"reorder",
             [&] {
                 // Parks the link on id -1 so the two ids can trade places without two rows
                 // holding the same id at any step.
                 exec("update T_CHAIN set CH_ID = -1 where CH_ID = ?", {linkOf});
                 exec("update T_CHAIN set CH_ID = ? where CH_ID = ?", {linkOf, linkOf + 1});
                 exec("update T_CHAIN set CH_ID = ? where CH_ID = -1", {linkOf + 1});
             }},
            {"deleteLink", [&] { exec("delete from T_CHAIN where CH_ID = ?", {linkOf}); }},
            {"rewriteLink",
             [&] {
                 // Edits a designation, then recomputes the ticket's canonical rows and digest
                 // with SalesChain::ticketData and writes them into its link. The ticket now
                 // matches its link, but the link no longer follows from the one before it.
                 exec("update JNL set DESARTICLE_JNL = 'Eau plate' where JN_AUTOINC = ?", {line(2)});
                 const SalesChain::TicketData d = SalesChain::ticketData(db(), order);
                 exec("update T_CHAIN set CH_DATA = ?, CH_ROWS = ? where CH_ID = ?",
                      {QString::fromLatin1(d.digest), d.rows, linkOf});
             }},
            {"closing",
             [&] {
                 // Adds 100 to the running total stored for closing 1 on the picked day.
                 exec("update T_CLOSE_DATA set CD_SUMGLOBAL = CD_SUMGLOBAL + 100 where CD_NOC = 1 and "
                      "CD_DATE = ?",
                      {date});
             }},
            {"deleteClosing",
             [&] { exec("delete from T_CLOSE_DATA where CD_NOC = 1 and CD_DATE = ?", {date}); }},
        };
        // An unknown mutation key makes map::at throw std::out_of_range.
        const ChainCheck c = checkAfter(mutations.at(mutation));
        // A failed exec inside a mutation only returns from its lambda, so the failure is seen
        // here and the remaining checks are skipped.
        if (QTest::currentTestFailed()) return;
        QVERIFY2(!c.ok(), qPrintable(mutation));
        // Only the first problem is compared; later ones may follow from it.
        const QString first = c.problems.first();
        QVERIFY2(first.contains(says), qPrintable(first));
        // For "#", the label is the picked number followed by its date formatted dd/MM/yyyy. For
        // "last" and "forged", it is only the number.
        const QString ticket = names == u"#" ? QStringLiteral("Ticket n°%1 du %2")
                                                   .arg(number)
                                                   .arg(date.toString(QStringLiteral("dd/MM/yyyy")))
                               : names == u"last"   ? QStringLiteral("Ticket n°%1").arg(last)
                               : names == u"forged" ? QStringLiteral("Ticket n°%1").arg(last + 1)
                                                    : QString();
        QVERIFY2(first.contains(ticket), qPrintable(first));
        // The report prints each problem after the prefix "ANOMALIE : ".
        QVERIFY(c.report().contains(QStringLiteral("ANOMALIE : ") + first));
        // Undone, the chain verifies again.
        QVERIFY(ChainCheck::run(db()).ok());
    }

    // A deleted number in the middle of the sequence is reported as a deletion, even
    // when the deleted ticket's link went with it.
    void aMissingNumberIsADeletion() {
        // Read before the mutation, while the picked ticket's link still exists.
        const int linkOf = one(QStringLiteral("select CH_ID from T_CHAIN where CH_REF = ?"), {order}).toInt();
        // Deletes the ticket header and every link from its own onward, so no link mentions it.
        const ChainCheck c = checkAfter([&] {
            db().exec(QStringLiteral("delete from HISTORIQUE where HI_NOSAISIE = ?"), {order});
            // The links after it written again as if the ticket had never been.
            db().exec(QStringLiteral("delete from T_CHAIN where CH_ID >= ?"), {linkOf});
        });
        // Only the gap in HI_NOTICKET is left to reveal the deletion, and the check must name it
        // with the missing number.
        QVERIFY(!c.ok());
        QVERIFY2(c.problems.join(u'\n').contains(
                     QStringLiteral("Ticket n°%1 : ce numéro manque, le ticket a été supprimé.").arg(number)),
                 qPrintable(c.report()));
    }

    // A database whose history began before the chain: the chain starts at the next
    // ticket, the older tickets are counted apart, and the new one is checked.
    void anOlderHistoryStartsItsChainAtItsNextTicket() {
        // The whole scenario runs in a transaction that the final Undo throw abandons, so later
        // tests see the generated month unchanged.
        try {
            db().write([&] {
                // Counted before the chain is emptied. These numbered tickets must all be reported
                // as older than the chain.
                const int older =
                    one(QStringLiteral("select count(*) from HISTORIQUE where HI_NOTICKET > 0")).toInt();
                // With no link left, the existing history predates the chain.
                db().exec(QStringLiteral("delete from T_CHAIN"));
                // One order of two items at 2.5, paid 5.00 with method 1, then recorded as a
                // numbered ticket of total 5.
                qortest::writeOrder(db(), QStringLiteral("301231120000"), {{QStringLiteral("Café"), 2, 2.5}});
                Payments(db(), QStringLiteral("301231120000")).add(1, QStringLiteral("5.00"));
                TicketRequest r;
                r.order = QStringLiteral("301231120000");
                r.total = 5;
                // Recording gives the order its number and chains it.
                const RecordedTicket t = TicketRecorder(db()).record(r, QDateTime::currentDateTime());
                ChainCheck c = ChainCheck::run(db());
                QVERIFY2(c.ok(), qPrintable(c.report()));
                // Only the newly recorded ticket is verified; the older ones are counted apart.
                QCOMPARE(c.tickets, 1);
                QCOMPARE(c.olderTickets, older);
                // Two links exist after recording this single ticket into the emptied chain.
                QCOMPARE(c.links, 2);
                QVERIFY(c.report().contains(
                    QStringLiteral("Tickets antérieurs à la chaîne (non vérifiés) : %1").arg(older)));
                // The new ticket is covered; a number after it missing is still found.
                db().exec(QStringLiteral("update JNL set QTEARTICLE_JNL = 3 where NOSAISIE_JNL = ?"),
                          {r.order});
                // After the quantity of the new ticket's line is changed to 3, the check runs
                // again.
                c = ChainCheck::run(db());
                QVERIFY(!c.ok());
                // The first problem must name the newly recorded number, showing the new ticket is
                // covered by the chain.
                QVERIFY(c.problems.first().startsWith(QStringLiteral("Ticket n°%1").arg(t.number)));
                throw Undo{};
            });
        } catch (const Undo&) {
        }
    }

    // The digests stored in existing databases must still verify: the canonical text of a
    // ticket and a link's digest are pinned on fixed rows, the same on both engines
    // (shortest numbers, a missing value apart from an empty text, accented text, dates).
    void theDigestsKeepTheirDefinition() {
        // The same value serves as the order reference and as HI_TIMECTRL below.
        const QString ticket = QStringLiteral("991231235959");
        SalesChain::TicketData d;
        ChainCheck chained;
        try {
            db().write([&] {
                // The total is 0.1 + 0.2, which as a double is 0.30000000000000004. The expected
                // rows text shows it in that shortest round-trip form.
                db().exec(QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HEURE, IDCLIENT, "
                                         "COUVERTS, HI_NOTICKET, HI_SALLE, HI_TABLE, HI_TOTALTTC, RG, "
                                         "HI_TIMECTRL) values (?, ?, '23:59:59', 7, 3, 0, 2, 14, "
                                         "?, 10, '991231235959')"),
                          {ticket, QDate(2099, 12, 31), 0.1 + 0.2});
                const QString jnl = QStringLiteral(
                    "insert into JNL (NOSAISIE_JNL, DATEJNL_JNL, HEUREJNL_JNL, NOSALLE_JNL, NOTABLE_JNL, "
                    "NOMTABLE_JNL, DESARTICLE_JNL, QTEARTICLE_JNL, PRIXARTICLETTC_JNL, TOTALLIGNETTC_JNL, "
                    "JN_RG, JN_TOTALLIGNETTCRG, CODETVAARTICLE_JNL, JN_TAXRATE, JN_PRINTTICKET, JN_CTRL) "
                    "values (?, ?, '23:59:59', 2, 14, ?, ?, ?, ?, ?, 0, ?, 2, 5.5, ?, ?)");
                // A first line of quantity 2 at 7.425, totalling 14.85, with an accented
                // designation and a table name given as text.
                db().exec(jnl,
                          {ticket, QDate(2099, 12, 31), QStringLiteral("14"), QStringLiteral("Crème brûlée"),
                           2, 7.425, 14.85, 14.85, QStringLiteral("X"), QString()});
                // A second line with a tiny price of 1e-7 and a large negative total. It also has
                // a null QString table name and a null QVariant print flag, while the first line
                // passed a null QString control field.
                db().exec(jnl, {ticket, QDate(2099, 12, 31), QString(), QStringLiteral("~Offert"), -1, 1e-7,
                                -1234567.5, 0, QVariant(), QStringLiteral("c")});
                db().exec(QStringLiteral("insert into T_PAYMENT (PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE, "
                                         "PA_FLAG) values (?, 3, 14.85, '1')"),
                          {ticket});
                // Read before chaining, so the pinned values come from ticketData alone.
                d = SalesChain::ticketData(db(), ticket);
                // Chained, the check reads the same rows its own way and finds them intact.
                SalesChain::recordTicket(db(), ticket, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
                // The check's result is kept outside the transaction and asserted after the
                // rollback.
                chained = ChainCheck::run(db());
                throw Undo{};
            });
        } catch (const Undo&) {
        }
        QVERIFY2(chained.ok(), qPrintable(chained.report()));
        QVERIFY(d.found);
        QCOMPARE(d.number, 0);
        QCOMPARE(d.date, QStringLiteral("2099-12-31"));
        // Three fields follow the total: one H value, a J field with two comma-separated values
        // for the two journal lines, and one P value for the single payment.
        QCOMPARE(d.rows, QStringLiteral("T=0.30000000000000004;H=d6eea8e7;J=00466f27,fd079a45;P=4500334d"));
        // A 64-character hexadecimal digest of the ticket, fixed so stored links keep verifying.
        QCOMPARE(d.digest, QByteArray("0ba569aebdfb865495a3868bd90343a46df26f854bc1fa6fa0103aa89c218ef3"));
        // Fixed arguments pin the link digest formula on its own, independently of the database.
        QCOMPARE(SalesChain::linkDigest("ab", 12, QStringLiteral("T"), ticket, 0,
                                        QStringLiteral("2099-12-31"), QStringLiteral("991231235959"), d.rows,
                                        d.digest),
                 QByteArray("cc8e67ca368485622f6a84603aeeea0a2560a22ebd1439709675535d58895563"));
    }

    // The definitive Z report prints the digest of the link its closing wrote.
    void theDefinitiveZReportPrintsTheChainDigest() {
        // The digest of the picked day's closing link, which the generated month wrote when
        // closing that day.
        const QString digest = SalesChain::closingDigest(db(), date);
        // 64 characters, the length of the hexadecimal digests used throughout the chain.
        QCOMPARE(digest.size(), 64);
        // It must be the stored CH_LINK of the link referenced by closing 1 on that day.
        QCOMPARE(digest, one(QStringLiteral("select CH_LINK from T_CHAIN where CH_REF = ?"),
                             {SalesChain::closingRef(1, date)})
                             .toString());
        ZReport::Options o;
        o.definitive = true;
        o.chainDigest = digest;
        // Empty figures are enough here, since only the definitive flag and the digest affect the
        // printed chain section.
        const ZReport z = ZReport::build(DayFigures{}, o);
        const qsizetype at = z.text.indexOf(QStringLiteral("Empreinte de la chaîne des ventes :"));
        QVERIFY(at >= 0);
        // The text is indexed by line, and the digest is printed across the two lines after its
        // label.
        QCOMPARE(z.text.at(at + 1) + z.text.at(at + 2), digest);
        QVERIFY(z.html.contains(digest));
    }
};

QOR_DB_TEST_MAIN(TestChain)
#include "tst_chain.moc"
