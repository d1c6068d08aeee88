// The catalogue on a real database: prices with and without VAT, families, articles
// kept out of sale until validated, positions, soft deletion, groups and their sale
// in order entry, and two workstations adding at once.
#include "catalogue/ArticleGroups.h"
#include "catalogue/ArticleLabel.h"
#include "catalogue/Articles.h"
#include "catalogue/Families.h"
#include "catalogue/VatRates.h"
#include "checkout/TicketRecorder.h"
#include "core/Clock.h"
#include "order/EntryCatalog.h"
#include "order/GroupEntry.h"
#include "order/NumberText.h"
#include "printing/Rig.h"
#include "support/OrderLines.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QProcess>

using namespace qor;

namespace {

// Demo catalogue: family 2 starters (articles 19-23), 3 mains (24-30), 5 menus
// (37 "Menu du jour" = 19, 30, 31; 38 "Menu enfant").
const int starters = 2, mains = 3, menuDuJour = 37, menuEnfant = 38, salade = 19, steak = 24, plat = 30,
          creme = 31;

// Each Fixture gets its own database from qortest::newDatabase. Members are built in declaration
// order, so db exists before the three catalogue objects that bind to it.
struct Fixture {
    std::unique_ptr<Database> db = qortest::newDatabase();
    Articles articles{*db};
    Families families{*db};
    ArticleGroups groups{*db};

    // Names of a family's live articles in their order, with their positions.
    QStringList order(int family) {
        QStringList out;
        // Rows marked AR_OLD '1' are left out; each entry reads like "1 Salade lyonnaise".
        for (const QSqlRecord& r : db->select(
                 "select AR_ORDER, DESARTICLE_ARTICLES from ARTICLES where FAMARTICLE_ARTICLES = ? and "
                 "AR_OLD <> '1' order by AR_ORDER",
                 {family}))
            out << QStringLiteral("%1 %2").arg(r.value(0).toInt()).arg(r.value(1).toString());
        return out;
    }
    // Builds a till context on a clone of the database and lists what order entry would offer for
    // the family, as the name and a two-decimal price, e.g. "Bavette 18.50".
    QStringList sellable(int family) {
        TillContext ctx;
        OrderStore store(ctx);
        QStringList out;
        ctx.db = db->clone();
        for (const EntryArticle& a : EntryCatalog(*ctx.db).articles(family, store))
            out << QStringLiteral("%1 %2").arg(a.name, NumberText::fixed2(a.price));
        return out;
    }
    // Creates a new article in the family and returns its loaded record with name, price and VAT
    // code 2 filled in but not saved; callers save it themselves.
    ArticleRecord fresh(int family, const QString& name, double price) {
        ArticleRecord r = *articles.load(articles.create(family));
        r.name = name;
        r.price = price;
        r.vatCode = 2;
        return r;
    }
    // The column name is pasted into the SQL text, while the id is bound as a parameter.
    QString column(const char* col, int id) {
        return db
            ->scalar(QStringLiteral("select %1 from ARTICLES where IDTXT = ?").arg(QLatin1String(col)), {id})
            .toString();
    }
};

// The order of room 1, table 3, with its store, for selling groups.
struct Till {
    TillContext ctx;
    OrderStore store{ctx};
    explicit Till(Database& db) {
        // The demo's menus ask their composition; these tests expand them unless told.
        db.exec("update ARTICLES set AR_ASKGROUP = '0'");
        // The till works on its own clone of the database; the order for room 1, table 3 is
        // opened, and its result is passed to loadCustomer.
        ctx.db = db.clone();
        OpenOrder t;
        t.nosalle = 1;
        t.notable = 3;
        t.nomsalle = QStringLiteral("\rSalle");
        t.nomtable = QStringLiteral("3");
        ctx.idutilisateur = 2;
        store.loadCustomer(store.openOrder(t));
    }
    // Sells an article as order entry would: it is read from the catalogue, its price is
    // recomputed by the store, then GroupEntry sells it. The defaults sell one with a plus sign.
    GroupSale touch(int id, const QString& sign = QStringLiteral("+"),
                    const QString& qty = QStringLiteral("1")) {
        CurrentArticle a = *EntryCatalog(*ctx.db).article(id);
        a.selprixarticle = store.calculprix(a.selidarticle);
        return GroupEntry(*ctx.db, store).sell(a, sign, qty);
    }
    // "quantity designation total production-flag" of every line of the order.
    QStringList lines() {
        // Lines come in SA_ROW order, then CLEAUTO_SAISIE; quantities are printed plainly and
        // totals with two decimals, e.g. "2 Menu du jour 39.80 k1".
        QStringList out;
        for (const QSqlRecord& r : ctx.db->select(
                 "select QTEARTICLE_SAISIE, DESARTICLE_SAISIE, TOTALLIGNETTC_SAISIE, SA_KITCHEN from SAISIES "
                 "order by SA_ROW, CLEAUTO_SAISIE"))
            out << QStringLiteral("%1 %2 %3 k%4")
                       .arg(NumberText::plain(r.value(0).toDouble()), r.value(1).toString(),
                            NumberText::fixed2(r.value(2).toDouble()))
                       .arg(r.value(3).toInt());
        return out;
    }
};

// Half away from zero on exact cents: the oracle the rounding of prices must meet.
qint64 exactExcluding(qint64 ttcCents, qint64 ratePerThousand) {
    // Works only in integers. The price without VAT in cents is num/den; adding den before
    // dividing by 2·den rounds the magnitude half up, and the sign goes back at the end. E.g. 123
    // cents at 200: num 123000, den 1200, twice 247200, q 103, which is 1.03.
    const qint64 num = ttcCents * 1000, den = 1000 + ratePerThousand;
    const qint64 twice = 2 * std::abs(num) + den;
    const qint64 q = twice / (2 * den);
    return num < 0 ? -q : q;
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
  private slots:
    // Fixes the clock before each test, so stamps written by the code are known in advance, e.g.
    // 261212173000 in deletingAFamily.
    void init() { Clock::set(QDateTime(QDate(2026, 12, 12), QTime(17, 30, 0))); }

    // ---- prices ---------------------------------------------------------------

    void priceWithoutVatRoundsHalfAwayFromZero_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("ttc");
        QTest::addColumn<double>("ht");
        QTest::newRow("20 %: 1.23 is 1.025 without VAT, rounded up") << 20.0 << 1.23 << 1.03;
        QTest::newRow("20 %: -1.23 rounds away from zero") << 20.0 << -1.23 << -1.03;
        QTest::newRow("20 %: 0.05 gives 0.04") << 20.0 << 0.05 << 0.04;
        // 19.99 / 1.20 = 16.658..., so 16.66.
        QTest::newRow("20 %: 19.99") << 20.0 << 19.99 << 16.66;
        // 3.85 / 1.10 is exactly 3.50, so no rounding happens.
        QTest::newRow("10 %: 3.85 is 3.50") << 10.0 << 3.85 << 3.50;
        // 17.50 / 1.10 = 15.909..., so 15.91.
        QTest::newRow("10 %: 17.50") << 10.0 << 17.50 << 15.91;
        QTest::newRow("5.5 %: 2.11 is 2.00") << 5.5 << 2.11 << 2.00;
        // 0.01 / 1.055 = 0.0095 rounds up to one cent, not down to zero.
        QTest::newRow("5.5 %: 0.01 keeps a cent") << 5.5 << 0.01 << 0.01;
        // 13.90 / 1.055 = 13.175..., so 13.18.
        QTest::newRow("5.5 %: 13.90") << 5.5 << 13.90 << 13.18;
        QTest::newRow("no VAT keeps the price") << 0.0 << 7.43 << 7.43;
    }
    void priceWithoutVatRoundsHalfAwayFromZero() {
        QFETCH(double, rate);
        QFETCH(double, ttc);
        QFETCH(double, ht);
        // QCOMPARE on doubles uses Qt's fuzzy comparison, so tiny floating-point noise does not
        // fail a row.
        QCOMPARE(VatPrices::excluding(ttc, rate), ht);
    }

    // Every price from -50.00 to 200.00, at each rate: the price without VAT is the exact
    // decimal rounding, and going back and forth from it never moves it.
    void roundTripsNeverDrift_data() {
        QTest::addColumn<int>("perThousand");
        QTest::newRow("5.5 %") << 55;
        QTest::newRow("10 %") << 100;
        QTest::newRow("20 %") << 200;
        QTest::newRow("2.1 %") << 21;
    }
    // Checks 25001 prices per rate: each is compared with the integer oracle in cents, then sent
    // through including and back, which must give the same value.
    void roundTripsNeverDrift() {
        QFETCH(int, perThousand);
        // perThousand 55 gives a rate of 5.5.
        const double rate = perThousand / 10.0;
        for (qint64 cents = -5000; cents <= 20000; ++cents) {
            const double ttc = cents / 100.0;
            const double ht = VatPrices::excluding(ttc, rate);
            QCOMPARE(qRound64(ht * 100), exactExcluding(cents, perThousand));
            QCOMPARE(VatPrices::excluding(VatPrices::including(ht, rate), rate), ht);
        }
    }

    // Bavette at 19.99 with code 3 gives 16.66 without VAT; three load and save cycles must leave
    // both prices where they were.
    void savingAgainKeepsThePrices() {
        Fixture f;
        ArticleRecord r = f.fresh(mains, QStringLiteral("Bavette"), 19.99);
        r.vatCode = 3; // 20 %
        f.articles.save(r);
        for (int i = 0; i < 3; ++i)
            f.articles.save(*f.articles.load(r.id));
        const ArticleRecord back = *f.articles.load(r.id);
        QCOMPARE(back.price, 19.99);
        QCOMPARE(back.priceHt, 16.66);
    }

    // A new price reaches the next ticket; the recorded ones keep what they were sold at.
    void aNewPriceReachesTheNextTicketOnly() {
        Fixture f;
        // Each call opens a till on the same database, sells one steak, records the ticket with
        // express method 1 and returns the recorded order.
        auto sellAndRecord = [&] {
            Till till(*f.db);
            till.touch(steak);
            TicketRequest r = TicketRequest::from(till.ctx, till.store.order(), till.store.calculnet().s2);
            r.expressMethod = 1;
            return TicketRecorder(*till.ctx.db).record(r, Clock::now()).order;
        };
        const QString before = sellAndRecord();
        ArticleRecord r = *f.articles.load(steak);
        r.price = 18.9;
        f.articles.save(r);
        // The clock moves a minute, so the second ticket is recorded at a later time than the
        // first.
        Clock::set(Clock::now().addSecs(60));
        const QString after = sellAndRecord();
        auto sold = [&](const QString& order) {
            return f.db->scalar("select PRIXARTICLETTC_JNL from JNL where NOSAISIE_JNL = ?", {order})
                .toDouble();
        };
        // 17.5 is the steak price before the change; only the later ticket carries 18.9.
        QCOMPARE(sold(before), 17.5);
        QCOMPARE(sold(after), 18.9);
    }

    void purchasePriceTimesCoefficient() {
        // 2.00 × 3.5 = 7.00 and 7.00 / 1.10 = 6.36; 1.65 × 0.9 = 1.485 must come out as 1.49.
        QCOMPARE(VatPrices::fromPurchase(2.00, 3.5), 7.00);
        QCOMPARE(VatPrices::excluding(7.00, 10), 6.36);
        QCOMPARE(VatPrices::fromPurchase(1.65, 0.9), 1.49);
    }

    // ---- families -------------------------------------------------------------

    void familiesTakeTheLargestNumberPlusOne() {
        auto db = qortest::newDatabase(false);
        Families fam(*db);
        // On this database the first family gets id 1, code "1" and a sort value of 0.
        QCOMPARE(fam.add(QStringLiteral("Entrées"), 0, 0), 1);
        QCOMPARE(
            db->scalar("select CODEFAMILLE_FAMILLES from FAMILLES where IDFAMILLE_FAMILLES = 1").toString(),
            QStringLiteral("1"));
        QCOMPARE(db->scalar("select TRI_FAMILLES from FAMILLES where IDFAMILLE_FAMILLES = 1").toInt(), 0);
        const int second = fam.add(QStringLiteral("Plats"), 0, 0);
        // second is 2. After removing it, the next add still gets 3, so the removed row counts
        // toward the largest number.
        fam.remove(second);
        // A deleted family keeps its number.
        QCOMPARE(fam.add(QStringLiteral("Desserts"), 0, 0), 3);
    }

    void aNewFamilyTakesTheSelectedPlace() {
        Fixture f;
        const QList<Family> before = f.families.list();
        // Takes the family at index 3 in list order; the new one takes its position p, and the old
        // one moves to p + 1.
        const Family third = before.at(3);
        const int id = f.families.add(QStringLiteral("Glaces"), third.position, 0);
        QCOMPARE(f.families.find(id)->position, third.position);
        QCOMPARE(f.families.find(third.id)->position, third.position + 1);
    }

    void familyMoves() {
        Fixture f;
        const QList<Family> before = f.families.list();
        // Moving the first up or the last down reports false and changes nothing; moving the
        // second up swaps the first two and keeps the size of the rest.
        QVERIFY(!f.families.move(before.first().id, true));
        QVERIFY(!f.families.move(before.last().id, false));
        QVERIFY(f.families.move(before.at(1).id, true));
        const QList<Family> after = f.families.list();
        QCOMPARE(after.at(0).id, before.at(1).id);
        QCOMPARE(after.at(1).id, before.at(0).id);
        QCOMPARE(after.mid(2).size(), before.mid(2).size());
    }

    void deletingAFamily_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("message");
        QTest::newRow("with a live sub-family")
            << "sub"
            << "Il y a une ou plusieurs sous-familles, suppression impossible.";
        QTest::newRow("with a live article")
            << "article"
            << "Il y a un ou plusieurs articles dans cette famille, suppression impossible.";
        QTest::newRow("with only deleted articles") << "deleted"
                                                    << "";
    }
    // An empty expected message means the removal must succeed, the family must vanish from find,
    // and FA_TIMECTRL must hold the fixed clock's stamp. Otherwise the UserError text must match
    // and the family must still be found.
    void deletingAFamily() {
        QFETCH(QString, fill);
        QFETCH(QString, message);
        Fixture f;
        const int id = f.families.add(QStringLiteral("Glaces"), 0, 0);
        if (fill == u"sub") f.families.add(QStringLiteral("Sorbets"), 0, id);
        // Both "article" and "deleted" add a saved article; "deleted" then removes it, which must
        // not block the family's removal.
        if (fill != u"sub") {
            ArticleRecord r = f.fresh(id, QStringLiteral("Vanille"), 3);
            f.articles.save(r);
            if (fill == u"deleted") f.articles.remove(r.id);
        }
        try {
            f.families.remove(id);
            QVERIFY2(message.isEmpty(), "deleted");
            QVERIFY(!f.families.find(id));
            // 261212173000 is init's 2026-12-12 17:30:00 written as two-digit year, month, day,
            // hour, minute and second.
            QCOMPARE(f.db->scalar("select FA_TIMECTRL from FAMILLES where IDFAMILLE_FAMILLES = ?", {id})
                         .toString(),
                     QStringLiteral("261212173000"));
        } catch (const UserError& e) {
            QCOMPARE(e.text(), message);
            QVERIFY(f.families.find(id));
        }
    }

    // parentChoices for top must leave out top and its whole subtree while still offering
    // unrelated families such as starters. Saving top under itself or under a descendant throws,
    // and its parent stays 0.
    void aFamilyIsNeverItsOwnParent() {
        Fixture f;
        const int top = f.families.add(QStringLiteral("Boissons"), 0, 0);
        const int sub = f.families.add(QStringLiteral("Chaudes"), 0, top);
        const int subsub = f.families.add(QStringLiteral("Thés"), 0, sub);
        QList<int> offered;
        for (const Family& c : f.families.parentChoices(top))
            offered << c.id;
        QVERIFY(!offered.contains(top) && !offered.contains(sub) && !offered.contains(subsub));
        QVERIFY(offered.contains(starters));
        for (int parent : {top, sub, subsub}) {
            Family fam = *f.families.find(top);
            fam.parent = parent;
            QVERIFY_THROWS_EXCEPTION(UserError, f.families.save(fam));
        }
        QCOMPARE(f.families.find(top)->parent, 0);
    }

    void familyNamesAreChecked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        // A name of only spaces counts as empty.
        QTest::newRow("empty") << "  " << false;
        QTest::newRow("21 characters") << QString(21, u'x') << false;
        QTest::newRow("200 characters") << QString(200, u'x') << false;
        QTest::newRow("quotes and accents") << "L'été \"glacé\"" << true;
        // Twenty accented characters pass while 21 plain ones fail, so the limit counts
        // characters, not bytes.
        QTest::newRow("20 characters") << QString(20, u'é') << true;
    }
    void familyNamesAreChecked() {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        Fixture f;
        Family fam = *f.families.find(starters);
        fam.name = name;
        // A rejected name must fail both when renaming an existing family and when adding a new
        // one.
        if (!saved) {
            QVERIFY_THROWS_EXCEPTION(UserError, f.families.save(fam));
            QVERIFY_THROWS_EXCEPTION(UserError, f.families.add(name, 0, 0));
            return;
        }
        f.families.save(fam);
        QCOMPARE(f.families.find(starters)->name, name);
    }

    // ---- articles -------------------------------------------------------------

    void aNewArticleIsNotForSaleUntilValidated() {
        Fixture f;
        const QStringList before = f.sellable(mains);
        const int id = f.articles.create(mains);
        // The demo holds 40 articles, as twoWorkstationsNeverShareANumber counts, so the first one
        // created is 41.
        QCOMPARE(id, 41);
        QCOMPARE(f.sellable(mains), before);
        QVERIFY(!EntryCatalog(*f.db).article(id));
        QCOMPARE(f.articles.ofFamily(mains).size(), before.size());

        ArticleRecord r = *f.articles.load(id);
        QVERIFY(r.pending);
        r.name = QStringLiteral("Bavette");
        r.price = 18.5;
        r.vatCode = 2;
        f.articles.save(r);
        // Once saved it joins the sellable list at the end, at position before.size() + 1, and
        // 18.5 / 1.10 = 16.818... is stored as 16.82 without VAT.
        QCOMPARE(f.sellable(mains), before + QStringList{QStringLiteral("Bavette 18.50")});
        QCOMPARE(f.column("AR_ORDER", id).toInt(), before.size() + 1);
        QCOMPARE(f.column("PRIXARTILCEHT_ARTICLES", id).toDouble(), 16.82);
    }

    void aDuplicateIsNotForSaleUntilValidated() {
        Fixture f;
        const QStringList before = f.sellable(mains);
        // The copy keeps name, price, VAT code and production but not the first barcode, and stays
        // out of sale until saved. Renamed and saved, it comes last at the steak's 17.50.
        const int id = f.articles.duplicate(steak);
        QCOMPARE(f.sellable(mains), before);
        ArticleRecord copy = *f.articles.load(id);
        const ArticleRecord original = *f.articles.load(steak);
        QVERIFY(copy.pending);
        QCOMPARE(copy.name, original.name);
        QCOMPARE(copy.price, original.price);
        QCOMPARE(copy.vatCode, original.vatCode);
        QCOMPARE(copy.production, original.production);
        QCOMPARE(copy.ean[0], QString()); // barcodes stay the original's
        copy.name = QStringLiteral("Steak frites XL");
        f.articles.save(copy);
        QCOMPARE(f.sellable(mains).last(), QStringLiteral("Steak frites XL 17.50"));
    }

    void numbersOfDeletedArticlesAreNeverReused() {
        Fixture f;
        ArticleRecord r = f.fresh(mains, QStringLiteral("Bavette"), 18);
        f.articles.save(r);
        f.articles.remove(r.id);
        // After the new article is deleted, the next one created still gets its id plus one.
        QCOMPARE(f.articles.create(mains), r.id + 1);
    }

    void savingChecksWhatWasTyped_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty designation") << "name"
                                           << " "
                                           << "Attention la désignation courte ne peut pas etre vide !";
        QTest::newRow("200-character designation")
            << "name" << QString(200, u'a')
            << "La désignation courte tient en 20 caractères au plus (elle en a 200).";
        QTest::newRow("VAT code that no longer exists")
            << "vat"
            << "9"
            << "Le taux de TVA de cet article n'existe plus : choisissez-en un autre.";
        QTest::newRow("barcode of another article, in its second code")
            << "ean"
            << "555"
            << "Attention ce code barre existe déjà !\rLe code 555 est celui de « Orangina ».";
        QTest::newRow("negative purchase price") << "purchase"
                                                 << "-1"
                                                 << "Le prix d'achat ne peut pas être négatif.";
        QTest::newRow("deleted family") << "family"
                                        << ""
                                        << "La famille choisie a été supprimée : choisissez-en une autre.";
        QTest::newRow("colour that is not a colour") << "color"
                                                     << "BLEU"
                                                     << "";
    }
    // Each row spoils one field of the steak and saves it with a stock movement of 5. The save
    // must throw, the stored name and family must stay, and T_STOCK must stay empty, so the
    // movement is not written either. An empty message only requires that an error was raised.
    void savingChecksWhatWasTyped() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Fixture f;
        // Orangina has a second barcode.
        f.db->exec("update ARTICLES set AR_EAN2 = '555' where IDTXT = 2");
        ArticleRecord r = *f.articles.load(steak);
        const ArticleRecord before = r;
        if (field == u"name") r.name = value;
        if (field == u"vat") r.vatCode = value.toInt();
        // 555 is the code just written into article 2's AR_EAN2.
        if (field == u"ean") r.ean[2] = value;
        if (field == u"purchase") r.purchase = value.toDouble();
        if (field == u"color") r.color = value;
        if (field == u"family") {
            // The family is added and removed at once, which gives an id that exists only as a
            // deleted family.
            r.family = f.families.add(QStringLiteral("Vide"), 0, 0);
            f.families.remove(r.family);
        }
        try {
            f.articles.save(r, StockMovement{5, QStringLiteral("CORRECTION")});
            QFAIL("saved");
        } catch (const UserError& e) {
            if (!message.isEmpty()) QCOMPARE(e.text(), message);
        }
        const ArticleRecord after = *f.articles.load(steak);
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.family, before.family);
        QCOMPARE(f.db->scalar("select count(*) from T_STOCK").toInt(), 0);
    }

    void quotesAndAccentsAreKept() {
        Fixture f;
        // Apostrophes, double quotes, semicolons, accents and ligatures must survive a save and a
        // load unchanged.
        ArticleRecord r = f.fresh(mains, QStringLiteral("L'œuf \"mimosa\" à"), 6.5);
        r.longName = QStringLiteral("Œuf mimosa, \"fait maison\" ; l'été");
        f.articles.save(r);
        const ArticleRecord back = *f.articles.load(r.id);
        QCOMPARE(back.name, r.name);
        QCOMPARE(back.longName, r.longName);
    }

    // The stock movement goes with its article: when it cannot be written, the article
    // is not changed either.
    void stockMovementIsWrittenWithItsArticle() {
        Fixture f;
        ArticleRecord r = *f.articles.load(steak);
        r.price = 21;
        f.articles.save(r, StockMovement{-2, QStringLiteral("CASSE, VOL, PERIMES")});
        // A movement of -2 shows as a stock of -2 and writes its reason to ST_INFO.
        QCOMPARE(f.articles.stock(steak), -2.0);
        QCOMPARE(f.db->scalar("select ST_INFO from T_STOCK").toString(),
                 QStringLiteral("CASSE, VOL, PERIMES"));
        // A movement of 0 writes no row, so the count stays 1.
        f.articles.save(r, StockMovement{0, QStringLiteral("DIVERS")});
        QCOMPARE(f.db->scalar("select count(*) from T_STOCK").toInt(), 1);

        // With T_STOCK dropped the movement cannot be written; the DbError must leave the price at
        // the 21 saved before, not 25.
        f.db->exec("drop table T_STOCK");
        r.price = 25;
        QVERIFY_THROWS_EXCEPTION(DbError, f.articles.save(r, StockMovement{3, QStringLiteral("DIVERS")}));
        QCOMPARE(f.articles.load(steak)->price, 21.0);
    }

    void changingFamilyMovesToTheEnd() {
        Fixture f;
        // Steak frites is at position 1 of 7 mains; the starters have 5 articles.
        ArticleRecord r = *f.articles.load(26); // Andouillette, position 3
        r.family = starters;
        f.articles.save(r);
        // Andouillette goes to the end of the starters, 5 + 1 = 6, and the mains close the gap,
        // going from 7 entries to 6.
        QCOMPARE(f.column("AR_ORDER", 26).toInt(), 6);
        QCOMPARE(f.order(mains).size(), 6);
        QCOMPARE(f.order(mains).at(2), QStringLiteral("3 Poulet rôti"));
        QCOMPARE(f.order(mains).last(), QStringLiteral("6 Plat du jour"));
        // Into an empty family: position 1.
        r.family = f.families.add(QStringLiteral("Vide"), 0, 0);
        f.articles.save(r);
        // An empty family starts its positions at 1.
        QCOMPARE(f.column("AR_ORDER", 26).toInt(), 1);
    }

    void deletingAnArticleClosesItsFamilysGap() {
        Fixture f;
        // Article 20 leaves the starters; positions 3 to 5 move to 2 to 4, and the removed row is
        // left with AR_ORDER 0 and AR_OLD "1".
        f.articles.remove(20); // position 2 of 5 starters
        QCOMPARE(f.order(starters), (QStringList{"1 Salade lyonnaise", "2 Soupe à l'oignon",
                                                 "3 Terrine maison", "4 Planche \"mixte\""}));
        QCOMPARE(f.column("AR_ORDER", 20).toInt(), 0);
        QCOMPARE(f.column("AR_OLD", 20), QStringLiteral("1"));
    }

    // Moves work on the article's own family and position, whatever list the screen shows.
    void articleMovesStayInTheirFamily() {
        Fixture f;
        // Family 4 is read first to show that moving mains leaves it untouched.
        const QStringList desserts = f.order(4);
        // Steak is first among the mains and Plat du jour last, so these moves report false.
        QVERIFY(!f.articles.move(steak, true));
        QVERIFY(!f.articles.move(plat, false));
        QVERIFY(f.articles.move(25, true));
        QCOMPARE(f.order(mains).mid(0, 2), (QStringList{"1 Quenelle de brochet", "2 Steak frites"}));
        QCOMPARE(f.order(4), desserts);
        // Accepts either a refused move of article 20 or Œuf cocotte then coming first.
        QVERIFY(!f.articles.move(20, true) || f.order(starters).at(0) == u"1 Œuf cocotte");
    }

    void deletingAnArticleInUse() {
        Fixture f;
        // A dish of the menu of the day: refused, nothing changes.
        try {
            f.articles.remove(salade);
            QFAIL("deleted");
        } catch (const UserError& e) {
            QVERIFY(e.text().contains(QStringLiteral("« Menu du jour »")));
        }
        QCOMPARE(f.column("AR_OLD", salade), QStringLiteral("0"));
        // On an open order: the question says so, and the order keeps its line.
        qortest::writeOrder(*f.db, QStringLiteral("261212120000"),
                            {{QStringLiteral("Steak frites"), 2, 17.5, 2, 10, steak}});
        // With the steak on an open order, deleteQuestion mentions it, remove still succeeds, and
        // the SAISIES line keeps its designation.
        QVERIFY(f.articles.deleteQuestion(steak).contains(QStringLiteral("commande en cours (table")));
        f.articles.remove(steak);
        QCOMPARE(f.db->scalar("select count(*) from SAISIES where SA_ARTICLE_ID = ?", {steak}).toInt(), 1);
        QCOMPARE(f.db->scalar("select DESARTICLE_SAISIE from SAISIES").toString(),
                 QStringLiteral("Steak frites"));
    }

    void barcodeFindsAnyOfTheThreeCodes() {
        Fixture f;
        f.db->exec("update ARTICLES set AR_EAN3 = '999' where IDTXT = 5");
        // A code matches in any of the three columns: 999 in AR_EAN3 finds article 5, the demo
        // code finds article 1, and an unknown code gives no value.
        QCOMPARE(f.articles.findBarcode(QStringLiteral("999")), std::optional<int>(5));
        QCOMPARE(f.articles.findBarcode(QStringLiteral("3760100000000")), std::optional<int>(1));
        QVERIFY(!f.articles.findBarcode(QStringLiteral("000")));
    }

    void positionsAreRebuiltWhenAllAreOne() {
        Fixture f;
        f.db->exec("update ARTICLES set AR_ORDER = 1 where AR_OLD <> '1'");
        // With every live position forced to 1, renumbering happens, and the starters come back in
        // name order; a second call finds nothing to do and returns false.
        QVERIFY(f.articles.renumberIfNeeded());
        QCOMPARE(f.order(starters), (QStringList{"1 Planche \"mixte\"", "2 Salade lyonnaise",
                                                 "3 Soupe à l'oignon", "4 Terrine maison", "5 Œuf cocotte"}));
        QVERIFY(!f.articles.renumberIfNeeded());
    }

    void stockAndSearch() {
        Fixture f;
        // A stock row of -3 for the steak shows up as its stock in the search result.
        f.db->exec("insert into T_STOCK (ST_IDARTICLE, ST_VARIANT, ST_INFO) values (?, -3, 'x')", {steak});
        const QList<ArticleRow> found = f.articles.search(QStringLiteral("STEAK"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().stock, -3.0);
        // Neither case nor accents hide an article.
        QCOMPARE(f.articles.search(QStringLiteral("creme")).size(), 2); // Café crème, Crème brûlée
        QCOMPARE(f.articles.search(QStringLiteral("BŒUF")).first().name, QStringLiteral("Tartare de bœuf"));
    }

    // Two workstations add families and articles at the same moment: every number is
    // taken once.
    void twoWorkstationsNeverShareANumber() {
        Fixture f;
        QList<QProcess*> workers;
        for (int w = 1; w <= 2; ++w) {
            // Two worker processes each add 15 families and 15 articles on the database
            // qortest::lastTarget gives.
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_catalogueworker"),
                     {qortest::lastTarget(), QString::number(w), QStringLiteral("15")});
            workers << p;
        }
        for (QProcess* p : workers) {
            // Each worker has two minutes, and exit code 0 means no DbError or UserError reached
            // its main.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
        }
        // 40 demo articles plus 30 new ones must all have distinct ids, and family ids must be
        // distinct too.
        QCOMPARE(f.db->scalar("select count(distinct IDTXT) from ARTICLES").toInt(), 40 + 30);
        QCOMPARE(f.db->scalar("select count(*) from ARTICLES").toInt(), 40 + 30);
        QCOMPARE(f.db->scalar("select count(distinct IDFAMILLE_FAMILLES) from FAMILLES").toInt(),
                 f.db->scalar("select count(*) from FAMILLES").toInt());
        // Positions in family 1 stay dense.
        QCOMPARE(
            f.db->scalar("select count(distinct AR_ORDER) from ARTICLES where FAMARTICLE_ARTICLES = 1 and "
                         "AR_OLD <> '1'")
                .toInt(),
            32);
    }

    // ---- shelf labels ---------------------------------------------------------

    void labelPage_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("labels");
        QTest::newRow("no label asked still makes one") << 0 << 1;
        QTest::newRow("three labels") << 3 << 3;
    }
    void labelPage() {
        QFETCH(int, count);
        QFETCH(int, labels);
        QTemporaryDir dir;
        // Writing before install throws a UserError.
        QVERIFY_THROWS_EXCEPTION(UserError, ArticleLabel::write(dir.path(), "x", 1, "", 1));
        ArticleLabel::install(dir.path());
        // The name is HTML-escaped and 7.425 shows as 7.43 €, once per label; install must also
        // have put label-article.html under ZPL.
        QFile page(ArticleLabel::write(dir.path(), QStringLiteral("Fish & <chips>"), 7.425, "3760", count));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QCOMPARE(html.count(QStringLiteral("Fish &amp; &lt;chips&gt;")), labels);
        QCOMPARE(html.count(QStringLiteral("7.43 €")), labels);
        QVERIFY(html.contains(QStringLiteral("%1 étiquette(s)").arg(labels)));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("ZPL/label-article.html"))));
    }

    // The page goes to a CUPS queue as a PDF job; a queue that does not exist is told
    // in French and nothing hangs.
    void labelsArePrintedThroughCups() {
        if (qortest::engine() != Engine::SQLite) QSKIP("no database here: once is enough");
        QTemporaryDir dir;
        ArticleLabel::install(dir.path());
        const QString page = ArticleLabel::write(dir.path(), QStringLiteral("Tarte Tatin"), 7.5, "3760", 2);
        // The page's base name tags the PDFs: leftovers with it are removed before and after, and
        // waitPdfs is asked for one PDF with this tag.
        const QString tag = QFileInfo(page).completeBaseName();
        rig::removePdfs(tag);
        ArticleLabel::print(page, QStringLiteral("qor-pdf"));
        const QStringList texts = rig::waitPdfs(tag, 1);
        QCOMPARE(texts.size(), 1);
        // Two labels were asked, so the name appears twice in the PDF text.
        QCOMPARE(texts.first().count(QStringLiteral("Tarte Tatin")), 2);
        QVERIFY(texts.first().contains(QStringLiteral("7.50 €")));
        rig::removePdfs(tag);
        try {
            ArticleLabel::print(page, QStringLiteral("absente-catalogue"));
            QFAIL("printed");
        } catch (const UserError& e) {
            // The error text must name the missing queue.
            QVERIFY2(e.text().contains(QStringLiteral("absente-catalogue")), qPrintable(e.text()));
        }
    }

    // ---- groups ---------------------------------------------------------------

    void groupComponents() {
        Fixture f;
        ArticleRecord menu = f.fresh(5, QStringLiteral("Formule"), 12);
        f.articles.save(menu);
        const GroupComponent first = f.groups.add(menu.id, steak);
        // A new group's first component gets position 2 and carries the steak's name and its price
        // of 17.5.
        QCOMPARE(first.position, 2);
        QCOMPARE(first.name, QStringLiteral("Steak frites"));
        QCOMPARE(first.price, 17.5);
        f.groups.add(menu.id, 21); // Soupe à l'oignon, with its apostrophe
        f.groups.add(menu.id, creme);
        QList<GroupComponent> c = f.groups.components(menu.id);
        QCOMPARE(c.at(1).name, QStringLiteral("Soupe à l'oignon"));
        const QList<GroupComponent> otherBefore = f.groups.components(menuDuJour);
        // Moving the second component up puts Soupe à l'oignon first at position 2, while the
        // components of Menu du jour keep their count and first position; the last cannot move
        // down.
        QVERIFY(f.groups.move(c.at(1).key, true));
        QVERIFY(!f.groups.move(c.at(2).key, false));
        c = f.groups.components(menu.id);
        QCOMPARE(c.at(0).name, QStringLiteral("Soupe à l'oignon"));
        QCOMPARE(c.at(0).position, 2);
        QCOMPARE(f.groups.components(menuDuJour).size(), otherBefore.size());
        QCOMPARE(f.groups.components(menuDuJour).first().position, otherBefore.first().position);
        f.groups.remove(c.at(1).key);
        // After the second component is removed, the last one keeps position 4, so removal leaves
        // a gap instead of renumbering.
        QCOMPARE(f.groups.components(menu.id).at(1).position, 4);
    }

    void aGroupNeverContainsItself() {
        Fixture f;
        ArticleRecord outer = f.fresh(5, QStringLiteral("Grand menu"), 30);
        f.articles.save(outer);
        f.groups.add(outer.id, menuDuJour);
        // A group cannot contain itself or a group that contains it, and a deleted article (20)
        // cannot be added; Menu du jour keeps its 3 components.
        QVERIFY_THROWS_EXCEPTION(UserError, f.groups.add(menuDuJour, menuDuJour));
        QVERIFY_THROWS_EXCEPTION(UserError, f.groups.add(menuDuJour, outer.id));
        f.articles.remove(20);
        QVERIFY_THROWS_EXCEPTION(UserError, f.groups.add(outer.id, 20));
        QCOMPARE(f.groups.components(menuDuJour).size(), 3);
    }

    // ---- groups in order entry ------------------------------------------------

    void aMenuIsExpandedIntoItsComponents_data() {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two menus") << "+"
                                   << "2"
                                   << QStringList{"2 Menu du jour 39.80 k1", "2 Salade lyonnaise 12.00 k1",
                                                  "2 Plat du jour 21.80 k1", "2 Crème brûlée 6.00 k1"};
        QTest::newRow("a menu taken back takes its dishes back")
            << "-"
            << "1"
            << QStringList{"-1 Menu du jour -19.90 k1", "-1 Salade lyonnaise -6.00 k1",
                           "-1 Plat du jour -10.90 k1", "-1 Crème brûlée -3.00 k1"};
    }
    void aMenuIsExpandedIntoItsComponents() {
        QFETCH(QString, sign);
        QFETCH(QString, qty);
        QFETCH(QStringList, lines);
        Fixture f;
        Till till(*f.db);
        // Till has cleared AR_ASKGROUP, so the menu is written with its three dishes; each
        // quantity follows the menu's, e.g. 2 × 19.90 = 39.80 for the menu line.
        const GroupSale sale = till.touch(menuDuJour, sign, qty);
        QVERIFY(sale.written && !sale.choose);
        QCOMPARE(till.lines(), lines);
    }

    // An offered component is cancelled by its "¤" counter-line, whatever the menu's sign.
    void offeredComponentsHaveTheirCounterLine_data() {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("sold") << "+"
                              << QStringList{"1 Menu du jour 19.90 k1", "1 Salade lyonnaise 6.00 k1",
                                             "1 Plat du jour 10.90 k1", "1 Crème brûlée 3.00 k1",
                                             "-1 ¤Crème brûlée -3.00 k0"};
        QTest::newRow("taken back") << "-"
                                    << QStringList{"-1 Menu du jour -19.90 k1",
                                                   "-1 Salade lyonnaise -6.00 k1",
                                                   "-1 Plat du jour -10.90 k1", "-1 Crème brûlée -3.00 k1",
                                                   "1 ¤Crème brûlée 3.00 k0"};
    }
    void offeredComponentsHaveTheirCounterLine() {
        QFETCH(QString, sign);
        QFETCH(QStringList, lines);
        Fixture f;
        const QList<GroupComponent> c = f.groups.components(menuDuJour);
        // The offered flag goes on the last component, Crème brûlée. Its counter-line has the
        // opposite sign, a "¤" prefix and production flag 0.
        f.groups.setOffered(c.last().key, true);
        QVERIFY(f.groups.components(menuDuJour).last().offered);
        Till till(*f.db);
        till.touch(menuDuJour, sign);
        QCOMPARE(till.lines(), lines);
        // Chosen by hand, the same component brings its counter-line too.
        f.db->exec("delete from SAISIES");
        // The dessert is sold alone with the component's key as its group link.
        CurrentArticle dessert = *EntryCatalog(*till.ctx.db).article(creme);
        dessert.selprixarticle = 3;
        GroupEntry(*till.ctx.db, till.store)
            .sell(dessert, QStringLiteral("+"), QStringLiteral("1"), c.last().key);
        QCOMPARE(till.lines(), (QStringList{"1 Crème brûlée 3.00 k1", "-1 ¤Crème brûlée -3.00 k0"}));
    }

    void componentQuantityTimesGroupQuantity() {
        Fixture f;
        // A component quantity of 0.5 times 3 menus gives 1.5, and a GA_PRICE of 0 gives a zero
        // total.
        f.db->exec("update T_GROUP_ARTICLE set GA_QUANTITY = 0.5, GA_PRICE = 0 where CODEGROUPE = ?",
                   {menuDuJour});
        Till till(*f.db);
        till.touch(menuDuJour, QStringLiteral("+"), QStringLiteral("3"));
        QCOMPARE(till.lines().value(1), QStringLiteral("1.5 Salade lyonnaise 0.00 k1"));
    }

    void aMenuWithAComponentNoLongerForSaleAddsNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("retired component") << "update ARTICLES set AR_OLD = '1' where IDTXT = 30";
        QTest::newRow("VAT code gone") << "update ARTICLES set CODETVAARTICLE_ARTICLES = 9 where IDTXT = 30";
        QTest::newRow("component gone") << "delete from ARTICLES where IDTXT = 30";
    }
    // Each damage makes Plat du jour unsellable in its own way; the sale must throw naming it and
    // write no line at all.
    void aMenuWithAComponentNoLongerForSaleAddsNothing() {
        QFETCH(QString, damage);
        Fixture f;
        f.db->exec(damage);
        Till till(*f.db);
        try {
            till.touch(menuDuJour);
            QFAIL("sold");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("« Plat du jour »")), qPrintable(e.text()));
        }
        QVERIFY(till.lines().isEmpty());
    }

    void aMenuThatAsksShowsItsComponents() {
        Fixture f;
        Till till(*f.db);
        // Till cleared AR_ASKGROUP, and this sets it back for Menu du jour alone, so only the menu
        // line is written and its three components come back as choices.
        f.db->exec("update ARTICLES set AR_ASKGROUP = '1' where IDTXT = ?", {menuDuJour});
        const GroupSale sale = till.touch(menuDuJour);
        QVERIFY(sale.choose);
        QCOMPARE(till.lines(), QStringList{"1 Menu du jour 19.90 k1"});
        QCOMPARE(sale.choices.size(), 3);
        QCOMPARE(sale.choices.at(1).id, plat);
        QCOMPARE(sale.choices.at(1).name, QStringLiteral("Plat du jour"));
        QCOMPARE(sale.choices.at(1).price, 10.90);
        // Without any component: the line, and an empty article area.
        f.db->exec("update ARTICLES set AR_ASKGROUP = '1' where IDTXT = ?", {menuEnfant});
        const GroupSale empty = till.touch(menuEnfant);
        QVERIFY(empty.choose && empty.choices.isEmpty());
        // Menu enfant has no component but still writes its own line, making two lines in all.
        QCOMPARE(till.lines().size(), 2);
    }

    // An open price is typed while nothing is held: another till must be able to write
    // meanwhile, so no transaction may be open when the keypad is.
    void pricesAreTypedOutsideAnyTransaction_data() {
        QTest::addColumn<QString>("openPrice");
        QTest::addColumn<int>("touched");
        QTest::addColumn<bool>("chosen"); // touched as a component button of the menu
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("an open-price article")
            << "update ARTICLES set PRIXARTICLETTC_ARTICLES = 0.01 where IDTXT = 31" << creme << false
            << QStringList{"1 Crème brûlée 12.50 k1"};
        QTest::newRow("an open-price menu")
            << "update ARTICLES set PRIXARTICLETTC_ARTICLES = 0.01 where IDTXT = 37" << menuDuJour << false
            << QStringList{"1 Menu du jour 12.50 k1", "1 Salade lyonnaise 6.00 k1", "1 Plat du jour 10.90 k1",
                           "1 Crème brûlée 3.00 k1"};
        QTest::newRow("an open-price component of an expanded menu")
            << "update T_GROUP_ARTICLE set GA_PRICE = 0.01 where CODEARTICLE = 30" << menuDuJour << false
            << QStringList{"1 Menu du jour 19.90 k1", "1 Salade lyonnaise 6.00 k1", "1 Plat du jour 12.50 k1",
                           "1 Crème brûlée 3.00 k1"};
        QTest::newRow("an open-price component chosen by hand")
            << "update T_GROUP_ARTICLE set GA_PRICE = 0.01 where CODEARTICLE = 30" << plat << true
            << QStringList{"1 Menu du jour 19.90 k1", "1 Plat du jour 12.50 k1"};
    }
    // In these rows a price of 0.01 stands for an open price, and the keypad types 12.50.
    // whileOpen records, at each keypad opening, whether the till's database is in a transaction,
    // and exactly one false is expected.
    void pricesAreTypedOutsideAnyTransaction() {
        QFETCH(QString, openPrice);
        QFETCH(int, touched);
        QFETCH(bool, chosen);
        QFETCH(QStringList, lines);
        Fixture f;
        f.db->exec(openPrice);
        Till till(*f.db);
        qortest::ScriptedKeypad keypad;
        keypad.typed << QStringLiteral("12.50");
        QList<bool> held;
        keypad.whileOpen = [&](const KeypadRequest&) { held << till.ctx.db->inTransaction(); };
        if (chosen) {
            f.db->exec("update ARTICLES set AR_ASKGROUP = '1' where IDTXT = ?", {menuDuJour});
            // In the chosen case the menu is sold first to get its choices, then the touched
            // component is sold with its choice key and the name and price taken from that choice.
            const GroupSale menu = till.touch(menuDuJour);
            // i is the index of the touched id among the menu's choices.
            const int i = int(std::find_if(menu.choices.begin(), menu.choices.end(),
                                           [&](const EntryArticle& a) { return a.id == touched; }) -
                              menu.choices.begin());
            CurrentArticle c = *EntryCatalog(*till.ctx.db).article(touched);
            c.seldesarticle = menu.choices.at(i).name;
            c.selprixarticle = menu.choices.at(i).price;
            QVERIFY(GroupEntry(*till.ctx.db, till.store)
                        .sell(c, QStringLiteral("+"), QStringLiteral("1"), menu.choiceKeys.at(i))
                        .written);
        } else {
            QVERIFY(till.touch(touched).written);
        }
        QCOMPARE(held, QList<bool>{false});
        QCOMPARE(till.lines(), lines);
    }

    // What was read before the price was asked is read again with the write: a menu
    // changed meanwhile on another workstation adds nothing, and the till says why.
    void aMenuChangedWhileItsPriceIsTypedAddsNothing_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        QTest::newRow("a component retired") << "update ARTICLES set AR_OLD = '1' where IDTXT = 19"
                                             << "« Salade lyonnaise »";
        QTest::newRow("a component's price in the menu changed")
            << "update T_GROUP_ARTICLE set GA_PRICE = 7 where CODEARTICLE = 19"
            << "a changé";
        QTest::newRow("a component taken out of the menu")
            << "delete from T_GROUP_ARTICLE where CODEGROUPE = 37 and CODEARTICLE = 31"
            << "a changé";
        QTest::newRow("the menu's price changed")
            << "update ARTICLES set PRIXARTICLETTC_ARTICLES = 21 where IDTXT = 37"
            << "a changé";
        QTest::newRow("the menu retired") << "update ARTICLES set AR_OLD = '1' where IDTXT = 37"
                                          << "« Menu du jour » n'est plus en vente";
    }
    void aMenuChangedWhileItsPriceIsTypedAddsNothing() {
        QFETCH(QString, change);
        QFETCH(QString, told);
        Fixture f;
        // Plat du jour's price in the menu becomes 0.01, so the keypad opens while the menu is
        // sold.
        f.db->exec("update T_GROUP_ARTICLE set GA_PRICE = 0.01 where CODEARTICLE = 30");
        Till till(*f.db);
        qortest::ScriptedKeypad keypad;
        keypad.typed << QStringLiteral("12.50");
        // While the keypad is open, the change is made through the fixture's own connection, not
        // the till's clone.
        keypad.whileOpen = [&](const KeypadRequest&) { f.db->exec(change); };
        try {
            till.touch(menuDuJour);
            QFAIL("sold");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(told), qPrintable(e.text()));
        }
        // The keypad must have opened exactly once, and no line may have been written.
        QCOMPARE(keypad.asked.size(), 1);
        QVERIFY(till.lines().isEmpty());
    }
};

QOR_DB_TEST_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
