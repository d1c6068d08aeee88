// Barcodes on the order screen: a scanner typing as a keyboard (AZERTY or QWERTY),
// article codes that add the line a touch adds, customer cards, search by name.
#include "core/Clock.h"
#include "order/ArticleSearch.h"
#include "order/BarcodeEntry.h"
#include "order/BarcodeReader.h"
#include "order/EntryCatalog.h"
#include "order/OrderStore.h"
#include "support/TestDb.h"
#include "support/Touch.h"

#include <QApplication>
#include <QKeyEvent>

using namespace qor;

namespace {

// A till on a new test database with an order opened on room 1, table 3, for two covers by user 2,
// and that order's customer loaded. The scanner and the touch helper both write through the same
// store, so their lines land in one order.
struct Till {
    TillContext ctx;
    OrderStore store{ctx};
    BarcodeEntry scanner{ctx, store};
    Till() {
        ctx.db = qortest::newDatabase(true);
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        table.nomsalle = QStringLiteral("\rSalle");
        table.nomtable = QStringLiteral("3");
        table.couvert = 2;
        ctx.idutilisateur = 2;
        store.loadCustomer(store.openOrder(table));
    }
    // What a touch of the article's button writes: the button carries calculprix's price.
    void touch(int id) {
        // The article is read straight from the catalog, so id must be an existing article. Its
        // price is replaced before one unit is recorded with "+".
        CurrentArticle a = *EntryCatalog(*ctx.db).article(id);
        a.selprixarticle = store.calculprix(a.selidarticle);
        store.enregistresaisie(a, QStringLiteral("+"), QStringLiteral("1"));
    }
    QStringList shown() {
        QStringList out;
        // Each line reads as "quantity designation total", for example "2 Coca-Cola 33cl 7.00".
        for (const OrderLine& l : store.litsaisie())
            out << l.qte + u' ' + l.designation + u' ' + l.total.trimmed();
        return out;
    }
    // Counts every row in SAISIES, hidden or not. A refused scan must leave this at 0.
    int lines() { return ctx.db->scalar(QStringLiteral("select count(*) from SAISIES")).toInt(); }
};

// Demo article codes: 3760 then 100000000 + (number - 1), 13 digits.
QString ean(int article) {
    // Article 1 gives "3760100000000" and article 3 gives "3760100000002", the codes named in the
    // refusal messages below.
    return QStringLiteral("3760%1").arg(100000000 + article - 1);
}

using qortest::scan;

// Demo article ids, matching the Coca-Cola 33cl, Orangina and Café designations the tests expect.
const int coca = 1, orangina = 2, cafe = 15;

} // namespace

class TestBarcodes : public QObject {
    Q_OBJECT
  private slots:
    void init() { Clock::set(QDateTime(QDate(2026, 12, 11), QTime(12, 30, 0))); }
    void cleanup() { Clock::set({}); }

    // The AZERTY top row maps & é " ' ( - è _ ç à to 1 to 0. Tracing the first row: ' gives 4, é
    // gives 2, ( gives 5, à gives 0, & gives 1, and nine à give zeros, so "4250100000000". The "-"
    // in "ABC-12" becomes 6.
    void scannerKeysBecomeTheCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("AZERTY digit row of a 13-digit code") << "'é(à&àààààààà"
                                                             << "4250100000000";
        QTest::newRow("every AZERTY digit symbol") << "&é\"'(-è_çà"
                                                   << "1234567890";
        QTest::newRow("QWERTY scanner sends digits") << "3760100000000"
                                                     << "3760100000000";
        QTest::newRow("letters pass unchanged") << "ABC-12"
                                                << "ABC612";
        QTest::newRow("Enter alone: no code") << ""
                                              << "";
    }
    // A second scan of "&" must arrive as "1" on its own. This shows the reader starts afresh
    // after each code, and that even an empty scan reports once, with an empty string.
    void scannerKeysBecomeTheCode() {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QObject entry;
        BarcodeReader reader;
        // The reader works as an event filter, so a plain QObject is enough to receive the key
        // events.
        entry.installEventFilter(&reader);
        QStringList codes;
        reader.onCode = [&](const QString& c) { codes << c; };
        scan(&entry, typed);
        scan(&entry, QStringLiteral("&"));
        QCOMPARE(codes, (QStringList{code, QStringLiteral("1")}));
    }

    // The family discount and the rounding of the button apply to a scan too: the
    // scanned unit merges with the touched one into one line.
    void scanAddsTheLineATouchAdds() {
        Till t;
        // Family 6 gets a -12.5 % discount. The touched and the scanned unit then both cost 3.50
        // and merge.
        t.ctx.db->exec(
            QStringLiteral("update FAMILLES set FA_DISCOUNT = -12.5 where IDFAMILLE_FAMILLES = 6"));
        t.touch(coca);
        t.scanner.scanArticle(ean(coca));
        QCOMPARE(t.shown(), QStringList{QStringLiteral("2 Coca-Cola 33cl 7.00")}); // 4.00 - 12.5 % = 3.50
    }

    void scanSequences_data() {
        QTest::addColumn<QList<int>>("articles");
        QTest::addColumn<QStringList>("expected");
        // Repeated codes merge only while they follow each other. In A, B, A the second Coca
        // starts a new line.
        QTest::newRow("the same code three times: one line of 3")
            << QList<int>{coca, coca, coca} << QStringList{"3 Coca-Cola 33cl 12.00"};
        QTest::newRow("A, B, A: three lines")
            << QList<int>{coca, orangina, coca}
            << QStringList{"1 Coca-Cola 33cl 4.00", "1 Orangina 4.00", "1 Coca-Cola 33cl 4.00"};
    }
    void scanSequences() {
        QFETCH(QList<int>, articles);
        QFETCH(QStringList, expected);
        Till t;
        for (int a : articles)
            t.scanner.scanArticle(ean(a));
        QCOMPARE(t.shown(), expected);
    }

    void secondAndThirdCodesAreFound() {
        Till t;
        // A code held only in the third barcode column still finds the article.
        t.ctx.db->exec(QStringLiteral("update ARTICLES set AR_EAN3 = 'CAFE-3' where IDTXT = ?"), {cafe});
        t.scanner.scanArticle(QStringLiteral("CAFE-3"));
        QCOMPARE(t.shown().size(), 1);
        QVERIFY(t.shown().first().contains(QStringLiteral("Café")));
    }

    // Messages are compared by their start. The setup at 393 and 394 marks article 3 as deleted
    // and gives Orangina Coca's code as its second code, so ean(coca) names two articles.
    void refusedCodesWriteNothing_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown code") << "999"
                                      << "Ce code barre n'est pas référencé dans la base articles !";
        QTest::newRow("deleted article")
            << ean(3) << "Le code barre 3760100000002 est celui de l'article supprimé";
        QTest::newRow("code of two articles")
            << ean(coca) << "Le code barre 3760100000000 est porté par plusieurs";
        QTest::newRow("a quote in the code") << "12\"3"
                                             << "Ce code barre n'est pas référencé";
        // A blank code and a code holding a double quote both get the unknown-code message.
        QTest::newRow("empty code") << "  "
                                    << "Ce code barre n'est pas référencé";
    }
    void refusedCodesWriteNothing() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        Till t;
        t.ctx.db->exec(QStringLiteral("update ARTICLES set AR_OLD = '1' where IDTXT = 3"));
        t.ctx.db->exec(QStringLiteral("update ARTICLES set AR_EAN2 = ? where IDTXT = ?"),
                       {ean(coca), orangina});
        // Returning normally fails the row. Only a UserError counts as a refusal.
        try {
            t.scanner.scanArticle(code);
            QFAIL("the code was accepted");
        } catch (const UserError& e) {
            QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
        }
        QCOMPARE(t.lines(), 0);
    }

    // The first two cards belong to customers 2 and 3 in the demo base. Each refused card is
    // prepared in the setup below.
    void customerCardAttachesTheCustomer_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("customer"); // 0: refused, the order keeps customer 2
        QTest::newRow("Durand's card") << "2000000000022" << 2;
        QTest::newRow("Lefèvre's card") << "2000000000039" << 3;
        QTest::newRow("unknown card") << "123" << 0;
        QTest::newRow("card of the walk-in row") << "PASSAGE-1" << 0;
        QTest::newRow("card of a deleted customer") << "OLD-5" << 0;
        QTest::newRow("card of two customers") << "SHARED" << 0;
    }
    void customerCardAttachesTheCustomer() {
        QFETCH(QString, card);
        QFETCH(int, customer);
        Till t;
        Database& db = *t.ctx.db;
        // The walk-in row (customer 1) and deleted customer 5 get cards. Customers 6 and 7 are
        // added with the same card SHARED.
        db.exec(QStringLiteral("update CLIENTS set CB = 'PASSAGE-1' where IDTXT = 1"));
        db.exec(QStringLiteral("update CLIENTS set CB = 'OLD-5', CL_OLD = '1' where IDTXT = 5"));
        db.exec(QStringLiteral("insert into CLIENTS (IDTXT, NOM, CB, CL_OLD) values (6, 'A', 'SHARED', '0'), "
                               "(7, 'B', 'SHARED', '0')"));
        // One line is written first, so ID_CLI_SAISIE has a row to check. The scan after it sets
        // customer 2 as the starting point.
        t.touch(cafe);
        t.scanner.scanCustomerCard(QStringLiteral("2000000000022")); // the order starts with customer 2
        try {
            // An accepted card returns the customer id; a refused one throws. A row whose
            // expectation disagrees fails either way.
            QCOMPARE(t.scanner.scanCustomerCard(card), customer);
            QVERIFY(customer != 0);
        } catch (const UserError& e) {
            QVERIFY2(customer == 0, qPrintable(e.text()));
        }
        // After a refusal, both the order and its line keep customer 2.
        const int expected = customer ? customer : 2;
        QCOMPARE(t.store.order().idcli, expected);
        QCOMPARE(db.scalar(QStringLiteral("select ID_CLI_SAISIE from SAISIES")).toInt(), expected);
    }

    // A customer of type 1 buys at purchase price plus VAT, scanned or touched alike.
    void customerTypePrices() {
        Till t;
        // Customer 4 is given card PRO. Scanning it switches the order to price list "1".
        t.ctx.db->exec(QStringLiteral("update CLIENTS set CB = 'PRO' where IDTXT = 4"));
        t.touch(cafe);
        t.scanner.scanCustomerCard(QStringLiteral("PRO"));
        QCOMPARE(t.store.tarifclient(), QStringLiteral("1"));
        // The scanned and touched Coca merge into one line at 0.88 each.
        t.scanner.scanArticle(ean(coca));
        t.touch(coca);
        // Coca: purchase 0.80 + 10 % VAT = 0.88.
        QCOMPARE(t.shown().last(), QStringLiteral("2 Coca-Cola 33cl 1.76"));
    }

    // Matching ignores case and accents, finds words inside names and sorts by name. % and _ match
    // only themselves, and an empty text finds nothing.
    void searchByName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a word inside, in name order")
            << "pression" << QStringList{"Pression 25cl", "Pression 50cl"};
        QTest::newRow("no accent typed, inside or first")
            << "creme" << QStringList{"Café crème", "Crème brûlée"};
        QTest::newRow("capitals and apostrophe") << "D'ORANGE" << QStringList{"Jus d'orange pressé"};
        QTest::newRow("percent is plain") << "%" << QStringList{};
        QTest::newRow("underscore is plain") << "_" << QStringList{};
        QTest::newRow("empty text") << "" << QStringList{};
    }
    void searchByName() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // A plain database is enough here: the search needs no open order.
        auto db = qortest::newDatabase(true);
        // Panaché is marked deleted first, and no expected list may contain it.
        db->exec(QStringLiteral("update ARTICLES set AR_OLD = '1' where DESARTICLE_ARTICLES = 'Panaché'"));
        QStringList found;
        for (const QSqlRecord& r : ArticleSearch::byName(*db, text))
            found << r.value(QStringLiteral("DESARTICLE_ARTICLES")).toString();
        QCOMPARE(found, expected);
    }
};

QOR_DB_TEST_MAIN(TestBarcodes)
#include "tst_barcodes.moc"
