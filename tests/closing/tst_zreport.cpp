/*
 * Checks the end-of-day figures, the report text and HTML, the closing rows and the closed-day
 * rules on a day built in init, where every amount can be worked out from fillDay. sell writes an
 * order and its payments inside one database write. It then records the ticket through
 * TicketRecorder with the day ending at 04:00, so times before 04:00 belong to the previous day.
 * DayFigures::read gathers a day's figures, and ZReport::build turns them into text and HTML.
 * DayClosing::close stores them once, together with its month closings. Some tests replace the
 * database with one from newDatabase(false) and insert HISTORIQUE rows directly, to compare
 * carried-on totals with full sums.
 */
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "closing/CashMovements.h"
#include "closing/ClosedDays.h"
#include "closing/DayClosing.h"
#include "closing/RunningTotals.h"
#include "closing/ZReport.h"
#include "core/Digest.h"
#include "core/Money.h"

using namespace qor;
using qortest::Line;

// The figures, the closing rows and the closed-day rules of the end of day, on a
// small day whose every figure is worked out by hand.
class TestZReport : public QObject {
    Q_OBJECT

    std::unique_ptr<Database> m_db;
    // The closed day of most tests; at() builds times relative to it.
    const QDate day{2026, 3, 14};

    // Records an order of lines paid as given (method, amount) at the time given.
    RecordedTicket sell(const QString& order, const QList<Line>& lines,
                        const QList<std::pair<int, QString>>& paid, const QDateTime& at, bool draft = false,
                        int idcli = 1, int covers = 2) {
        // The order and all its payments are written in one write block before the ticket is
        // recorded.
        m_db->write([&] {
            qortest::writeOrder(*m_db, order, lines, idcli);
            for (const auto& [method, amount] : paid)
                Payments(*m_db, order).add(method, amount);
        });
        TicketRequest r;
        r.order = order;
        // Hidden lines add nothing; every other line adds qty × price raised by rg percent, and
        // the sum is the total passed to TicketRecorder.
        for (const Line& l : lines)
            if (!l.hidden) r.total += l.qty * l.price * (100 + l.rg) / 100;
        r.draft = draft;
        r.idcli = idcli;
        r.couvert = covers;
        r.nosalle = 1;
        r.notable = 3;
        r.heurefinjour = QStringLiteral("04:00:00");
        return TicketRecorder(*m_db).record(r, at);
    }
    QDateTime at(int h, int m = 0, int plusDays = 0) const {
        return QDateTime(day.addDays(plusDays), QTime(h, m));
    }

    // The hand-made day: 2 numbered tickets, a draft, a cash payment the day before,
    // 50.00 put in and 20.00 taken out.
    void fillDay() {
        // The day before: 4 × 2.50 = 10.00 paid with method 1, the drawer's only cash before the
        // day.
        sell(QStringLiteral("260313120000"), {{QStringLiteral("Café"), 4, 2.5}},
             {{1, QStringLiteral("10.00")}}, at(12, 0, -1));
        // 5.00 at 10 % and 7.00 at 20 %, 12.00 paid with method 1, 3 covers.
        sell(QStringLiteral("260314120000"),
             {{QStringLiteral("Café"), 2, 2.5, 2, 10}, {QStringLiteral("Tarte"), 1, 7, 3, 20}},
             {{1, QStringLiteral("12.00")}}, at(12), false, 1, 3);
        // 30.00 less an offered menu of 15.00 at 10 %, a hidden wine line, and 6.50 of wine at 20
        // %: 21.50 in all. It is paid 20.00 with method 2 and 1.50 with method 1, with no covers.
        sell(QStringLiteral("260314130000"),
             {{QStringLiteral("Menu"), 2, 15, 2, 10},
              {QStringLiteral("¤Menu"), -1, 15, 2, 10},
              {QStringLiteral("~Vin"), 1, 6, 3, 20, 1, 0, true},
              {QStringLiteral("Vin"), 1, 6.5, 3, 20}},
             {{2, QStringLiteral("20.00")}, {1, QStringLiteral("1.50")}}, at(13), false, 1, 0);
        // A draft with no payment: listed among the tickets but kept out of turnover.
        sell(QStringLiteral("260314140000"), {{QStringLiteral("Eau"), 1, 3}}, {}, at(14), true);
        CashMovements cash(*m_db);
        // 50.00 put in at 09:00 and 20.00 taken out at 18:00, both within the day.
        cash.add(QStringLiteral("50.00"), QStringLiteral("Fond"), at(9), QStringLiteral("04:00:00"));
        cash.add(QStringLiteral("-20.00"), QStringLiteral("Banque"), at(18), QStringLiteral("04:00:00"));
    }

  private slots:
    void init() {
        m_db = qortest::newDatabase(true);
        fillDay();
    }
    void cleanup() { m_db.reset(); }

    void figuresOfAHandMadeDay() {
        const DayFigures f = DayFigures::read(*m_db, day);
        QCOMPARE(f.ticketCount, 3); // the draft counts for the list, not for turnover
        // 10 %: 5 + 30 - 15 = 20.00 → HT 18.18; 20 %: 7 + 6.5 = 13.50 → HT 11.25.
        QCOMPARE(f.vat.size(), 2);
        QCOMPARE(f.vat.at(0).rate, 10.0);
        QCOMPARE(f.vat.at(0).ttc, 20.0);
        QCOMPARE(f.vat.at(0).ht, 18.18);
        // TVA is TTC less HT: 20.00 − 18.18 = 1.82.
        QCOMPARE(f.vat.at(0).tva(), 1.82);
        QCOMPARE(f.vat.at(1).ht, 11.25);
        // TTC 20.00 + 13.50 = 33.50; HT 18.18 + 11.25 = 29.43.
        QCOMPARE(f.ttc, 33.5);
        QCOMPARE(f.ht, 29.43);
        QCOMPARE(f.turnover, 33.5);
        // The card total is the single 20.00 payment; the other method has two payments, 12.00 +
        // 1.50 = 13.50.
        QCOMPARE(f.payments.size(), 2);
        QCOMPARE(f.payments.at(0).name, QStringLiteral("Carte bancaire"));
        QCOMPARE(f.payments.at(0).amount, 20.0);
        QCOMPARE(f.payments.at(1).count, 2);
        QCOMPARE(f.payments.at(1).amount, 13.5);
        QCOMPARE(f.cashBefore, 10.0);
        QCOMPARE(f.cashTakings, 13.5);
        QCOMPARE(f.cashIn, 50.0);
        QCOMPARE(f.cashOut, -20.0);
        // 10.00 before + 13.50 taken + 50.00 in − 20.00 out = 53.50.
        QCOMPARE(f.cashBalance(), 53.5);
        QCOMPARE(f.offered.size(), 1);
        QCOMPARE(f.offered.at(0).quantity, -1.0);
        QCOMPARE(f.offered.at(0).amount, -15.0);
        QCOMPARE(f.families.size(), 2); // one family, two rates
        QCOMPARE(f.covers, 3);          // the ticket without covers counts 0
        // 33.50 of turnover over 3 covers is 11.1666…, rounded to 11.17.
        QCOMPARE(f.averageCover(), 11.17);
        QCOMPARE(f.tickets.size(), 3);
        QCOMPARE(f.tickets.at(0).number, 0);
        QCOMPARE(f.tickets.at(1).hour, QStringLiteral("1200"));
    }

    void reportTextCarriesTheSections() {
        ZReport::Options o;
        o.company = QStringLiteral("Le Petit Zinc");
        o.covers = true;
        o.printedAt = at(23, 5);
        const ZReport z = ZReport::build(DayFigures::read(*m_db, day), o);
        // text is a list of lines, and contains matches a whole entry, so each expected string
        // must be an entire line of the report.
        for (const char* line :
             {"BROUILLARD DE CLOTURE", "RAPPORT DE FIN DE JOURNEE DU 14/03/2026", "DU 14-03-2026",
              "CA JOUR TTC : 33.50&b", "CA JOUR HT  : 29.43&b", "10% TTC : 20.00 HT : 18.18 TVA : 1.82",
              "REGLEMENTS&b", "Carte bancaire : 1 X 20.00", "Solde de caisse précédent : 10.00",
              "Apports en espèces :50.00", "Retraits en espèces : -20.00",
              "Solde de caisse théorique : 53.50", "¤Menu : -1 X -15.00",
              "Nb couverts : 3 Couvert moyen : 11.17", "Imprimé le 14 mars 2026 à 23:05"})
            QVERIFY2(z.text.contains(QString::fromUtf8(line)), line);
        // definitive adds the Z heading, which the draft text above does not need to carry.
        o.definitive = true;
        QVERIFY(ZReport::build(DayFigures::read(*m_db, day), o)
                    .text.contains("DOCUMENT DE CLOTURE DEFINITIF (Z)"));
        o.covers = false;
        // Joined into one string so that even a line only containing the label would be caught.
        QVERIFY(!ZReport::build(DayFigures::read(*m_db, day), o).text.join(u'\n').contains("Nb couverts"));
    }

    // A day whose tickets have no covers: the average is 0.00, not a division by zero.
    void aDayWithoutCovers() {
        const QDate next = day.addDays(1);
        // A 5.00 sale on the next day with covers set to 0.
        sell(QStringLiteral("260315120000"), {{QStringLiteral("Café"), 2, 2.5}},
             {{1, QStringLiteral("5.00")}}, at(12, 0, 1), false, 1, 0);
        const DayFigures f = DayFigures::read(*m_db, next);
        QCOMPARE(f.covers, 0);
        QCOMPARE(f.averageCover(), 0.0);
        ZReport::Options o;
        o.covers = true;
        QVERIFY(ZReport::build(f, o).text.contains(QStringLiteral("Nb couverts : 0 Couvert moyen : 0.00")));
    }

    void htmlEscapesNamesAndDeclaresItsEncoding() {
        // Client 1 is the client every sell() uses, and the Tarte line is renamed in the journal,
        // so both a client name and an article name carry markup characters.
        m_db->exec(QStringLiteral("update CLIENTS set NOM = ? where IDTXT = 1"),
                   {QStringLiteral("<b>Dupont & \"fils\"")});
        m_db->exec(QStringLiteral("update JNL set DESARTICLE_JNL = ? where DESARTICLE_JNL = 'Tarte'"),
                   {QStringLiteral("Tarte <script>")});
        ZReport::Options o;
        o.company = QStringLiteral("Chez <Léa>");
        o.printedAt = at(23);
        const QString html = ZReport::build(DayFigures::read(*m_db, day), o).html;
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;Dupont &amp; &quot;fils&quot;")));
        QVERIFY(html.contains(QStringLiteral("Tarte &lt;script&gt;")));
        QVERIFY(html.contains(QStringLiteral("Chez &lt;Léa&gt;")));
        // No raw script tag is left anywhere in the page.
        QVERIFY(!html.contains(QStringLiteral("<script>")));
    }

    void closingStoresWhatItsReportShows() {
        DayClosing closing(*m_db);
        const ClosingOutcome o = closing.close(day, 2, at(23, 30));
        QVERIFY(o.recorded);
        QCOMPARE(o.figures.ttc, 33.5);
        // Running totals: the day before (10.00) and this day.
        QCOMPARE(o.totals.year, 43.5);
        QCOMPARE(o.totals.all, 43.5);
        const DayClosing::Stored s = closing.stored(day);
        // The stamp is the closing time as yyMMddhhmmss: 2026-03-14 23:30:00 gives 260314233000.
        QCOMPARE(s.stamp, QStringLiteral("260314233000"));
        QCOMPARE(s.year, 43.5);
        // The control is computed over the stamp followed by the year and all totals at two
        // decimals: 260314233000, 43.50, 43.50.
        QCOMPARE(s.ctrl, calculctrl(QStringLiteral("26031423300043.5043.50")));
        // February has no ticket, so no monthly closing.
        QVERIFY(o.months.isEmpty());
        // Closing again records nothing and gives the stored figures.
        const ClosingOutcome again = closing.close(day, 1, at(23, 45));
        QVERIFY(!again.recorded);
        // The stamp of the first closing, not one for 23:45.
        QCOMPARE(again.stamp, s.stamp);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from T_CLOSE_DATA")).toInt(), 1);
        // The unique index refuses a second daily row even from a program that does not check.
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            m_db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_DATE, CD_NOC) values (?, 1)"), {day}));
    }

    void emptyDayIsRefused() {
        // Five days on there is no ticket at all.
        QVERIFY_THROWS_EXCEPTION(UserError, DayClosing(*m_db).close(day.addDays(5), 1, at(23, 0, 5)));
        try {
            // Called again to read the refusal's text.
            DayClosing(*m_db).close(day.addDays(5), 1, at(23, 0, 5));
        } catch (const UserError& e) {
            QCOMPARE(e.text(), QStringLiteral("Vous ne pouvez pas cloturer\r\rune journée vide."));
        }
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from T_CLOSE_DATA")).toInt(), 0);
    }

    void aDayOfDraftsOnlyClosesWithNoTurnover() {
        const QDate d = day.addDays(2);
        sell(QStringLiteral("260316120000"), {{QStringLiteral("Eau"), 1, 3}}, {}, at(12, 0, 2), true);
        // A day with only a draft has a ticket, so it closes, with zero turnover and no payments.
        // The all-time total stays 10.00 + 33.50.
        const ClosingOutcome o = DayClosing(*m_db).close(d, 1, at(23, 0, 2));
        QVERIFY(o.recorded);
        QCOMPARE(o.figures.ttc, 0.0);
        QVERIFY(o.figures.payments.isEmpty());
        QCOMPARE(o.totals.all, 43.5);
    }

    // A ticket recorded after its business day was closed takes the next one, and the
    // closed day's report stays what it was.
    void aClosedDayTakesNoMoreTickets() {
        ZReport::Options opt;
        opt.definitive = true;
        opt.printedAt = at(23, 59);
        // Closed at 23:30; the definitive text is kept so it can be compared after the late
        // ticket.
        DayClosing(*m_db).close(day, 1, at(23, 30));
        const QStringList before = ZReport::build(DayFigures::read(*m_db, day), opt).text;
        // 01:30 with the day ending at 04:00 belongs to the 14th, which is closed.
        const RecordedTicket late = sell(QStringLiteral("260315013000"), {{QStringLiteral("Café"), 1, 2.5}},
                                         {{1, QStringLiteral("2.50")}}, at(1, 30, 1));
        // The ticket takes the 15th in the history and the journal alike.
        QCOMPARE(late.date, day.addDays(1));
        QCOMPARE(m_db->scalar(QStringLiteral("select DATEHISTO from HISTORIQUE where HI_NOSAISIE = ?"),
                              {late.order})
                     .toDate(),
                 day.addDays(1));
        QCOMPARE(m_db->scalar(QStringLiteral(
                                  "select count(*) from JNL where NOSAISIE_JNL = ? and DATEJNL_JNL = ?"),
                              {late.order, day.addDays(1)})
                     .toInt(),
                 1);
        // The 14th's definitive report is line for line what it was before.
        QCOMPARE(ZReport::build(DayFigures::read(*m_db, day), opt).text, before);
        // A ticket of an open day keeps the business-day rule.
        const RecordedTicket open = sell(QStringLiteral("260316013000"), {{QStringLiteral("Café"), 1, 2.5}},
                                         {{1, QStringLiteral("2.50")}}, at(1, 30, 2));
        QCOMPARE(open.date, day.addDays(1));
        // 01:30 on the 16th belongs to the 15th, which is open, so the ticket is dated the 15th
        // with hour 23:59:59.
        QCOMPARE(open.hour, QStringLiteral("23:59:59"));
    }

    void writesIntoAClosedDayAreRefused() {
        DayClosing(*m_db).close(day, 1, at(23, 30));
        const int rows = m_db->scalar(QStringLiteral("select count(*) from T_CASH")).toInt();
        // 00:45 on the 15th belongs to the 14th: closed.
        QVERIFY_THROWS_EXCEPTION(UserError,
                                 CashMovements(*m_db).add(QStringLiteral("-5.00"), QStringLiteral("Pain"),
                                                          at(0, 45, 1), QStringLiteral("04:00:00")));
        // The refused movement left no row in T_CASH.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from T_CASH")).toInt(), rows);
        try {
            // ensureOpen runs inside a write, and the action text it is given is placed into the
            // refusal message.
            m_db->write([&] { ClosedDays::ensureOpen(*m_db, day, QStringLiteral("corriger ce ticket")); });
            QFAIL("refus attendu");
        } catch (const UserError& e) {
            QVERIFY(e.text().startsWith(
                QStringLiteral("La journée du 14/03/2026 est clôturée : impossible de corriger "
                               "ce ticket.")));
        }
        // The 15th is open, so no exception is thrown.
        m_db->write(
            [&] { ClosedDays::ensureOpen(*m_db, day.addDays(1), QStringLiteral("corriger ce ticket")); });
    }

    void cashMovement_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("label");
        // When a refusal is given, add must throw exactly that message and store nothing; the
        // stored column then goes unused.
        QTest::addColumn<QString>("refusal"); // empty: recorded
        QTest::addColumn<double>("stored");
        QTest::newRow("cash taken out") << "-20"
                                        << "Banque"
                                        << "" << -20.0;
        // 7.425 must be stored as 7.43.
        QTest::newRow("cash put in, rounded to the cent") << "7.425"
                                                          << "Fond"
                                                          << "" << 7.43;
        QTest::newRow("an apostrophe is kept") << "5.00"
                                               << "Pain d'hier"
                                               << "" << 5.0;
        // 20 characters are accepted; 300 are refused with the 20-character message.
        QTest::newRow("20 characters") << "1.00" << QString(20, u'x') << "" << 1.0;
        QTest::newRow("keypad never validated") << ""
                                                << "Fond"
                                                << "Vous devez saisir un montant" << 0.0;
        QTest::newRow("not a number") << "12a"
                                      << "Fond"
                                      << "Le montant « 12a » n'est pas un montant valide." << 0.0;
        QTest::newRow("no label") << "5.00"
                                  << "  "
                                  << "Vous devez saisir un libellé" << 0.0;
        QTest::newRow("300 characters")
            << "5.00" << QString(300, u'x') << "Le libellé ne peut dépasser 20 caractères." << 0.0;
    }
    void cashMovement() {
        QFETCH(QString, amount);
        QFETCH(QString, label);
        QFETCH(QString, refusal);
        QFETCH(double, stored);
        const QDate d = day.addDays(3);
        CashMovements cash(*m_db);
        try {
            // at(0, 45, 4) is on the 18th, and list(d) on the 17th is where the movement must be
            // found.
            const CashMovement m = cash.add(amount, label, at(0, 45, 4), QStringLiteral("04:00:00"));
            QVERIFY2(refusal.isEmpty(), "refus attendu");
            QCOMPARE(m.date, d); // 00:45 belongs to the day before
            QCOMPARE(m.value, stored);
            const QList<CashMovement> list = cash.list(d);
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.at(0).label, label);
            QCOMPARE(list.at(0).value, stored);
        } catch (const UserError& e) {
            QCOMPARE(e.text(), refusal);
            // A refusal must leave the 17th without any movement.
            QVERIFY(cash.list(d).isEmpty());
        }
    }

    void monthsToClose_data() {
        QTest::addColumn<QList<QDate>>("sales");        // a numbered ticket on each
        QTest::addColumn<QList<QDate>>("closedMonths"); // monthly rows already there (CD_DATE)
        QTest::addColumn<QDate>("closing");
        QTest::addColumn<QList<QDate>>("expected");
        const auto d = [](int y, int m, int dd) { return QDate(y, m, dd); };
        // Monthly rows are dated the month's last day, while expected months are given by their
        // first day, as monthsToClose and close return them.
        QTest::newRow("the month before")
            << QList<QDate>{d(2026, 2, 10)} << QList<QDate>{} << d(2026, 3, 3) << QList<QDate>{d(2026, 2, 1)};
        QTest::newRow("December at the first closing of January")
            << QList<QDate>{d(2025, 12, 20)} << QList<QDate>{} << d(2026, 1, 10)
            << QList<QDate>{d(2025, 12, 1)};
        // With May closed and tickets in June and July, the closing of 2 September closes June
        // then July. August has no ticket and is not closed.
        QTest::newRow("July after a closed August, oldest first")
            << QList<QDate>{d(2026, 6, 5), d(2026, 7, 10)} << QList<QDate>{d(2026, 5, 31)} << d(2026, 9, 2)
            << QList<QDate>{d(2026, 6, 1), d(2026, 7, 1)};
        QTest::newRow("a month already closed")
            << QList<QDate>{d(2026, 2, 10)} << QList<QDate>{d(2026, 2, 28)} << d(2026, 3, 4)
            << QList<QDate>{};
        // A monthly row dated 3 March also counts as February's closing, so February is not closed
        // twice.
        QTest::newRow("a row of an earlier version, dated the day of its closing")
            << QList<QDate>{d(2026, 2, 10)} << QList<QDate>{d(2026, 3, 3)} << d(2026, 3, 4) << QList<QDate>{};
        // Tickets of March do not close March at a closing within March.
        QTest::newRow("the closed day's own month waits")
            << QList<QDate>{d(2026, 3, 1)} << QList<QDate>{} << d(2026, 3, 3) << QList<QDate>{};
    }
    void monthsToClose() {
        QFETCH(QList<QDate>, sales);
        QFETCH(QList<QDate>, closedMonths);
        QFETCH(QDate, closing);
        QFETCH(QList<QDate>, expected);
        // Replaces init's database, so fillDay's tickets are not in this one.
        m_db = qortest::newDatabase(false);
        int n = 0;
        // Each sale gets order and ticket number n and 10.00 TTC. ++n in the first element runs
        // before n is read in the third, since braced lists evaluate left to right.
        for (const QDate& s : sales)
            m_db->exec(
                QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HI_NOTICKET, HI_TOTALTTC) "
                               "values (?, ?, ?, 10)"),
                {QString::number(++n), s, n});
        for (const QDate& c : closedMonths)
            m_db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_DATE, CD_NOC) values (?, 2)"), {c});
        // Ticket 'x' on the closing day keeps the closing from being refused as an empty day.
        m_db->exec(
            QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HI_NOTICKET, HI_TOTALTTC) values "
                           "('x', ?, 99, 1)"),
            {closing});
        // The months listed before closing must be exactly those the closing then closes.
        QCOMPARE(DayClosing(*m_db).monthsToClose(closing), expected);
        const ClosingOutcome o = DayClosing(*m_db).close(closing, 1, QDateTime(closing, QTime(23, 0)));
        QCOMPARE(o.months, expected);
        // Each closed month gets one CD_NOC 2 row on its last day: 2026-02-01 gives 2026-02-28.
        for (const QDate& m : expected)
            QCOMPARE(m_db->scalar(QStringLiteral(
                                      "select count(*) from T_CLOSE_DATA where CD_NOC = 2 and CD_DATE = ?"),
                                  {m.addMonths(1).addDays(-1)})
                         .toInt(),
                     1);
        // The next closing of the month closes no month again.
        m_db->exec(
            QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HI_NOTICKET, HI_TOTALTTC) values "
                           "('y', ?, 100, 1)"),
            {closing.addDays(1)});
        // Checked only when the next day is in the same month, since a new month would bring its
        // own month to close.
        if (closing.addDays(1).month() == closing.month())
            QVERIFY(DayClosing(*m_db)
                        .close(closing.addDays(1), 1, QDateTime(closing.addDays(1), QTime(23, 0)))
                        .months.isEmpty());
    }

    // The drawer's balance is carried on from the last closing's stored balance; it
    // equals every cash payment and movement summed again, on both sides of closings.
    void drawerBalanceCarriedOnEqualsFullSums() {
        // The 13th and then the 14th are closed in order, so the 14th's stored balance carries on
        // from the 13th's.
        DayClosing(*m_db).close(day.addDays(-1), 1, at(23, 0, -1));
        const ClosingOutcome o = DayClosing(*m_db).close(day, 1, at(23, 30));
        QCOMPARE(
            m_db->scalar(QStringLiteral("select CD_CASH from T_CLOSE_DATA where CD_NOC = 1 and CD_DATE = ?"),
                         {day})
                .toDouble(),
            53.5);
        QCOMPARE(o.figures.cashBalance(), 53.5);
        // An open day after them, with cash taken and a movement.
        sell(QStringLiteral("260316120000"), {{QStringLiteral("Café"), 3, 2.5}},
             {{1, QStringLiteral("7.50")}}, at(12, 0, 2));
        CashMovements(*m_db).add(QStringLiteral("-30"), QStringLiteral("Banque"), at(20, 0, 2),
                                 QStringLiteral("04:00:00"));
        // From the 11th to the 18th, before, between and after both closings, with each day first
        // left out and then included.
        for (int i = -3; i <= 4; ++i)
            for (bool inclusive : {false, true}) {
                const QDate d = day.addDays(i);
                QCOMPARE(CashMovements::theoreticalCash(*m_db, d, inclusive),
                         CashMovements::fullCash(*m_db, d, inclusive));
            }
        // 53.50 stored on the 14th + 7.50 taken on the 16th − 30.00 out = 31.00.
        QCOMPARE(CashMovements::theoreticalCash(*m_db, day.addDays(2), true), 31.0);
        // The stored balance is what is carried on: nothing before it is summed again.
        m_db->exec(QStringLiteral("update T_CLOSE_DATA set CD_CASH = 1000 where CD_DATE = ?"), {day});
        // With 1000.00 stored: 1000 + 7.50 − 30 = 977.50, which shows days before the 14th are not
        // summed again.
        QCOMPARE(CashMovements::theoreticalCash(*m_db, day.addDays(2), true), 977.5);
        // The 15th has nothing, so the 16th starts from the stored 1000.00.
        QCOMPARE(DayFigures::read(*m_db, day.addDays(2)).cashBefore, 1000.0);
    }

    // A closed day's report carries the drawer's balance of every day before it: a day
    // left open before a closed one takes no more changes.
    void aDayBeforeAClosedDayCannotChange() {
        DayClosing(*m_db).close(day, 1, at(23, 30));
        try {
            m_db->write([&] {
                ClosedDays::ensureOpen(*m_db, day.addDays(-1), QStringLiteral("corriger ce ticket"));
            });
            QFAIL("refus attendu");
        } catch (const UserError& e) {
            // The message names both the day refused and the closed day after it.
            QCOMPARE(e.text(),
                     QStringLiteral("La journée du 13/03/2026 précède la journée clôturée du 14/03/2026 : "
                                    "impossible de corriger ce ticket.\rUne clôture ne peut plus changer."));
        }
    }

    void runningTotalsCarriedOnEqualFullSums() {
        // Days on both sides of a new year, each closed in turn.
        m_db = qortest::newDatabase(false);
        // Six days from 29 December 2025 to 3 January 2026, so the year total is compared across a
        // change of year.
        const QDate start(2025, 12, 29);
        int n = 0;
        for (int i = 0; i < 6; ++i) {
            const QDate d = start.addDays(i);
            for (int t = 0; t < 3; ++t) {
                ++n;
                m_db->exec(QStringLiteral(
                               "insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HI_NOTICKET, HI_TOTALTTC) "
                               "values (?, ?, ?, ?)"),
                           {QString::number(n), d, t == 2 ? 0 : n, 10.1 * n + 0.005});
            }
            // upTo carries on from the last closing while fullSums adds every ticket again; they
            // must agree on each day, before that day is closed.
            const RunningTotals carried = RunningTotals::upTo(*m_db, d);
            const RunningTotals full = RunningTotals::fullSums(*m_db, d);
            QCOMPARE(carried.year, full.year);
            QCOMPARE(carried.all, full.all);
            // 1 January stays open, so the later days carry on from closings with an open day
            // among them.
            if (i != 3) DayClosing(*m_db).close(d, 1, QDateTime(d, QTime(23, 0))); // one day left open
        }
    }
};

QOR_DB_TEST_MAIN(TestZReport)
#include "tst_zreport.moc"
