// The order line store on a real database: merging, open prices, totals, prices
// by customer, VAT content, loyalty, and order numbers shared by two tills.
#include "core/Clock.h"
#include "order/EntryCatalog.h"
#include "order/OrderStore.h"
#include "support/TestDb.h"

#include <QApplication>

using namespace qor;

namespace {

// One till: its context on its own connection, and the store of its open order.
struct Till {
    // Declared before store on purpose: members are built in declaration order, and store is built
    // from a reference to ctx.
    TillContext ctx;
    OrderStore store{ctx};
    // These values come back in the tests. The room name "\rSalle" is stored as SA_ROOMNAME, the 2
    // covers as COUVERTS and user 2 as SA_USER_ID. The table number is narrowed to quint8, so only
    // 0 to 255 keep their value.
    explicit Till(std::unique_ptr<Database> db, int table = 3) {
        ctx.db = std::move(db);
        ctx.nosalle = 1;
        ctx.notable = static_cast<quint8>(table);
        ctx.nomsalle = QStringLiteral("\rSalle");
        ctx.nomtable = QString::number(table);
        ctx.couvert = 2;
        ctx.idutilisateur = 2;
    }
    // The result of openOrder, whether an order was found, is passed on to loadCustomer. On a
    // fresh database this leaves the walk-in customer "PASSAGE" in ctx.nomclidetail.
    void open() {
        const bool has = store.openOrder();
        store.loadCustomer(has);
    }
    // The catalogue price is replaced by calculprix, so the line carries the price for the till's
    // current customer and the article's family discount.
    CurrentArticle article(int id) {
        CurrentArticle a = *EntryCatalog(*ctx.db).article(id);
        a.selprixarticle = store.calculprix(a.selidarticle);
        return a;
    }
    // sign and qty are the keypad strings enregistresaisie receives. mergeRule splits "+0.5" into
    // "+" and "0.5".
    void touch(int id, const QString& sign = QStringLiteral("+"), const QString& qty = QStringLiteral("1")) {
        store.enregistresaisie(article(id), sign, qty);
    }
    // Each line becomes "qte designation" in the order litsaisie returns them. Hidden lines must
    // be left out by litsaisie, as the "!delete" case expects.
    QStringList shown() {
        QStringList out;
        for (const OrderLine& l : store.litsaisie())
            out << l.qte + u' ' + l.designation;
        return out;
    }
};

// Article ids of the test database. calculprix_data and vatAndLoyalty rely on their prices, VAT
// and families.
const int coca = 1, cafe = 15, pression = 6, steak = 24;

} // namespace

class TestOrderStore : public QObject {
    Q_OBJECT
  private slots:
    // Every order number is derived from this clock as yyMMddhhmmss, so a table opened now gets
    // "240517123000".
    void init() { Clock::set(QDateTime(QDate(2024, 5, 17), QTime(12, 30, 0))); }
    void cleanup() { Clock::set({}); }

    // A step is either "article signquantity", typed on the till, or a "!" action that edits
    // SAISIES directly to put the last line into a state the store must respect.
    void mergeRule_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the same article twice in a row makes one line of 2")
            << QStringList{"coca +1", "coca +1"} << QStringList{"2 Coca-Cola 33cl"};
        QTest::newRow("another article in between gives three lines")
            << QStringList{"coca +1", "cafe +1", "coca +1"}
            << QStringList{"1 Coca-Cola 33cl", "1 Café", "1 Coca-Cola 33cl"};
        QTest::newRow("the minus sign lowers the last line and zero stays a line")
            << QStringList{"coca +1", "coca -1"} << QStringList{"0 Coca-Cola 33cl"};
        QTest::newRow("the minus sign on a new article writes a negative line")
            << QStringList{"coca +1", "cafe -1"} << QStringList{"1 Coca-Cola 33cl", "-1 Café"};
        QTest::newRow("a typed quantity adds its full amount to the last line")
            << QStringList{"cafe +1", "cafe +3"} << QStringList{"4 Café"};
        QTest::newRow("a half quantity is stored and shown as 0.5")
            << QStringList{"coca +0.5"} << QStringList{"0.5 Coca-Cola 33cl"};
        QTest::newRow("a line already sent to the kitchen takes no more units")
            << QStringList{"steak +1", "!kitchen", "steak +1"}
            << QStringList{"1 Steak frites", "1 Steak frites"};
        QTest::newRow("a line on a provisional bill takes no more units")
            << QStringList{"coca +1", "!lock", "coca +1"}
            << QStringList{"1 Coca-Cola 33cl", "1 Coca-Cola 33cl"};
        QTest::newRow("a renamed line takes no more units")
            << QStringList{"steak +1", "!rename", "steak +1"}
            << QStringList{"1 Steak frites saignant", "1 Steak frites"};
        QTest::newRow("an offered counter-line is never merged into")
            << QStringList{"coca +1", "!offer", "coca +1"}
            << QStringList{"1 Coca-Cola 33cl", "-1 ¤Coca-Cola 33cl", "1 Coca-Cola 33cl"};
        QTest::newRow("a deleted line is never merged into")
            << QStringList{"cafe +1", "coca +1", "!delete", "coca +1"}
            << QStringList{"1 Café", "1 Coca-Cola 33cl"};
    }
    void mergeRule() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Till t(qortest::newDatabase());
        t.open();
        const QHash<QString, int> ids = {{"coca", coca}, {"cafe", cafe}, {"steak", steak}};
        Database& db = *t.ctx.db;
        // The subquery picks the line with the highest auto key of this order, the one written
        // last. The "!" actions splice it in to act on that line only.
        const QString lastKey =
            QStringLiteral("(select max(CLEAUTO_SAISIE) from SAISIES where SA_NOSAISIE = '%1')")
                .arg(t.ctx.nosaisie);
        for (const QString& s : steps) {
            // Moves lines from kitchen state 1 to 3, as if sent. Lines in another state are left
            // alone.
            if (s == u"!kitchen")
                db.exec("update SAISIES set SA_KITCHEN = 3 where SA_KITCHEN = 1");
            else if (s == u"!lock")
                db.exec("update SAISIES set SA_LOCK = 1");
            else if (s == u"!rename")
                db.exec("update SAISIES set DESARTICLE_SAISIE = 'Steak frites saignant'");
            else if (s == u"!offer")
                db.exec(
                    "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                    "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, SA_ARTICLE_ID, SA_HIDE) "
                    "select SA_NOSAISIE, SA_ROW + 1, NOSALLE_SAISIE, NOTABLE_SAISIE, '¤' || "
                    "DESARTICLE_SAISIE, "
                    "-QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, SA_ARTICLE_ID, SA_HIDE from SAISIES where "
                    "CLEAUTO_SAISIE = " +
                    lastKey);
            else if (s == u"!delete") {
                // The line and its cancelling copy, both hidden at row 0.
                db.exec("update SAISIES set DESARTICLE_SAISIE = '~' || DESARTICLE_SAISIE, SA_HIDE = '1', "
                        "SA_ROW = 0, "
                        "SA_TOTALLIGNETTCRG = 0 where CLEAUTO_SAISIE = " +
                        lastKey);
                // Runs after the update above, so the copy takes the '~' name, the hidden flag and
                // row 0. With its negated quantity it cancels the deleted line.
                db.exec(
                    "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                    "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, SA_ARTICLE_ID, SA_HIDE) "
                    "select SA_NOSAISIE, 0, NOSALLE_SAISIE, NOTABLE_SAISIE, DESARTICLE_SAISIE, "
                    "-QTEARTICLE_SAISIE, "
                    "PRIXARTICLETTC_SAISIE, SA_ARTICLE_ID, SA_HIDE from SAISIES where CLEAUTO_SAISIE = " +
                    lastKey);
            } else {
                // "coca +1" gives ["coca", "+1"]. The first character is the sign and the rest the
                // quantity, so "+0.5" gives "+" and "0.5".
                const QStringList p = s.split(u' ');
                t.touch(ids.value(p[0]), p[1].left(1), p[1].mid(1));
            }
        }
        QCOMPARE(t.shown(), expected);
    }

    void newOrder() {
        Till t(qortest::newDatabase());
        t.open();
        // The time set in init, 2024-05-17 12:30:00, written as yyMMddhhmmss.
        QCOMPARE(t.ctx.nosaisie, QStringLiteral("240517123000"));
        QCOMPARE(t.ctx.nomclidetail, QStringLiteral("PASSAGE"));
        // The number is the time the table was opened, not the time of the first line.
        Clock::set(QDateTime(QDate(2024, 5, 17), QTime(12, 34, 56)));
        t.touch(coca);
        // The SELECT column order fixes the value() indexes used below: 0 number, 1 row, 2 room, 3
        // covers, 4 user, 5 time, 6 hide flag, 7 tax rate.
        const Rows rows = t.ctx.db->select("select SA_NOSAISIE, SA_ROW, SA_ROOMNAME, COUVERTS, SA_USER_ID, "
                                           "SA_TIMECTRL, SA_HIDE, SA_TAXRATE from SAISIES");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toString(), QStringLiteral("240517123000"));
        // The first line of an order is row 1. Row 0 is where deleted lines go.
        QCOMPARE(rows[0].value(1).toInt(), 1);
        QCOMPARE(rows[0].value(2).toString(), QStringLiteral("\rSalle"));
        QCOMPARE(rows[0].value(3).toInt(), 2);
        QCOMPARE(rows[0].value(4).toInt(), 2);
        // Unlike the order number, the line's time stamp is the clock at the moment it is written
        // (12:34:56).
        QCOMPARE(rows[0].value(5).toString(), QStringLiteral("240517123456"));
        QCOMPARE(rows[0].value(6).toString(), QStringLiteral("0"));
        QCOMPARE(rows[0].value(7).toDouble(), 10.0);
        // The user of the line is shown as "#" followed by idutilisateur.
        QCOMPARE(t.store.litsaisie().first().user, QStringLiteral("#2"));

        // Reopening the table finds the same order, with its covers.
        Till again(t.ctx.db->clone());
        // Zeroed so that the 2 checked below can only come from the stored order.
        again.ctx.couvert = 0;
        // A later clock shows that reopening does not derive a new number from the time.
        Clock::set(QDateTime(QDate(2024, 5, 17), QTime(13, 0, 0)));
        again.open();
        QCOMPARE(again.ctx.nosaisie, QStringLiteral("240517123000"));
        QCOMPARE(again.ctx.couvert, 2);
    }

    // Catalogue prices of 0.01 and -0.01 mark an open price. The store then calls askPrice with
    // "+" or "-", and a closed keypad (nullopt) writes nothing.
    void openPrice_data() {
        QTest::addColumn<double>("catalogue");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QVariant>("typed"); // invalid = keypad closed
        QTest::addColumn<QString>("askedSign");
        QTest::addColumn<QStringList>("expected"); // "qty price total"
        QTest::newRow("0.01 asks the price with the sign + and 12.5 gives a line of 12.5")
            << 0.01 << "2" << QVariant(12.5) << "+" << QStringList{"2 12.5 25"};
        QTest::newRow("-0.01 asks the price with the sign -")
            << -0.01 << "1" << QVariant(-3.0) << "-" << QStringList{"1 -3 -3"};
        QTest::newRow("closing the price keypad writes no line")
            << 0.01 << "1" << QVariant() << "+" << QStringList{};
        QTest::newRow("an ordinary price asks nothing")
            << 4.0 << "1" << QVariant() << "" << QStringList{"1 4 4"};
    }
    void openPrice() {
        QFETCH(double, catalogue);
        QFETCH(QString, qty);
        QFETCH(QVariant, typed);
        QFETCH(QString, askedSign);
        QFETCH(QStringList, expected);
        Till t(qortest::newDatabase());
        t.open();
        QString asked;
        // Records the sign the store asked with. An invalid typed value plays the part of the user
        // closing the keypad.
        t.store.askPrice = [&](const QString& sign) -> std::optional<KeypadValue> {
            asked = sign;
            if (!typed.isValid()) return std::nullopt;
            return KeypadValue{typed.toDouble(), QString::number(typed.toDouble())};
        };
        CurrentArticle a = t.article(coca);
        // Set after article(), so calculprix does not overwrite the tested catalogue price.
        a.selprixarticle = catalogue;
        // In these rows, enregistresaisie returns true exactly when a line was written.
        QCOMPARE(t.store.enregistresaisie(a, "+", qty), !expected.isEmpty());
        QCOMPARE(asked, askedSign);
        QStringList got;
        // arg() on a double drops trailing zeros, so 12.5 prints as "12.5" and 25 as "25".
        for (const OrderLine& l : t.store.litsaisie())
            got << QStringLiteral("%1 %2 %3").arg(l.qte).arg(l.price).arg(l.lineTotal);
        QCOMPARE(got, expected);
    }

    // s1 is the sum of the lines before the global percentage rg, and s2 after it. The labels are
    // the rounded texts. Example: (10 + 5) × 0.9 = 13.5, with a discount of 1.50.
    void totals_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("rg");
        QTest::addColumn<double>("s1");
        QTest::addColumn<double>("s2");
        QTest::addColumn<QString>("labelRg");
        QTest::addColumn<QString>("labelMrg");
        QTest::addColumn<QString>("labelTotal");
        QTest::newRow("no global percentage") << 10.0 << 0 << 15.0 << 15.0 << "RG (0%) :"
                                              << "- 0.00"
                                              << "15.00";
        QTest::newRow("a discount of 10 percent") << 10.0 << -10 << 15.0 << 13.5 << "RG (-10%) :"
                                                  << "- 1.50"
                                                  << "13.50";
        QTest::newRow("a surcharge of 5 percent shows a negative discount")
            << 10.0 << 5 << 15.0 << 15.75 << "RG (5%) :"
            << "- -0.75"
            << "15.75";
        // (1.65 + 5) × 0.9 = 5.985 is shown as 5.99, and the discount 0.665 as 0.67, so halves
        // round up.
        QTest::newRow("a half cent of the total goes up") << 1.65 << -10 << 6.65 << 5.985 << "RG (-10%) :"
                                                          << "- 0.67"
                                                          << "5.99";
        // (3.25 + 5) × 0.9 = 7.425 shows as 7.43, and the discount 0.825 as 0.83.
        QTest::newRow("a half cent of the discount goes up") << 3.25 << -10 << 8.25 << 7.425 << "RG (-10%) :"
                                                             << "- 0.83"
                                                             << "7.43";
    }
    void totals() {
        QFETCH(double, price);
        QFETCH(int, rg);
        QFETCH(double, s1);
        QFETCH(double, s2);
        QFETCH(QString, labelRg);
        QFETCH(QString, labelMrg);
        QFETCH(QString, labelTotal);
        Till t(qortest::newDatabase());
        // A display port is set before opening so the store sends its two display lines. The
        // lambda keeps the last pair it received.
        t.ctx.affichageClient = QStringLiteral("COM2");
        QStringList display;
        t.store.display = [&](const QString& a, const QString& b) { display = {a, b}; };
        t.open();
        CurrentArticle a = t.article(coca);
        a.selprixarticle = price;
        t.store.enregistresaisie(a, "+", "1");
        t.touch(cafe); // a second article so that the first is not merged
        // The coffee's stored price is forced to 5 after it is written, so s1 = price + 5 comes
        // from the stored lines, not the catalogue.
        t.ctx.db->exec("update SAISIES set PRIXARTICLETTC_SAISIE = 5 where SA_ARTICLE_ID = ?", {cafe});
        // The global percentage is set on every line. totals() must take it from there, and
        // ctx.remiseglobale is checked against it below.
        t.ctx.db->exec("update SAISIES set RG = ?", {rg});
        // Re-reading the lines is what makes totals() reflect the prices and RG just changed in
        // the database.
        t.store.litsaisie();
        const OrderTotals& tot = t.store.totals();
        QCOMPARE(tot.s1, s1);
        // Compared with a tolerance because values such as 5.985 have no exact binary form.
        QVERIFY(qAbs(tot.s2 - s2) < 1e-9);
        QCOMPARE(tot.labelRg, labelRg);
        QCOMPARE(tot.labelMrg, labelMrg);
        QCOMPARE(tot.labelTotal, labelTotal);
        QCOMPARE(t.ctx.remiseglobale, rg);
        // The discounted totals are stored on every line for the payment and the ticket.
        QVERIFY(qAbs(t.ctx.db->scalar("select sum(SA_TOTALLIGNETTCRG) from SAISIES").toDouble() - s2) < 1e-9);
        // The display gets the last line written (the coffee) and the rounded total, each ending
        // with "E".
        QCOMPARE(display, (QStringList{"1 Café  5.00E", "Total " + tot.labelTotal + "E"}));
    }

    // Family 3 is the steak's. FA_DISCOUNT is a signed percentage, and FA_DISCOUNTCLIENT = 1
    // limits it to customers other than customer 1, the walk-in customer in these rows.
    void calculprix_data() {
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<int>("customer");
        QTest::addColumn<double>("discount");
        QTest::addColumn<int>("customersOnly");
        QTest::addColumn<double>("price");
        // Steak frites: 17.50 including 10 % VAT, purchase price 5.00.
        QTest::newRow("the catalogue price without discount") << "0" << 1 << 0.0 << 0 << 17.5;
        QTest::newRow("a family discount for everybody applies to the walk-in customer")
            << "0" << 1 << -10.0 << 0 << 15.75;
        QTest::newRow("a discount for customers only leaves the walk-in customer at the catalogue price")
            << "0" << 1 << -20.0 << 1 << 17.5;
        // 17.50 × 0.8 = 14.00.
        QTest::newRow("a discount for customers only applies to a named customer")
            << "0" << 2 << -20.0 << 1 << 14.0;
        // 17.50 × 1.03 = 18.025, shown as 18.03.
        QTest::newRow("a positive family percentage raises the price") << "0" << 2 << 3.0 << 0 << 18.03;
        // 17.50 × 0.99 = 17.325, which rounds up to 17.33.
        QTest::newRow("a half cent of a discounted price goes up") << "0" << 2 << -1.0 << 0 << 17.33;
        // 17.50 × 0.97 = 16.975 is held in binary just below the half cent, yet must still give
        // 16.98.
        QTest::newRow("a half cent stored just below goes up too") << "0" << 2 << -3.0 << 0 << 16.98;
        // 5.00 purchase price × 1.10 = 5.50. The family discount of -20 has no effect here.
        QTest::newRow("a customer type other than 0 pays purchase price plus VAT, ignoring discounts")
            << "1" << 2 << -20.0 << 0 << 5.5;
        QTest::newRow("an empty customer type is an ordinary customer") << "" << 2 << 0.0 << 0 << 17.5;
    }
    void calculprix() {
        QFETCH(QString, clientType);
        QFETCH(int, customer);
        QFETCH(double, discount);
        QFETCH(int, customersOnly);
        QFETCH(double, price);
        Till t(qortest::newDatabase());
        Database& db = *t.ctx.db;
        db.exec("update FAMILLES set FA_DISCOUNT = ?, FA_DISCOUNTCLIENT = ? where IDFAMILLE_FAMILLES = 3",
                {discount, customersOnly});
        // Only customer 2 gets the type, so rows for customer 1 keep whatever type it has in the
        // test database.
        db.exec("update CLIENTS set CL_CLIENTTYPE = ? where IDTXT = 2", {clientType});
        // No order is opened. calculprix needs only the customer set here.
        t.store.setCustomer(customer);
        QCOMPARE(t.store.calculprix(QString::number(steak)), price);
    }

    void vatAndLoyalty() {
        Till t(qortest::newDatabase());
        t.open();
        t.touch(steak);    // 17.50 at 10 %, loyalty 5 %
        t.touch(pression); // 3.80 at 20 %, loyalty 5 %
        t.touch(pression);
        t.touch(cafe); // 1.90 at 10 %, then deleted: hidden line and hidden copy
        Database& db = *t.ctx.db;
        // The coffee is the last line written, so the highest auto key is its line.
        const QVariant key = db.scalar("select max(CLEAUTO_SAISIE) from SAISIES");
        db.exec("update SAISIES set DESARTICLE_SAISIE = '~Café', SA_HIDE = '1', SA_ROW = 0, "
                "SA_TOTALLIGNETTCRG = 0 "
                "where CLEAUTO_SAISIE = ?",
                {key});
        // The cancelling copy negates both quantity and total and has no discounted total, so
        // loyalty and VAT sums net the coffee to zero.
        db.exec("insert into SAISIES (SA_NOSAISIE, SA_ROW, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, "
                "PRIXARTICLETTC_SAISIE, TOTALLIGNETTC_SAISIE, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, "
                "SA_LOYALTY, SA_HIDE) select SA_NOSAISIE, 0, DESARTICLE_SAISIE, -QTEARTICLE_SAISIE, "
                "PRIXARTICLETTC_SAISIE, -TOTALLIGNETTC_SAISIE, 0, CODETVAARTICLE_SAISIE, SA_LOYALTY, SA_HIDE "
                "from "
                "SAISIES where CLEAUTO_SAISIE = ?",
                {key});
        db.exec("update SAISIES set RG = -10");
        t.store.litsaisie();
        QCOMPARE(t.store.totals().labelTotal, QStringLiteral("22.59")); // (17.50 + 7.60) × 0.9
        const QList<VatShare> vat = t.store.vatContent();
        QCOMPARE(vat.size(), 2);
        QCOMPARE(vat[0].code, 2);
        QCOMPARE(vat[0].rate, 10.0);
        // Only the steak is at 10 %: 17.50 × 0.9 = 15.75 including VAT, whose VAT part is 15.75 ×
        // 10 / 110 = 15.75 / 11.
        QVERIFY(qAbs(vat[0].amount - 15.75 / 11) < 1e-9);
        QCOMPARE(vat[1].code, 3);
        // Two beers: 7.60 × 0.9 = 6.84 including 20 % VAT, whose VAT part is 6.84 × 20 / 120 =
        // 6.84 / 6.
        QVERIFY(qAbs(vat[1].amount - 6.84 / 6) < 1e-9);
        // Loyalty on the line totals; the deleted coffee and its copy cancel out.
        QVERIFY(qAbs(t.store.loyaltyCredit() - 25.10 * 0.05) < 1e-9);
    }

    void rowsWithoutDeletionFlagAreLeftOut() {
        // Rows written by other programs may carry no deletion flag at all: an empty
        // flag keeps them out of the lists, as "1" does.
        Till t(qortest::newDatabase());
        Database& db = *t.ctx.db;
        // With a NULL flag the coffee is treated like a deleted article: no catalogue entry and a
        // price of 0.
        db.exec("update ARTICLES set AR_OLD = NULL where IDTXT = ?", {cafe});
        db.exec("update FAMILLES set FA_OLD = NULL where IDFAMILLE_FAMILLES = 8");
        // The new family is inserted under family 9 without FA_OLD, so its flag is NULL and
        // hasChildren(9) must stay false.
        db.exec("insert into FAMILLES (IDFAMILLE_FAMILLES, CODEFAMILLE_FAMILLES, DESFAMILLE_FAMILLES, "
                "TRI_FAMILLES, FA_PARENT, FA_COLOR) values (10, '10', 'Tisanes', 10, 9, 'FFFFFF')");
        EntryCatalog catalog(db);
        QVERIFY(!catalog.article(cafe));
        QCOMPARE(t.store.calculprix(QString::number(cafe)), 0.0);
        const auto names = [](const Rows& rows, const char* column) {
            QStringList list;
            for (const QSqlRecord& r : rows)
                list << r.value(QLatin1String(column)).toString();
            // Sorted so the comparison does not depend on the row order of the query.
            list.sort();
            return list;
        };
        QCOMPARE(names(catalog.articles(9), "DESARTICLE_ARTICLES"),
                 (QStringList{"Café crème", "Chocolat chaud", "Thé"}));
        QCOMPARE(names(catalog.families(1), "DESFAMILLE_FAMILLES"),
                 (QStringList{"Bières", "Cafés", "Softs"}));
        QVERIFY(!catalog.hasChildren(9));
    }

    void textsKeptAsTyped() {
        Till t(qortest::newDatabase());
        // Names with apostrophes, double quotes and a leading "\r" must be stored and read back as
        // typed.
        t.ctx.nomsalle = QStringLiteral("\rSalle d'été \"Nord\"");
        t.ctx.nomtable = QStringLiteral("L'îlot \"3\"");
        t.open();
        // The designation of article 23 contains double quotes.
        t.touch(23); // Planche "mixte"
        CurrentArticle a = t.article(cafe);
        // Apostrophes, guillemets and a semicolon followed by SQL words must end up in the
        // designation unchanged.
        a.seldesarticle = QStringLiteral("Café d'Éthiopie « bio »; drop table SAISIES");
        t.store.enregistresaisie(a, "+", "1");
        QCOMPARE(t.shown(), (QStringList{"1 Planche \"mixte\"", "1 " + a.seldesarticle}));
        // Both lines share room and table, so exactly one distinct pair is expected.
        const Rows rows = t.ctx.db->select("select distinct SA_ROOMNAME, SA_TABLENAME from SAISIES");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toString(), t.ctx.nomsalle);
        QCOMPARE(rows[0].value(1).toString(), t.ctx.nomtable);
    }

    // Two tills on one database: orders opened within the same second stay apart.
    void orderNumbersAcrossTills() {
        auto first = qortest::newDatabase();
        Till a(std::move(first), 3);
        Till b(a.ctx.db->clone(), 4);
        Till c(a.ctx.db->clone(), 5);
        a.open();
        b.open();
        c.open();
        // Opened in the same second on an empty order table, the three tills get the same number
        // until one of them writes.
        QCOMPARE(a.ctx.nosaisie, b.ctx.nosaisie);
        // a writes first and keeps 240517123000. b then moves to the next free second, 123001, for
        // its first line.
        a.touch(coca);
        b.touch(cafe);
        b.touch(cafe);
        // A ticket already recorded under the next second is skipped as well.
        a.ctx.db->exec("insert into HISTORIQUE (HI_NOSAISIE, HI_NOTICKET) values ('240517123002', 1)");
        c.touch(coca);
        QCOMPARE(a.ctx.nosaisie, QStringLiteral("240517123000"));
        QCOMPARE(b.ctx.nosaisie, QStringLiteral("240517123001"));
        QCOMPARE(c.ctx.nosaisie, QStringLiteral("240517123003"));
        const Rows per =
            a.ctx.db->select("select SA_NOSAISIE, count(distinct NOTABLE_SAISIE), sum(QTEARTICLE_SAISIE) "
                             "from SAISIES group by SA_NOSAISIE order by SA_NOSAISIE");
        QCOMPARE(per.size(), 3);
        // Each number holds the lines of a single table, so no till's lines were mixed into
        // another's order.
        for (const QSqlRecord& r : per)
            QCOMPARE(r.value(1).toInt(), 1);
        // per[1] is b's order (123001): its two coffees add up to a quantity of 2.
        QCOMPARE(per[1].value(2).toDouble(), 2.0);

        // Two tills on the same free table: the second one's lines join the first order.
        Till d(a.ctx.db->clone(), 7);
        Till e(a.ctx.db->clone(), 7);
        Clock::set(QDateTime(QDate(2024, 5, 17), QTime(12, 40, 0)));
        d.open();
        Clock::set(QDateTime(QDate(2024, 5, 17), QTime(12, 40, 1)));
        e.open();
        // e writes first, yet d's line then joins e's order, so d lists e's coffee before its own
        // coca.
        e.touch(cafe);
        d.touch(coca);
        QCOMPARE(d.ctx.nosaisie, e.ctx.nosaisie);
        QCOMPARE(d.shown(), (QStringList{"1 Café", "1 Coca-Cola 33cl"}));
    }

    // Numbers are yyMMddhhmmss, and nextSecond carries through minutes, hours, days, months and
    // years. 2024 is a leap year, so 29 February exists and is followed by 1 March.
    void nextSecond_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        QTest::newRow("within the minute") << "240517123000"
                                           << "240517123001";
        QTest::newRow("over midnight at the end of February of a leap year") << "240229235959"
                                                                             << "240301000000";
        QTest::newRow("over the new year") << "241231235959"
                                           << "250101000000";
    }
    void nextSecond() {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(OrderStore::nextSecond(number), next);
    }
};

QOR_DB_TEST_MAIN(TestOrderStore)
#include "tst_orderstore.moc"
