// The order-entry screen on the demo bistro: families, articles, quantity and sign,
// covers, the user of a line, the express strip and leaving the table.
#include "core/Settings.h"
#include "order/ui/Tsaisiefmx.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

using namespace qor;

namespace {

// A till on a fresh demo database with table 3 of the dining room chosen.
struct Fixture {
    TillContext ctx;
    // The table show() passes to FormShow; a test may change its fields, as couvert, between
    // shows.
    OpenOrder table;
    Screens screens;
    std::unique_ptr<Tsaisiefmx> screen;
    qortest::ScriptedKeypad keypad;
    qortest::ScriptedPrompt prompt;

    // Settings::read fills only the Settings part of ctx and needs the database before ctx takes
    // it; the callback runs last so its values win. The screen is built here but shown only by
    // show(), so a test can change the database first.
    explicit Fixture(const std::function<void(TillContext&)>& settings = {}) {
        auto db = qortest::newDatabase(true);
        static_cast<Settings&>(ctx) = Settings::read(*db, false);
        ctx.db = std::move(db);
        if (settings) settings(ctx);
        table.nosalle = 1;
        table.notable = 3;
        // Names with an apostrophe and quotes, which the title bar must show as written.
        table.nomsalle = QStringLiteral("\rSalle d'été");
        table.nomtable = QStringLiteral("Table \"3\"");
        screen = std::make_unique<Tsaisiefmx>(ctx, screens);
    }
    void show() {
        screen->FormShow(table);
        screen->show();
    }
    OpenOrder order() { return screen->store().order(); }
    // The main courses, from the root families.
    void plats() {
        button("imagefamille0")->click();
        button("btnf3")->click();
    }
    QPushButton* button(const QString& name) { return screen->findChild<QPushButton*>(name); }
    // Articles are found by the "designation" property among buttons named btna…; nullptr when
    // none matches, which touch reports with the designation.
    QPushButton* article(const QString& designation) {
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->objectName().startsWith(u"btna") && b->property("designation").toString() == designation)
                return b;
        return nullptr;
    }
    void touch(const QString& designation) {
        QPushButton* b = article(designation);
        QVERIFY2(b, qPrintable(designation));
        b->click();
    }
    // Same layout as the line-button tests' grid, without the total.
    QStringList grid() {
        auto* sg1 = screen->findChild<QTableWidget*>(QStringLiteral("sg1"));
        QStringList rows;
        for (int r = 0; r < sg1->rowCount(); ++r)
            rows << sg1->item(r, 0)->text() + u' ' + sg1->item(r, 1)->text() + u' ' +
                        sg1->item(r, 2)->text().trimmed();
        return rows;
    }
    QString label(const QString& name) { return screen->findChild<QLabel*>(name)->text(); }
    // The ids after "btnf" are sorted as numbers, so "10" follows "9" instead of coming before "2"
    // as a string sort would place it.
    QStringList families() {
        QStringList ids;
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->objectName().startsWith(u"btnf")) ids << b->objectName().mid(4);
        std::sort(ids.begin(), ids.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        return ids;
    }
};

} // namespace

class TestOrderEntry : public QObject {
    Q_OBJECT
  private slots:
    void takeAnOrderAndComeBack() {
        Fixture f;
        f.show();
        // The title ends with the room and table as written, the PASSAGE client, an empty user
        // name between two spaces and 0 covers.
        QVERIFY(f.grid().isEmpty());
        QCOMPARE(f.label("LabelTotal"), QStringLiteral("0.00"));
        QVERIFY(f.label("BarreTitre")
                    .endsWith(u"\nSalle d'été - Table \"3\" - Client : PASSAGE - Utilisateur  - "
                              "Nb couverts 0"));

        // Opening shows the first root family's articles and its sub-families.
        QCOMPARE(f.families(), (QStringList{"6", "7", "8", "9"}));
        QVERIFY(f.article(QStringLiteral("Sirop à l'eau")));
        f.button("imagefamille0")->click();
        QCOMPARE(f.families(), (QStringList{"1", "2", "3", "4", "5"}));

        // A leaf family shows its articles and keeps the family buttons.
        f.button("btnf3")->click();
        QCOMPARE(f.families(), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(f.article(QStringLiteral("Steak frites"))->findChild<QLabel*>()->text(),
                 QStringLiteral("Steak frites\n   17.50€"));
        f.touch(QStringLiteral("Steak frites"));
        f.touch(QStringLiteral("Steak frites"));
        // 2 × 17.50 = 35.00; touching the same article again raises the quantity of its line
        // instead of adding one.
        QCOMPARE(f.grid(), (QStringList{"2 Steak frites 35.00"}));

        // A family with sub-families: its articles, and its children replace the buttons.
        f.button("btnf1")->click();
        QCOMPARE(f.families(), (QStringList{"6", "7", "8", "9"}));
        QCOMPARE(f.screen->lbidfam(), QStringList{"1"});
        f.button("btnf7")->click();
        QCOMPARE(f.families(), (QStringList{"6", "7", "8", "9"}));

        // Quantity from the keypad, then the sign: the repeated article moves by that much.
        f.keypad.typed << "3";
        // The keypad takes the queued 3; that quantity serves one article touch, then falls back
        // to 1.
        f.button("Labelqte")->click();
        QCOMPARE(f.keypad.asked.last().title, QStringLiteral(" Quantité"));
        QCOMPARE(f.keypad.asked.last().pad, KeypadRequest::Pad::Touch);
        QCOMPARE(f.button("Labelqte")->text(), QStringLiteral("3"));
        f.touch(QStringLiteral("Pression 25cl"));
        QCOMPARE(f.button("Labelqte")->text(), QStringLiteral("1"));
        // With the sign at −, the next touch of Pression takes one unit off its line, 3 − 1 = 2,
        // and the sign returns to +.
        f.button("btnpm")->click();
        QCOMPARE(f.button("btnpm")->text(), QStringLiteral("-"));
        f.touch(QStringLiteral("Pression 25cl"));
        QCOMPARE(f.button("btnpm")->text(), QStringLiteral("+"));
        // A keypad closed without validation keeps the quantity.
        f.button("Labelqte")->click();
        QCOMPARE(f.button("Labelqte")->text(), QStringLiteral("1"));
        // 2 × 3.80 = 7.60 for the beers; 35.00 + 7.60 = 42.60.
        QCOMPARE(f.grid(), (QStringList{"2 Steak frites 35.00", "2 Pression 25cl 7.60"}));
        QCOMPARE(f.label("LabelTotal"), QStringLiteral("42.60"));

        // Back from the first level returns to the root families.
        f.button("ImageReculfamille")->click();
        QCOMPARE(f.families(), (QStringList{"1", "2", "3", "4", "5"}));

        // Covers: on every line and in the title; a closed keypad changes nothing.
        f.keypad.typed << "4";
        // Only one value is queued: the first click sets 4 covers, the second finds nothing to
        // take and changes nothing.
        f.button("btncouvert")->click();
        f.button("btncouvert")->click();
        QVERIFY(f.label("BarreTitre").endsWith(u"Nb couverts 4"));
        Database& db = *f.ctx.db;
        QCOMPARE(db.scalar("select count(*) from SAISIES where COUVERTS = 4").toInt(), 2);

        // The hourglass: the table waits, on every line.
        const QString order = f.order().nosaisie;
        // The hourglass hides the screen and marks both lines of table 3 with SA_INFO 1; no line
        // in SAISIES has another value.
        f.button("btnsablier")->click();
        QVERIFY(!f.screen->isVisible());
        QCOMPARE(db.scalar("select count(*) from SAISIES where SA_INFO = 1 and NOSALLE_SAISIE = 1 and "
                           "NOTABLE_SAISIE = 3")
                     .toInt(),
                 2);
        QCOMPARE(db.scalar("select count(*) from SAISIES where coalesce(SA_INFO, 0) <> 1").toInt(), 0);

        // Back on the table: the same order, its lines, covers and totals.
        f.table.couvert = 0;
        // couvert is reset on the table passed to FormShow, yet the order comes back with 4
        // covers, so they come from the saved order.
        f.show();
        QCOMPARE(f.order().nosaisie, order);
        QCOMPARE(f.grid(), (QStringList{"2 Steak frites 35.00", "2 Pression 25cl 7.60"}));
        QCOMPARE(f.order().couvert, 4);
        QVERIFY(f.label("BarreTitre")
                    .startsWith(order + QStringLiteral("\nSalle d'été - Table \"3\" - Client : PASSAGE")));
        // Closing sets SA_INFO back to 0 on both lines.
        f.button("btnclose")->click();
        QCOMPARE(db.scalar("select count(*) from SAISIES where SA_INFO = 0").toInt(), 2);
    }

    // A finger tap on an article button in the kinetic scroll area enters the article.
    void tapOnAnArticle() {
        Fixture f;
        f.show();
        // The mouse click below is sent to an on-screen position, so the window must be exposed
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(f.screen.get()));
        f.plats();
        QPushButton* b = f.article(QStringLiteral("Poulet rôti"));
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        // The grid is polled for up to 10000 ms rather than compared once after the click.
        QTRY_COMPARE_WITH_TIMEOUT(f.grid(), QStringList{"1 Poulet rôti 15.00"}, 10000);
    }

    void leavingAnEmptyTableWritesNothing() {
        Fixture f;
        f.show();
        // With no line entered the hourglass writes no row to SAISIES.
        f.button("btnsablier")->click();
        QCOMPARE(f.ctx.db->scalar("select count(*) from SAISIES").toInt(), 0);
    }

    void userOfALine() {
        Fixture f([](TillContext& c) { c.utilisateurok = true; });
        f.ctx.db->exec("update T_USER set US_PWD = '7' where US_ID = 3"); // Marc, a one-digit code
        f.show();
        f.plats();
        f.touch(QStringLiteral("Steak frites"));
        f.touch(QStringLiteral("Poulet rôti"));
        auto* sg1 = f.screen->findChild<QTableWidget*>(QStringLiteral("sg1"));
        // Row 0, Steak frites, is the line whose user may change.
        sg1->selectRow(0);
        // A wrong code changes nothing and asks nothing.
        f.keypad.typed << "5";
        // Code 5 matches no user, so no question is asked.
        f.button("btnutilisateur")->click();
        QVERIFY(f.prompt.asked.isEmpty());
        // Code 7 matches Marc; once the question is answered yes only the selected line gets #3,
        // row 1 keeps #0, and the title shows Marc.
        f.keypad.typed << "7";
        f.prompt.answers << true;
        f.button("btnutilisateur")->click();
        // The code keypad allows one digit and does not mask it.
        QCOMPARE(f.keypad.asked.last().lgmax, 1);
        QVERIFY(!f.keypad.asked.last().masked);
        QCOMPARE(f.prompt.asked, QStringList{"Voulez-vous changer l'utilisateur\nde la ligne en cours ?"});
        QCOMPARE(f.ctx.nomutilisateur, QStringLiteral("Marc"));
        QCOMPARE(sg1->item(0, 3)->text(), QStringLiteral("#3"));
        QCOMPARE(sg1->item(1, 3)->text(), QStringLiteral("#0"));
        QVERIFY(f.label("BarreTitre").contains(u" - Utilisateur Marc"));
    }

    void openPriceUsesTheKeypad() {
        Fixture f;
        // With this price, touching the article opens the price keypad instead of entering the
        // line at once.
        f.ctx.db->exec("update ARTICLES set PRIXARTICLETTC_ARTICLES = 0.01 where IDTXT = 25"); // Quenelle
        f.show();
        f.plats();
        f.keypad.typed << "12.5";
        f.touch(QStringLiteral("Quenelle de brochet"));
        QCOMPARE(f.keypad.asked.last().title, QStringLiteral(" Prix"));
        QVERIFY(!f.keypad.asked.last().negative);
        QVERIFY(f.keypad.asked.last().signVisible);
        f.touch(QStringLiteral("Quenelle de brochet")); // keypad closed: no line
        // Only one line, at the 12.50 typed.
        QCOMPARE(f.grid(), QStringList{"1 Quenelle de brochet 12.50"});
    }

    void expressStrip() {
        // With margevestiaire1 empty no express method is chosen on show, so reglementok starts
        // true; the cloakroom test differs only by a non-empty value.
        Fixture f([](TillContext& c) {
            c.encaissedirect = 1;
            c.margevestiaire1.clear();
        });
        f.show();
        QCOMPARE(f.button("btnexpress1")->text(), QStringLiteral("Espèces"));
        QCOMPARE(f.button("btnexpress2")->text(), QStringLiteral("Carte bancaire"));
        QVERIFY(f.screen->reglementok());
        // Method 2 clears reglementok and moves Recrouge to x 128; method 4 then sets the choice
        // to 0 and reglementok back to true.
        f.button("btnexpress2")->click();
        QCOMPARE(f.screen->paiementexpress(), qint16(2));
        QVERIFY(!f.screen->reglementok());
        auto* marker = f.screen->findChild<QWidget*>(QStringLiteral("Recrouge"));
        QCOMPARE(marker->property("qorDesign").toRectF().x(), 128.0);
        f.button("btnexpress4")->click();
        QCOMPARE(f.screen->paiementexpress(), qint16(0));
        QVERIFY(f.screen->reglementok());
        QVERIFY(!f.button("imageprod")->isHidden());
    }

    void cloakroomModeChoosesTheFirstExpressMethod() {
        Fixture f([](TillContext& c) {
            c.encaissedirect = 1;
            // A non-empty margevestiaire1 chooses method 1 on show, puts Recrouge at x 4 and hides
            // imageprod.
            c.margevestiaire1 = QStringLiteral("000");
        });
        f.show();
        QCOMPARE(f.screen->paiementexpress(), qint16(1));
        QVERIFY(!f.screen->reglementok());
        QCOMPARE(
            f.screen->findChild<QWidget*>(QStringLiteral("Recrouge"))->property("qorDesign").toRectF().x(),
            4.0);
        QVERIFY(f.button("imageprod")->isHidden());
    }

    void articleButtonsPerRow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<qreal>>("xs");
        // Buttons sit at 5 + i × (width + 1) along a row: 5, 136, 267, 398 for 130; the last x
        // listed is the second row's first button, back at 5.
        QTest::newRow("130 units wide: four buttons a row") << 130 << QList<qreal>{5, 136, 267, 398, 5};
        QTest::newRow("99 units wide: five buttons a row") << 99 << QList<qreal>{5, 105, 205, 305, 405, 5};
        QTest::newRow("170 units wide: three buttons a row") << 170 << QList<qreal>{5, 176, 347, 5};
    }
    void articleButtonsPerRow() {
        QFETCH(int, width);
        QFETCH(QList<qreal>, xs);
        // The width goes into the quint8 setting; all widths used stay below 256.
        Fixture f([width](TillContext& c) { c.lgbtnarticle = static_cast<quint8>(width); });
        f.show();
        f.plats(); // seven main courses
        for (int i = 0; i < xs.size(); ++i) {
            QPushButton* b = f.button(QStringLiteral("btna%1").arg(i));
            QVERIFY(b);
            QCOMPARE(b->property("qorDesign").toRectF().x(), xs.at(i));
        }
        // The second row starts at y 61.
        QCOMPARE(f.button(QStringLiteral("btna%1").arg(xs.size() - 1))->property("qorDesign").toRectF().y(),
                 61.0);
    }

    // A customer display that cannot be opened is reported once; entry goes on.
    void missingCustomerDisplay() {
        // ports.ini maps COM9 to a device that does not exist, and DefaultAliasPath points the
        // till at this directory.
        const QString data = qortest::scratchDir() + QStringLiteral("/afficheur/");
        QDir().mkpath(data);
        QFile ini(data + QStringLiteral("ports.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("COM9=/nonexistent/ttyQOR\n");
        ini.close();
        Fixture f([&](TillContext& c) {
            c.affichageClient = QStringLiteral("COM9");
            c.DefaultAliasPath = data;
        });
        f.show();
        // Opening the display fails on show with one message ending in the advice, given once;
        // entering an article afterwards adds the line without a second message.
        QCOMPARE(f.prompt.shown.size(), 1);
        QVERIFY(f.prompt.shown.first().endsWith(u"\rVérifiez les paramétrages de l'afficheur clients"));
        QCOMPARE(f.prompt.shown.first().count(QStringLiteral("Vérifiez les paramétrages")), 1); // advice once
        f.plats();
        f.touch(QStringLiteral("Steak frites"));
        QCOMPARE(f.grid(), QStringList{"1 Steak frites 17.50"});
        QCOMPARE(f.prompt.shown.size(), 1);
    }

    void familyRowsScroll() {
        Fixture f;
        // Nineteen root families: four rows of six, two of them out of sight.
        for (int id = 10; id < 24; ++id)
            f.ctx.db->exec(
                "insert into FAMILLES (IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES, TRI_FAMILLES, FA_PARENT, "
                "FA_COLOR, FA_OLD) values (?, ?, ?, 0, 'CCCCCC', '0')",
                {id, QStringLiteral("Famille,n° %1").arg(id), id});
        // Families 10–23 join the demo roots 1–5, 19 in all.
        f.show();
        f.button("imagefamille0")->click();
        QCOMPARE(f.families().size(), 19);
        // Family 23 is the nineteenth, first of the fourth row at y 216 = 3 × 72; the comma in its
        // name becomes a line break on its label.
        QCOMPARE(f.button("btnf23")->property("qorDesign").toRectF().topLeft(), QPointF(5, 216));
        QCOMPARE(f.button("btnf23")->findChild<QLabel*>()->text(), QStringLiteral("Famille\nn° 23"));
        auto* bar = f.screen->findChild<QScrollArea*>(QStringLiteral("vsbfamille"))->verticalScrollBar();
        // One row of scrolling is 72 design units scaled by the screen's height over designHeight
        // and rounded.
        const int row = qRound(72.0 * f.screen->height() / Tsaisiefmx::designHeight);
        // ImageBF scrolls down a row per click and stops at the maximum; ImageHF scrolls up a row
        // and stops at 0.
        f.button("ImageBF")->click();
        QCOMPARE(bar->value(), row);
        f.button("ImageBF")->click();
        f.button("ImageBF")->click(); // stops at the last row
        QCOMPARE(bar->value(), bar->maximum());
        f.button("ImageHF")->click();
        QCOMPARE(bar->value(), bar->maximum() - row);
        f.button("ImageHF")->click();
        f.button("ImageHF")->click();
        QCOMPARE(bar->value(), 0);
    }

    // Controls whose work comes later are in place and say so when touched.
    void placedControlsSayTheyComeLater() {
        Fixture f;
        f.show();
        const QStringList names = {"btnclient", "btneanclient", "btneanarticle"};
        for (const QString& n : names) {
            QPushButton* b = f.button(n);
            QVERIFY2(b, qPrintable(n));
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(n));
            // Messages are cleared for each button, so each click must show exactly one,
            // containing that button's accessible name.
            f.prompt.shown.clear();
            b->click();
            QCOMPARE(f.prompt.shown.size(), 1);
            QVERIFY(f.prompt.shown.first().contains(b->accessibleName()));
        }
        // None of the three clicks adds a line.
        QVERIFY(f.grid().isEmpty());
    }
};

QOR_DB_TEST_MAIN(TestOrderEntry)
#include "tst_orderentry.moc"
