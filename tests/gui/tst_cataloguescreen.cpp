// The catalogue by touch on the demo bistro: a family and an article created with
// their price and VAT rate and sold at once in order entry, a price changed, an
// article moved and deleted softly, a menu built and sold expanded and by choice,
// shelf labels.
#include "TillScreens.h"
#include "catalogue/ArticleLabel.h"
#include "catalogue/ui/Tdetailgroupeform.h"
#include "catalogue/ui/Teditarticleform.h"
#include "catalogue/ui/Teditfamilleform.h"
#include "catalogue/ui/Tfamilleform.h"
#include "core/Clock.h"
#include "core/ui/Tchoixcouleurfmx.h"
#include "order/NumberText.h"
#include "order/ui/Tsaisiefmx.h"
#include "rooms/ui/Tmainform.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"
#include "support/Touch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace qor;

using qortest::touch;

namespace {

// The row of a grid whose column shows text.
int rowOf(QTableWidget* grid, int column, const QString& text) {
    // Cells are compared trimmed, so padded texts such as "    4.50" still match; empty cells are
    // skipped, and -1 means no row.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, column) && grid->item(r, column)->text().trimmed() == text) return r;
    return -1;
}

// Sets the current cell and also clicks it, so code reacting to either sees the choice; a missing
// text fails the test.
void pick(QTableWidget* grid, int column, const QString& text) {
    const int r = rowOf(grid, column, text);
    QVERIFY2(r >= 0, qPrintable(text));
    grid->setCurrentCell(r, column);
    const QRect cell = grid->visualItemRect(grid->item(r, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Takes the first item whose text starts with the prefix, and emits activated by hand because
// setCurrentIndex alone does not emit it.
void choose(QComboBox* box, const QString& startsWith) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(startsWith)) {
            box->setCurrentIndex(i);
            emit box->activated(i);
            return;
        }
    QFAIL(qPrintable(startsWith));
}

} // namespace

// The context is loaded once for all tests, so catalogue changes made by one test remain for the
// next; each test gets a fresh family form and an empty SAISIES.
class TestCatalogueScreen : public QObject {
    Q_OBJECT

    TillContext ctx;
    Screens screens;
    qortest::ScriptedPrompt prompt;
    qortest::ScriptedKeypad keypad;
    std::unique_ptr<Tfamilleform> form;
    QList<std::function<void(QDialog&)>> onModal; // what the operator does in each window opened
    QStringList typed;                            // answers of the text boxes

    // Order entry on table 3: the family's button, then the article's.
    QStringList sell(int family, const QString& article, bool choose = false, const QString& component = {}) {
        // Opens order entry on room 1, table 3, touches the family's button, then the article
        // button whose designation matches, and for a menu sold by choice the component's button.
        // A missing button returns a one-line error text instead of the sale.
        Tsaisiefmx entry(ctx, screens);
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        table.nomsalle = QStringLiteral("\rSalle");
        table.nomtable = QStringLiteral("3");
        entry.FormShow(table);
        entry.findChild<QPushButton*>(QStringLiteral("imagefamille0"))->click();
        auto* f = entry.findChild<QPushButton*>(QStringLiteral("btnf%1").arg(family));
        if (!f) return {QStringLiteral("no family button")};
        QCoreApplication::processEvents();
        f->click();
        auto button = [&](const QString& name) -> QPushButton* {
            for (QPushButton* b : entry.findChildren<QPushButton*>())
                if (b->objectName().startsWith(u"btna") && b->property("designation").toString() == name)
                    return b;
            return nullptr;
        };
        QPushButton* a = button(article);
        if (!a) return {QStringLiteral("no article button")};
        a->click();
        if (choose) {
            QCoreApplication::processEvents();
            QPushButton* c = button(component);
            if (!c) return {QStringLiteral("no component button")};
            c->click();
        }
        QStringList out;
        // Each entry line reads quantity, designation, price, k and kitchen number, then rate with
        // %, for example "1 Sorbet citron 4.50 k1 5.5%", in row order then insertion order.
        for (const QSqlRecord& r :
             ctx.db->select("select QTEARTICLE_SAISIE, DESARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, SA_KITCHEN, "
                            "SA_TAXRATE from "
                            "SAISIES where NOTABLE_SAISIE = 3 order by SA_ROW, CLEAUTO_SAISIE"))
            out << QStringLiteral("%1 %2 %3 k%4 %5%")
                       .arg(NumberText::plain(r.value(0).toDouble()), r.value(1).toString(),
                            NumberText::fixed2(r.value(2).toDouble()))
                       .arg(r.value(3).toInt())
                       .arg(NumberText::plain(r.value(4).toDouble()));
        return out;
    }

  private slots:
    void initTestCase() {
        // Frozen once for the whole run; init never changes it.
        Clock::set(QDateTime(QDate(2026, 12, 12), QTime(18, 0, 0)));
        qortest::loadDemoContext(ctx);
        ctx.famGroupeOk = true;
        ctx.ean = true;
        ctx.fideliteok = true;
    }
    void init() {
        // A till built by a test puts its own dialogs back to nothing when it goes.
        qor::Keypad::install(&keypad);
        qor::Prompt::install(&prompt);
        // Only order lines are cleared; articles and families edited by earlier tests are kept.
        ctx.db->exec("delete from SAISIES");
        onModal.clear();
        typed.clear();
        prompt.answers.clear();
        prompt.shown.clear();
        form = std::make_unique<Tfamilleform>(ctx);
        // Text boxes take the queued answers in order and return no value once the queue is empty.
        form->askText = [this](const QString&, const QString&) -> std::optional<QString> {
            if (typed.isEmpty()) return std::nullopt;
            return typed.takeFirst();
        };
        // Each modal window is shown and handled by the next queued step, which may queue more
        // steps for windows it opens itself; a window with nothing queued fails the test.
        form->setShowModal([this](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            QVERIFY2(!onModal.isEmpty(), qPrintable(d.objectName()));
            onModal.takeFirst()(d);
            d.hide();
        });
        form->FormShow();
        form->show();
    }
    void cleanup() { form.reset(); }

    // The room screen's "Articles" button asks a PIN with the catalogue right.
    void theRoomScreenOpensTheCatalogueWithItsPin_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the owner") << "1234" << true;
        QTest::newRow("a waiter without the right") << "1111" << false;
        QTest::newRow("no PIN typed") << "" << false;
    }
    void theRoomScreenOpensTheCatalogueWithItsPin() {
        QFETCH(QString, pin);
        QFETCH(bool, opens);
        // Turned on for this test only, and turned off again at its end.
        ctx.utilisateurok = true;
        TillScreens till(ctx);
        qortest::ScriptedKeypad pins; // installed after the till's own
        if (!pin.isEmpty()) pins.typed << pin;
        bool opened = false;
        // Records whether the family form was opened instead of running it modally.
        till.catalogue().setShowModal(
            [&](QDialog& d) { opened = opened || d.objectName() == u"Tfamilleform"; });
        till.main().findChild<QPushButton*>(QStringLiteral("mainmenu1"))->click();
        QCOMPARE(opened, opens);
        // The PIN is asked exactly once in every row, including when nothing is typed.
        QCOMPARE(pins.asked.size(), 1);
        ctx.utilisateurok = false;
    }

    void createAFamilyAndAnArticleThenSellIt() {
        // The name of the new family, taken by askText.
        typed << QStringLiteral("Glaces");
        touch(form.get(), "btnajoutfamille");
        QCOMPARE(form->gridfamille->item(form->gridfamille->currentRow(), 0)->text(),
                 QStringLiteral("Glaces"));
        const int family = form->selectedFamily();

        // The keypad answer for the price touched in the editor.
        keypad.typed = {QStringLiteral("4.5")};
        onModal << [](QDialog& d) {
            auto& e = static_cast<Teditarticleform&>(d);
            QTest::keyClicks(e.editdesignation, QStringLiteral("Sorbet citron"));
            touch(&d, "btnprixttc");
            choose(e.cbtva, QStringLiteral("5.5"));
            // 4.50 including VAT at 5.5 % gives 4.50 / 1.055 = 4.265…, shown rounded as 4.27.
            QCOMPARE(e.editprixht->text(), QStringLiteral("4.27"));
            // Clicked five pixels in from the left, at half height.
            QTest::mouseClick(e.cbprod[1], Qt::LeftButton, {}, QPoint(5, e.cbprod[1]->height() / 2));
            // A French keyboard scanner types the digit row's symbols.
            for (QChar c : QStringLiteral("&é\"'(-è_çà"))
                QTest::sendKeyEvent(QTest::Click, e.editean[0], Qt::Key_unknown, QString(c), Qt::NoModifier);
            // The field turns the typed symbols into the digits 1 to 0.
            QCOMPARE(e.editean[0]->text(), QStringLiteral("1234567890"));
            touch(&d, "btnvalider");
        };
        touch(form.get(), "btnajoutarticle");
        // An empty queue shows the editor did open and its step ran.
        QVERIFY(onModal.isEmpty());
        QVERIFY2(prompt.shown.isEmpty(), qPrintable(prompt.shown.join(u'|')));
        QCOMPARE(form->sgarticle->rowCount(), 1);
        QCOMPARE(form->sgarticle->item(0, 1)->text(), QStringLiteral("Sorbet citron"));
        // The price is right-aligned in a field of eight characters.
        QCOMPARE(form->sgarticle->item(0, 2)->text(), QStringLiteral("    4.50"));

        // Sold at once: one at 4.50, kitchen 1, at the 5.5 % chosen in the editor.
        QCOMPARE(sell(family, QStringLiteral("Sorbet citron")), QStringList{"1 Sorbet citron 4.50 k1 5.5%"});
    }

    // An editor closed without "Valider" leaves nothing for sale.
    void aNewArticleClosedWithoutValidatingIsNotForSale() {
        pick(form->gridfamille, 0, QStringLiteral("Plats"));
        const int rows = form->sgarticle->rowCount();
        onModal << [](QDialog& d) { touch(&d, "btnfermer"); };
        touch(form.get(), "btnajoutarticle");
        QCOMPARE(form->sgarticle->rowCount(), rows);
        // No live article has an empty designation, so closing the editor left no blank article
        // behind.
        QCOMPARE(
            ctx.db->scalar("select count(*) from ARTICLES where AR_OLD <> '1'").toInt(),
            ctx.db->scalar("select count(*) from ARTICLES where AR_OLD <> '1' and DESARTICLE_ARTICLES <> ''")
                .toInt());
    }

    void aNewPriceIsUsedByTheNextSaleOnly() {
        pick(form->gridfamille, 0, QStringLiteral("Plats"));
        const int family = form->selectedFamily();
        // One sale at the old price before it is changed.
        QCOMPARE(sell(family, QStringLiteral("Poulet rôti")).size(), 1);
        pick(form->sgarticle, 1, QStringLiteral("Poulet rôti"));
        keypad.typed = {QStringLiteral("16.2")};
        onModal << [](QDialog& d) {
            touch(&d, "btnprixttc");
            touch(&d, "btnvalider");
        };
        touch(form.get(), "btnmodifarticle");
        // The earlier line keeps its 15.00; only the new sale uses 16.20.
        QCOMPARE(sell(family, QStringLiteral("Poulet rôti")),
                 (QStringList{"1 Poulet rôti 15.00 k1 10%", "1 Poulet rôti 16.20 k1 10%"}));
    }

    void moveThenDeleteSoftly() {
        pick(form->gridfamille, 0, QStringLiteral("Plats"));
        pick(form->sgarticle, 1, QStringLiteral("Quenelle de brochet"));
        // The article moves to the first row and stays selected.
        touch(form.get(), "btnmontearticle");
        QCOMPARE(form->sgarticle->item(0, 1)->text(), QStringLiteral("Quenelle de brochet"));
        QCOMPARE(form->sgarticle->currentRow(), 0);
        // No moves while a search across families is shown.
        typed << QStringLiteral("ris");
        // The search across families uses the typed "ris".
        touch(form.get(), "btnrecherche");
        QCOMPARE(form->rechercheart(), QStringLiteral("ris"));
        QVERIFY(!form->findChild<QPushButton*>(QStringLiteral("btnmontearticle"))->isEnabled());
        // Picking Plats again shows that family's articles for the steps below.
        pick(form->gridfamille, 0, QStringLiteral("Plats"));

        pick(form->sgarticle, 1, QStringLiteral("Andouillette"));
        prompt.answers = {true};
        // Soft deletion: the article leaves the grid but stays in ARTICLES with AR_OLD '1'.
        touch(form.get(), "btnsuparticle");
        QCOMPARE(prompt.asked.last(), QStringLiteral("Etes-vous sûr de vouloir supprimer cet article ?"));
        QCOMPARE(rowOf(form->sgarticle, 1, QStringLiteral("Andouillette")), -1);
        QCOMPARE(ctx.db->scalar("select AR_OLD from ARTICLES where DESARTICLE_ARTICLES = 'Andouillette'")
                     .toString(),
                 QStringLiteral("1"));
        // A family that still has articles stays.
        prompt.answers = {true};
        // Even with yes queued, the family is refused and stays, because it still has articles.
        touch(form.get(), "btnsupfamille");
        QCOMPARE(
            prompt.shown.last(),
            QStringLiteral("Il y a un ou plusieurs articles dans cette famille, suppression impossible."));
        QVERIFY(rowOf(form->gridfamille, 0, QStringLiteral("Plats")) >= 0);
    }

    void buildAMenuAndSellIt_data() {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QStringList>("lines");
        // Expanded: the menu line at 15.00, then each component at its own price, and the offered
        // dessert cancelled by a -1 line marked with ¤ in kitchen 0; sold by choice, only the
        // chosen dessert appears.
        QTest::newRow("expanded") << false
                                  << QStringList{"1 Formule midi 15.00 k0 10%", "1 Steak frites 17.50 k1 10%",
                                                 "1 Tarte Tatin 7.50 k1 10%", "-1 ¤Tarte Tatin 7.50 k0 10%"};
        QTest::newRow("chosen") << true
                                << QStringList{"1 Formule choix 15.00 k0 10%", "1 Tarte Tatin 7.50 k1 10%",
                                               "-1 ¤Tarte Tatin 7.50 k0 10%"};
    }
    void buildAMenuAndSellIt() {
        QFETCH(bool, ask);
        QFETCH(QStringList, lines);
        pick(form->gridfamille, 0, QStringLiteral("Menus"));
        const int family = form->selectedFamily();
        keypad.typed = {QStringLiteral("15")};
        // The group window opens from inside the editor, so its step is queued before btngroupe is
        // touched.
        onModal << [this, ask](QDialog& d) {
            auto& e = static_cast<Teditarticleform&>(d);
            QTest::keyClicks(e.editdesignation,
                             ask ? QStringLiteral("Formule choix") : QStringLiteral("Formule midi"));
            touch(&d, "btnprixttc");
            choose(e.cbtva, QStringLiteral("10"));
            onModal << [ask](QDialog& g) {
                auto& ge = static_cast<Tdetailgroupeform&>(g);
                choose(ge.cbfamille, QStringLiteral("Plats"));
                pick(ge.sgarticles, 0, QStringLiteral("Steak frites"));
                touch(&g, "btnajout");
                choose(ge.cbfamille, QStringLiteral("Desserts"));
                pick(ge.sgarticles, 0, QStringLiteral("Tarte Tatin"));
                touch(&g, "btnajout");
                QCOMPARE(ge.sgcomposants->rowCount(), 2);
                QCOMPARE(ge.sgcomposants->item(1, 1)->text(), QStringLiteral("Tarte Tatin"));
                // The dessert is offered with the menu.
                touch(&g, "btnoffert");
                QCOMPARE(ge.sgcomposants->item(1, 3)->text(), QStringLiteral("OFFERT"));
                // Decides whether selling the menu asks for a component, as sell does with ask.
                ge.cbdemander->setChecked(ask);
                touch(&g, "btnfermer");
            };
            touch(&d, "btngroupe");
            touch(&d, "btnvalider");
        };
        touch(form.get(), "btnajoutarticle");
        QVERIFY2(prompt.shown.isEmpty(), qPrintable(prompt.shown.join(u'|')));
        const QStringList sold =
            sell(family, ask ? QStringLiteral("Formule choix") : QStringLiteral("Formule midi"), ask,
                 QStringLiteral("Tarte Tatin"));
        QVERIFY2(sold == lines, qPrintable(sold.join(u"|")));
    }

    // The family editor never offers the family or its sub-families as parent.
    void editAFamily() {
        pick(form->gridfamille, 0, QStringLiteral("Boissons"));
        // The keypad answer for the discount, shown as -5.00.
        keypad.typed = {QStringLiteral("-5")};
        onModal << [](QDialog& d) {
            auto& e = static_cast<Teditfamilleform&>(d);
            QStringList parents;
            for (int i = 0; i < e.cbparent->count(); ++i)
                parents << e.cbparent->itemText(i);
            // The edited family and its sub-families, shown as name_id, must not be offered as
            // parent.
            for (const char* own : {"Boissons_1", "Softs_6", "Bières_7", "Vins_8", "Cafés_9"})
                QVERIFY2(!parents.contains(QString::fromUtf8(own)), own);
            // The first parent entry is empty, and an unrelated family is offered.
            QVERIFY(parents.contains(QStringLiteral("Plats_3")) && parents.first().isEmpty());
            e.editdesignation->setText(QStringLiteral("Boissons fraîches"));
            touch(&d, "btnremise");
            QCOMPARE(e.editremise->text(), QStringLiteral("-5.00"));
            touch(&d, "btncouleur");
            touch(&d, "btnvalider");
        };
        // The colour picker: a touch on a swatch.
        onModal << [](QDialog& d) { static_cast<Tchoixcouleurfmx&>(d).choose(QStringLiteral("FFD700")); };
        touch(form.get(), "btnmodiffamille");
        QVERIFY2(prompt.shown.isEmpty(), qPrintable(prompt.shown.join(u'|')));
        const Rows r = ctx.db->select(
            "select DESFAMILLE_FAMILLES, FA_DISCOUNT, FA_COLOR from FAMILLES where IDFAMILLE_FAMILLES = 1");
        QCOMPARE(r.first().value(0).toString(), QStringLiteral("Boissons fraîches"));
        QCOMPARE(r.first().value(1).toDouble(), -5.0);
        QCOMPARE(r.first().value(2).toString(), QStringLiteral("FFD700"));
        QVERIFY(rowOf(form->gridfamille, 0, QStringLiteral("Boissons fraîches")) >= 0);
    }

    void findByBarcodeAndSeeTheStock() {
        // Article 29 starts at -3 in stock and gets a third barcode to be found by.
        ctx.db->exec("insert into T_STOCK (ST_IDARTICLE, ST_VARIANT, ST_INFO) values (29, -3, 'CASSE')");
        ctx.db->exec("update ARTICLES set AR_EAN3 = '4242' where IDTXT = 29");
        // A French keyboard scanner types the digit row's symbols.
        typed << QStringLiteral("'é'é");
        // A variation of 5: -3 + 5 gives the new stock of 2 checked below.
        keypad.typed = {QStringLiteral("5")};
        onModal << [](QDialog& d) {
            auto& e = static_cast<Teditarticleform&>(d);
            QCOMPARE(e.editdesignation->text(), QStringLiteral("Risotto aux cèpes"));
            QCOMPARE(e.editstock->text(), QStringLiteral("-3"));
            touch(&d, "btnvariation");
            QCOMPARE(e.editnouveaustock->text(), QStringLiteral("2"));
            choose(e.cbmotif, QStringLiteral("ENTREE EN STOCK"));
            touch(&d, "btnvalider");
        };
        touch(form.get(), "btnrechercheean");
        QVERIFY(onModal.isEmpty());
        pick(form->gridfamille, 0, QStringLiteral("Plats"));
        // Turns on the stock column, where the article shows x2.
        QTest::mouseClick(form->cbstock, Qt::LeftButton, {}, QPoint(5, form->cbstock->height() / 2));
        QCOMPARE(
            form->sgarticle->item(rowOf(form->sgarticle, 1, QStringLiteral("Risotto aux cèpes")), 3)->text(),
            QStringLiteral("x2"));
        QCOMPARE(ctx.db->scalar("select ST_INFO from T_STOCK where ST_VARIANT = 5").toString(),
                 QStringLiteral("ENTREE EN STOCK"));
        form->cbstock->setChecked(false);
    }

    void shelfLabels() {
        // Installs the label files in the till's data folder.
        ArticleLabel::install(ctx.DefaultAliasPath);
        pick(form->gridfamille, 0, QStringLiteral("Entrées"));
        pick(form->sgarticle, 1, QStringLiteral("Planche \"mixte\""));
        QString shown;
        // Captures the page instead of opening it.
        form->articleEditor().openLabel = [&](const QString& page) { shown = page; };
        keypad.typed = {QStringLiteral("")}; // the count shown, 1
        prompt.answers = {false};            // shown, not printed
        onModal << [](QDialog& d) {
            touch(&d, "btnetiquette");
            touch(&d, "btnfermer");
        };
        touch(form.get(), "btnmodifarticle");
        QFile page(shown);
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(shown));
        const QString html = QString::fromUtf8(page.readAll());
        // Quotes in the designation are HTML-escaped in the page.
        QVERIFY(html.contains(QStringLiteral("Planche &quot;mixte&quot;")));
        QVERIFY(html.contains(QStringLiteral("16.00 €")));
        // A count of 1 gives one designation block.
        QCOMPARE(html.count(QStringLiteral("class=\"des\"")), 1);
        QVERIFY(!html.contains(u'['));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The C locale makes C-level number formatting and parsing use '.' as the decimal point, as
    // the expected texts assume.
    std::setlocale(LC_NUMERIC, "C");
    TestCatalogueScreen t;
    return qortest::runOnEngines(t, argc, argv);
}

#include "tst_cataloguescreen.moc"
