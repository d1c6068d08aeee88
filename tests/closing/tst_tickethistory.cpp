// The ticket history's logic: a business day's tickets, split bills by parts and by
// amounts, the A4 invoice and the covers correction.
#include "support/OrderLines.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include "checkout/Checkout.h"
#include "checkout/Payments.h"
#include "checkout/SplitBill.h"
#include "checkout/TicketRecorder.h"
#include "closing/ChainCheck.h"
#include "closing/Invoice.h"
#include "closing/TicketHistory.h"
#include "core/Clock.h"
#include "printing/PdfConverter.h"
#include "printing/Rig.h"
#include "printing/TicketText.h"

#include <QApplication>

using namespace qor;

namespace {
// Every test runs at this fixed moment, because init sets the clock to it.
const QDateTime noon(QDate(2026, 12, 11), QTime(12, 0));
// Order keys written as two-digit year, month, day, hour, minute and second, matching noon and
// 13:00 of the fixed day.
const QString first = QStringLiteral("261211120000");
const QString second = QStringLiteral("261211130000");

// Writes a data file that the code under test reads, replacing any file already there.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestTicketHistory : public QObject {
    Q_OBJECT

    TillContext ctx;

    // Records an order on table 3 of room 1 for the customer, paid in cash unless a draft.
    void sell(const QString& order, const QList<qortest::Line>& lines, int idcli, const QDateTime& at,
              bool draft = false, int notable = 3) {
        // Writes the lines on room 1, at the given table, for the given customer id.
        qortest::writeOrderAt(*ctx.db, order, 1, notable, lines, idcli);
        // The total is the sum of quantity × price. For example, two coffees at 2.5 give 5.00,
        // paid as "5.00".
        double total = 0;
        for (const auto& l : lines)
            total += l.qty * l.price;
        // A draft gets no payment row, and payment method 1 is used for the rest.
        if (!draft) Payments(*ctx.db, order).add(1, QString::number(total, 'f', 2));
        TicketRequest r;
        r.order = order;
        r.total = total;
        r.draft = draft;
        r.nosalle = 1;
        r.notable = notable;
        r.nomtable = QString::number(notable);
        // Every ticket sold here records 2 covers. aClosedDayKeepsItsCovers relies on this value.
        r.couvert = 2;
        TicketRecorder(*ctx.db).record(r, at);
    }
    // The ticket of 30.00 for M. Durand: 20.00 at 10 % and 10.00 at 20 %.
    void sellThirty(const QString& order = first, int idcli = 2) {
        // After label, quantity and price, the last two fields are the VAT code and rate. The
        // sheets print them as "TVA 10% (2)" and "TVA 20% (3)". Customer 2 is the one printed as
        // M. DURAND Pierre.
        sell(order, {{QStringLiteral("Steak"), 1, 20, 2, 10}, {QStringLiteral("Vin"), 1, 10, 3, 20}}, idcli,
             noon);
    }

  private slots:
    void init() {
        Clock::set(noon);
        qortest::loadDemoContext(ctx);
        // The TXT printer writes sheets and receipts to files in the data folder, which the tests
        // read back with TicketText.
        ctx.imprimanteticket = QStringLiteral("TXT");
        ctx.clientok = true;
        ctx.idCliPassage = 1;
        ctx.impNoTicketOk = true;
        ctx.divisionFicheOk = true;
    }
    void cleanup() {
        // Lets pending PDF conversions finish before the next test starts, then releases the fixed
        // clock.
        PdfConverter::instance().waitForDone(rig::patienceMs);
        Clock::set({});
    }

    void aDayListsItsTicketsInRecordingOrder() {
        // This ticket is recorded before `first` but at a later time. The expected list puts
        // `first` ahead of it, so the day is ordered by ticket time.
        sell(second, {{QStringLiteral("Café"), 2, 2.5}}, 1, noon.addSecs(3600));
        sellThirty();
        sell(QStringLiteral("261211140000"), {{QStringLiteral("Thé"), 1, 3}}, 1, noon.addSecs(7200), true);
        // A ticket of a table removed from the plan since keeps the journal's table name.
        sell(QStringLiteral("261211150000"), {{QStringLiteral("Bière"), 1, 4}}, 1, noon.addSecs(10800), false,
             3);
        // The table is removed after its ticket was recorded. The day must still show table "3" in
        // room "Salle".
        ctx.db->exec(QStringLiteral("delete from T_TABLE where NOSALLE_SALLE = 1 and NOTABLE_SALLE = 3"));
        // A ticket of the next day, which must not appear in the list.
        sell(QStringLiteral("261212120000"), {{QStringLiteral("Café"), 1, 2.5}}, 1, noon.addDays(1));

        const HistoryDay day = TicketHistory::day(*ctx.db, noon.date());
        QStringList orders;
        for (const HistoryTicket& t : day.tickets)
            orders << t.order;
        QCOMPARE(orders, (QStringList{first, second, QStringLiteral("261211140000"),
                                      QStringLiteral("261211150000")}));
        QCOMPARE(day.tickets.at(2).number, 0); // the draft is listed
        // The draft's 3.00 is left out of the total: 30 + 5 + 4 = 39.
        QCOMPARE(day.total, 30 + 5.0 + 4);     // and counts in no total
        QCOMPARE(day.tickets.at(0).nom, QStringLiteral("DURAND"));
        // The time is shown as hhmm.
        QCOMPARE(day.tickets.at(0).heure, QStringLiteral("1200"));
        QCOMPARE(day.tickets.at(3).table, QStringLiteral("3"));
        QCOMPARE(day.tickets.at(3).room, QStringLiteral("Salle"));
        QCOMPARE(TicketHistory::lines(*ctx.db, first).size(), 2);
        QCOMPARE(TicketHistory::lines(*ctx.db, first).at(1).label, QStringLiteral("Vin"));
        QCOMPARE(TicketHistory::payments(*ctx.db, first).size(), 1);
        QCOMPARE(TicketHistory::payments(*ctx.db, first).at(0).value, 30.0);

        const HistoryDay empty = TicketHistory::day(*ctx.db, noon.date().addDays(-1));
        QVERIFY(empty.tickets.isEmpty());
        QCOMPARE(empty.total, 0.0);
    }

    // The day as the screen opens it: the lines and payments handed over are those of
    // the highlighted ticket, the one asked for when the day has it, else the last.
    void openingADayShowsTheHighlightedTicket_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("keep");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("shown");
        const QDate d = noon.date();
        // `current` is the index of the highlighted ticket in the day's list, and −1 when the day
        // has no ticket.
        QTest::newRow("nothing asked: the last") << d << QString() << 1 << second;
        QTest::newRow("a ticket of the day asked: that one") << d << first << 0 << first;
        QTest::newRow("a ticket of another day asked: the last")
            << d << QStringLiteral("261212120000") << 1 << second;
        QTest::newRow("a day without ticket: none") << d.addDays(-1) << first << -1 << QString();
    }
    void openingADayShowsTheHighlightedTicket() {
        QFETCH(QDate, day);
        QFETCH(QString, keep);
        QFETCH(int, current);
        QFETCH(QString, shown);
        sellThirty();
        sell(second, {{QStringLiteral("Café"), 2, 2.5}}, 1, noon.addSecs(3600));
        sell(QStringLiteral("261212120000"), {{QStringLiteral("Thé"), 1, 3}}, 1, noon.addDays(1));
        // `keep` names the ticket to highlight. The view returns its lines and payments.
        const HistoryView view = TicketHistory::open(*ctx.db, day, keep);
        QCOMPARE(view.current, current);
        QStringList labels;
        for (const HistoryLine& l : view.lines)
            labels << l.label;
        double paid = 0;
        for (const HistoryPayment& p : view.payments)
            paid += p.value;
        if (shown.isEmpty()) {
            QVERIFY(labels.isEmpty());
            QVERIFY(view.payments.isEmpty());
            return;
        }
        QCOMPARE(view.day.tickets.at(current).order, shown);
        const QStringList expected = shown == first
                                         ? QStringList{QStringLiteral("Steak"), QStringLiteral("Vin")}
                                         : QStringList{QStringLiteral("Café")};
        QCOMPARE(labels, expected);
        QCOMPARE(paid, shown == first ? 30.0 : 5.0);
    }

    // 30.00 divided by 3 on 2 sheets: two identical sheets of 10.00, each VAT amount
    // divided by 3, naming the ticket's own customer.
    void aSplitBillByPartsDividesTheAmountAndTheVat() {
        sellThirty();
        // A later ticket for customer 3. The sheet must still name the split ticket's own
        // customer, not the most recent one.
        sell(second, {{QStringLiteral("Café"), 1, 2.5}}, 3, noon.addSecs(60)); // another customer, later
        qortest::ScriptedKeypad keypad;
        // Answers for covers (2), the divisor (3) and the number of sheets (2).
        keypad.typed = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2")};
        const QList<QStringList> sheets = SplitBill::imprimefichediv(ctx, first, true, {});
        QCOMPARE(keypad.asked.size(), 3);
        QCOMPARE(keypad.asked.at(0).title, QStringLiteral(" Nombre de couverts ?"));
        QCOMPARE(keypad.asked.at(1).title, QStringLiteral(" Diviser le motant par ?"));
        QCOMPARE(keypad.asked.at(2).title, QStringLiteral(" Nombre de Fiche ?"));
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0), sheets.at(1));
        // 30.00 / 3 = 10.00. The 10 % VAT in 20.00 is 1.818…, divided by 3 gives 0.61. The 20 %
        // VAT in 10.00 is 1.667…, divided by 3 gives 0.56.
        const QStringList expected = {
            QStringLiteral("Le Petit Zinc"),
            QStringLiteral("12, rue des Halles"),
            QStringLiteral("69001 Lyon"),
            QStringLiteral("Tél. 04 78 00 00 00"),
            QStringLiteral("M. DURAND Pierre"),
            QStringLiteral("Le 11/12/26 - 12:00"),
            QStringLiteral("Fiche 1"),
            QStringLiteral("Salle - 3"),
            QStringLiteral(" "),
            QString(40, u'_'),
            QStringLiteral(" "),
            QStringLiteral("2 couverts                    10.00€"),
            QString(40, u'_'),
            QStringLiteral(" "),
            QStringLiteral(" "),
            QStringLiteral("Net à payer TTC : 10.00€&b"),
            QStringLiteral(" "),
            QStringLiteral("Dont TVA 10% (2) :     0.61€"),
            QStringLiteral("Dont TVA 20% (3) :     0.56€"),
            QStringLiteral(" "),
            QStringLiteral("Ce document est un duplicata."),
            QStringLiteral("Merci de votre visite !"),
            QStringLiteral("À bientôt"),
        };
        QCOMPARE(sheets.at(0), expected);
        // The sheet file is the last sheet printed.
        QVERIFY(TicketText::read(ctx.dataFile(QStringLiteral("impression_fiche.txt")))
                    .contains(QStringLiteral("M. DURAND Pierre")));
    }

    void splitBillByPartsAnswers_data() {
        // Keypad answers in order. std::nullopt stands for the keypad being closed.
        QTest::addColumn<QList<std::optional<QString>>>("typed");
        QTest::addColumn<bool>("divide"); // DIVISIONFICHE
        QTest::addColumn<QStringList>("amounts");
        QTest::newRow("a divisor of 0 counts as 1")
            << QList<std::optional<QString>>{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}
            << true << QStringList{"30.00"};
        QTest::newRow("0 sheets prints nothing")
            << QList<std::optional<QString>>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")}
            << true << QStringList{};
        // Without dividing, only covers and sheet count are asked. Each of the 2 sheets shows the
        // full 30.00.
        QTest::newRow("without dividing, no divisor is asked")
            << QList<std::optional<QString>>{QStringLiteral("4"), QStringLiteral("2")} << false
            << QStringList{"30.00", "30.00"};
        QTest::newRow("a closed keypad prints nothing")
            << QList<std::optional<QString>>{QStringLiteral("4"), std::nullopt} << true << QStringList{};
    }
    void splitBillByPartsAnswers() {
        QFETCH(QList<std::optional<QString>>, typed);
        QFETCH(bool, divide);
        QFETCH(QStringList, amounts);
        sellThirty();
        ctx.divisionFicheOk = divide;
        qortest::ScriptedKeypad keypad;
        keypad.typed = typed;
        QStringList got;
        for (const QStringList& sheet : SplitBill::imprimefichediv(ctx, first, false, {}))
            got << sheet.filter(QStringLiteral("Net à payer")).value(0).mid(18, 5);
        QCOMPARE(got, amounts);
        // Every scripted answer must be used, so the questions asked match the row's answers
        // exactly.
        QVERIFY(keypad.typed.isEmpty());
    }

    // 30.00 by amounts: 10, then 25 (above the 20.00 left) ends it: one sheet.
    void aSplitBillByAmountsStopsAboveWhatIsLeft() {
        sellThirty();
        qortest::ScriptedKeypad keypad;
        // Amount 10 with 3 covers, then 25. Because 25 is above the 20.00 left, the split ends
        // after one sheet.
        keypad.typed = {QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("25")};
        const QList<QStringList> sheets = SplitBill::imprimefichemontant(ctx, first, false, {});
        QCOMPARE(sheets.size(), 1);
        // The first amount question is preset to the whole total, and the next one to what is
        // left.
        QCOMPARE(keypad.asked.at(0).preset, QStringLiteral("30.00"));
        QCOMPARE(keypad.asked.at(2).preset, QStringLiteral("20.00"));
        QVERIFY(sheets.at(0).contains(QStringLiteral("3 couverts                    10.00€")));
        // The VAT is split in proportion: 10.00 of 30.00 is a third, giving the same 0.61 and 0.56
        // as dividing by 3.
        QVERIFY(sheets.at(0).contains(QStringLiteral("Dont TVA 10% (2) :     0.61€")));
        QVERIFY(sheets.at(0).contains(QStringLiteral("Dont TVA 20% (3) :     0.56€")));
        QVERIFY(!sheets.at(0).contains(QStringLiteral("Ce document est un duplicata.")));
        // Covering the rest exactly ends without another question.
        keypad.asked.clear();
        // 20.00 with 1 cover, then 10.00 with 1 cover. Nothing is left, so no fifth question is
        // asked and two sheets are printed.
        keypad.typed = {QStringLiteral("20"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1")};
        QCOMPARE(SplitBill::imprimefichemontant(ctx, first, false, {}).size(), 2);
        QCOMPARE(keypad.asked.size(), 4);
    }

    // Recording offers the split bills too: the sheet is printed, the receipt only written.
    void aSplitBillIsOfferedWhenTheTicketIsRecorded() {
        // With choixticket on, the scripted choose step returns 2, which here leads to the split
        // questions.
        ctx.choixticket = true;
        ctx.encaissedirect = 0;
        ctx.tiroir = QStringLiteral("TXT");
        qortest::writeOrder(*ctx.db, first, {{QStringLiteral("Steak"), 1, 20, 2, 10}}, 2);
        Payments(*ctx.db, first).add(1, QStringLiteral("20.00"));
        CheckoutRequest request;
        request.order.nosaisie = first;
        request.order.nosalle = 1;
        request.order.notable = 3;
        request.total = 20;
        request.impnum = 1;
        CheckoutSteps steps;
        steps.choose = [] { return 2; };
        qortest::ScriptedKeypad keypad;
        // 4 covers, divided by 2, on 1 sheet: 20.00 / 2 = 10.00.
        keypad.typed = {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1")};
        const CheckoutResult r = validerenregistrement(ctx, request, steps);
        QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.join(u'|')));
        QVERIFY(keypad.typed.isEmpty());
        const QStringList sheet = TicketText::read(ctx.dataFile(QStringLiteral("impression_fiche.txt")));
        QVERIFY(sheet.contains(QStringLiteral("4 couverts                    10.00€")));
        QVERIFY(sheet.contains(QStringLiteral("M. DURAND Pierre")));
        QVERIFY(!sheet.contains(QStringLiteral("Ce document est un duplicata.")));
        // The receipt file still holds the whole 20.00 ticket.
        QVERIFY(TicketText::read(ctx.dataFile(QStringLiteral("impression_ticket.txt")))
                    .contains(QStringLiteral("Net à payer TTC : 20.00€&b")));
    }

    void theNameCountedComesFromTheLabelFile_data() {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("chosen");  // what the touch list answers
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("warned");
        QTest::newRow("no file: the built-in name, with a warning") << QByteArray() << ""
                                                                    << "couverts" << true;
        // A file of blank lines behaves like no file: the built-in name is used, with the warning.
        QTest::newRow("an empty file: the same") << QByteArray("\r\n\r\n") << ""
                                                 << "couverts" << true;
        // A single line is used directly. The "x" the list would answer is never asked for.
        QTest::newRow("one line fixes the name without a question") << QByteArray("repas\r\n") << "x"
                                                                    << "repas" << false;
        QTest::newRow("several lines: the one chosen") << QByteArray("repas\r\nconvives\r\n") << "convives"
                                                       << "convives" << false;
        // An empty answer from the list falls back to the first line.
        QTest::newRow("several lines, list closed: the first") << QByteArray("repas\r\nconvives\r\n") << ""
                                                               << "repas" << false;
    }
    void theNameCountedComesFromTheLabelFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(bool, warned);
        sellThirty();
        // A null QByteArray means no file is written. QByteArray("\r\n\r\n") is not null and so
        // writes one.
        if (!file.isNull()) writeFile(ctx.dataFile(QStringLiteral("libelleFiche.txt")), file);
        qortest::ScriptedPrompt prompt;
        qortest::ScriptedKeypad keypad;
        // 2 covers, divisor 1, 1 sheet, so the sheet shows the whole 30.00.
        keypad.typed = {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")};
        QStringList offered;
        const auto sheets = SplitBill::imprimefichediv(ctx, first, false, [&](const QStringList& names) {
            offered = names;
            return chosen;
        });
        QCOMPARE(sheets.size(), 1);
        QVERIFY(
            sheets.at(0).contains(QStringLiteral("2 ") + name.leftJustified(28) + QStringLiteral("30.00€")));
        QCOMPARE(prompt.shown.size(), warned ? 1 : 0);
        // The list is offered only when the file has more than one line.
        QCOMPARE(offered.size() > 1, file.count('\n') > 1 && !warned);
    }

    // Every inserted text is escaped and the page declares its encoding, so names and
    // designations with markup characters and letters outside ASCII reach the PDF whole.
    void theInvoiceShowsEveryTextAsWritten() {
        // A designation mixing markup characters with letters outside ASCII.
        const QString label = QStringLiteral("Bœuf <enfant> & « Cie »");
        ctx.db->exec(QStringLiteral("update CLIENTS set NOM = ?, PRENOM = ? where IDTXT = 2"),
                     {QStringLiteral("Dupont <SARL>"), QStringLiteral("Zoé & fils")});
        sell(first, {{label, 1, 12, 3, 20}, {QStringLiteral("Café"), 2, 2.5, 2, 10}}, 2, noon);
        // A model without an encoding declaration, as an older installation may have.
        writeFile(
            ctx.dataFile(QStringLiteral("qor-a4.html")),
            "<html><head><title>F</title></head><body>\n<p>[RSCLIENT] [NOFACTURE] [DATEFACTURE] [TABLE]</p>\n"
            "<!-- CORPS DE LA FACTURE -->\n<p>NET [NET] HT [TOTALHT] [TXTVA1] [TVA1] [TXTVA2] [TVA2] "
            "[TXTVA3]</p>"
            "[BROUILLON]</body></html>\n");
        const Invoice::Made made = Invoice::make(ctx, first);
        QVERIFY(made.notice.isEmpty());
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        QVERIFY2(QFile::exists(made.pdf), qPrintable(made.pdf));
        const QString text = rig::pdfText(made.pdf);
        // 12.00 at 20 % plus 5.00 at 10 % gives NET 17.00. HT is 10.00 + 4.545… = 14.55, with VAT
        // 2.00 and 0.45.
        for (const QString& expected :
             {label, QStringLiteral("Dupont <SARL> Zoé & fils"), QStringLiteral("11/12/2026"),
              QStringLiteral("Salle - 3"), QStringLiteral("NET 17.00 HT 14.55"),
              QStringLiteral("Tva 10% 0.45"), QStringLiteral("Tva 20% 2.00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" ∉ ") + text));
        // With only two rates, the third rate's marker must be replaced, not left in place. Since
        // the ticket is not a draft, no draft notice may appear.
        QVERIFY2(!text.contains(u"[TXTVA3]") && !text.contains(u"brouillon"), qPrintable(text));
        // The filled page is written as A4.html in the data folder before conversion. Reading it
        // back shows the charset and the escaping.
        QFile a4(ctx.dataFile(QStringLiteral("A4.html")));
        QVERIFY(a4.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(a4.readAll());
        QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(page.contains(QStringLiteral("Bœuf &lt;enfant&gt; &amp; « Cie »")));
    }

    // Past the 29th journal line the body leaves seven empty rows, once.
    void aLongTicketLeavesRoomForThePageBreakOnce() {
        QList<qortest::Line> lines;
        for (int i = 1; i <= 40; ++i)
            lines.append({QStringLiteral("Article %1").arg(i), 1, 1});
        // 40 lines of 1.00 on one ticket.
        sell(first, lines, 1, noon);
        const QString page = Invoice::page(*ctx.db, Invoice::builtInModel(), first);
        // The spacer row must appear exactly seven times.
        QCOMPARE(page.count(QStringLiteral("<td style=\"width:9cm\">&nbsp;</td>")), 7);
        const qsizetype gap = page.indexOf(QStringLiteral("&nbsp;"));
        // The spacer rows sit between Article 29 and Article 30.
        QVERIFY(page.lastIndexOf(QStringLiteral("Article 29<"), gap) > 0);
        QVERIFY(page.indexOf(QStringLiteral("Article 30<"), gap) > gap);
        // 40 lines: the counter went up to 30, jumped to 35, then 11 more.
        QVERIFY(page.contains(QStringLiteral("top:42.20cm"))); // counter 46: 46 x 0.7 + 10
    }

    void invoiceModelProblems() {
        // A draft ticket, so the shipped model's PDF carries the draft notice.
        sell(first, {{QStringLiteral("Café"), 1, 2.5}}, 1, noon, true); // a draft
        // No model: the shipped one is put in the data folder, and said.
        Invoice::Made made = Invoice::make(ctx, first);
        QVERIFY2(made.notice.contains(u"modèle fourni"), qPrintable(made.notice));
        QVERIFY(QFile::exists(ctx.dataFile(QStringLiteral("qor-a4.html"))));
        QVERIFY(PdfConverter::instance().waitForDone(rig::patienceMs));
        QVERIFY(rig::pdfText(made.pdf).contains(u"Ce document est un brouillon"));
        // A model without its marker line is refused, and no invoice is made.
        writeFile(ctx.dataFile(QStringLiteral("qor-a4.html")), "<html><body>[NET]</body></html>");
        // Counts the invoice folder's entries so the test can show the refused model adds none.
        const int before = QDir(ctx.dataFile(QStringLiteral("FACTURES"))).count();
        try {
            Invoice::make(ctx, first);
            // Reached only if make returns instead of throwing UserError.
            QFAIL("an invoice was made without the marker line");
        } catch (const UserError& e) {
            // The error text must name the missing marker.
            QVERIFY2(e.text().contains(Invoice::marker), qPrintable(e.text()));
        }
        QCOMPARE(QDir(ctx.dataFile(QStringLiteral("FACTURES"))).count(), before);
    }

    void coversAreWrittenAsTheKeypadGivesThem_data() {
        QTest::addColumn<double>("typed");
        QTest::addColumn<int>("written");
        // The typed value is truncated to its whole part and 0 becomes 1. For example, 4.7 gives
        // 4, and 300 gives 300 mod 256 = 44.
        QTest::newRow("0 counts as 1") << 0.0 << 1;
        QTest::newRow("the whole part") << 4.7 << 4;
        QTest::newRow("modulo 256") << 300.0 << 44;
    }
    void coversAreWrittenAsTheKeypadGivesThem() {
        QFETCH(double, typed);
        QFETCH(int, written);
        sellThirty();
        // setCovers returns the value it wrote, which the stored ticket must then show.
        QCOMPARE(TicketHistory::setCovers(*ctx.db, first, typed), written);
        QCOMPARE(TicketHistory::ticket(*ctx.db, first).covers, written);
        // The covers are part of the ticket's record: the change is chained, not tampering.
        const ChainCheck check = ChainCheck::run(*ctx.db);
        QVERIFY2(check.ok(), qPrintable(check.problems.join(u'\n')));
    }

    void aClosedDayKeepsItsCovers() {
        sellThirty();
        // A daily closing row for the ticket's date makes the day closed.
        ctx.db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_NOC, CD_DATE) values (1, ?)"),
                     {noon.date()});
        // setCovers must throw UserError on a closed day, and the ticket keeps the 2 covers sell
        // recorded.
        QVERIFY_THROWS_EXCEPTION(UserError, TicketHistory::setCovers(*ctx.db, first, 5));
        QCOMPARE(TicketHistory::ticket(*ctx.db, first).covers, 2);
    }
};

// Generates the test's main function over the test database.
QOR_DB_TEST_MAIN(TestTicketHistory)
#include "tst_tickethistory.moc"
