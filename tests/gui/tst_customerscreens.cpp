// The customer screens by touch, on the demo bistro: the management list (search as
// you type, add, modify, delete softly, export), the record, and the touch list and
// card that order entry opens to attach a customer to the order.
#include "core/Clock.h"
#include "core/Settings.h"
#include "core/ui/TouchKeyboard.h"
#include "customers/CustomerStore.h"
#include "customers/ui/CustomerModel.h"
#include "customers/ui/TZoomClientsForm.h"
#include "customers/ui/Tclientform.h"
#include "customers/ui/Tinfoclientfmx.h"
#include "customers/ui/Tlisteclientfmx.h"
#include "order/ui/Tsaisiefmx.h"
#include "support/ScriptedKeypad.h"
#include "support/ScriptedTextEntry.h"
#include "support/TestDb.h"
#include "support/Touch.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace qor;

using qortest::touch;
using qortest::whenModal;

namespace {

// Letters typed on the screen's own keyboard.
void typeOnKeys(QWidget* window, const QString& letters) {
    // Each letter is touched as the key named "touche" followed by that letter, so "DU" touches
    // "toucheD" and then "toucheU"; an empty string touches nothing.
    for (const QChar c : letters)
        touch(window, QStringLiteral("touche") + c);
}

// Gives the nom of every customer the model holds, in the model's order, so a comparison also
// checks how the list is sorted.
QStringList surnames(const CustomerModel* m) {
    QStringList out;
    for (const Customer* c : m->customers())
        out << c->nom;
    return out;
}

// Gives 0 when no row is selected; otherwise gives the id of the customer on the first selected
// row, looked up through the model's row index.
int selectedId(QTableView* grid, const CustomerModel* m) {
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : m->at(rows.first().row())->id;
}

// Each test builds its own Fixture, so the four added customers, the fixed clock and the record
// form never carry over from one test to the next.
struct Fixture {
    TillContext ctx;
    qortest::ScriptedPrompt prompt;
    qortest::ScriptedTextEntry text;
    qortest::ScriptedKeypad keypad;
    std::unique_ptr<Tclientform> record;
    Fixture() {
        // The clock is fixed before the demo data is loaded, so anything stamped with the time
        // gets the same value on every run.
        Clock::set(QDateTime(QDate(2026, 12, 11), QTime(12, 0)));
        qortest::loadDemoContext(ctx);
        CustomerStore store(*ctx.db);
        // These four names are added on top of the demo customers and mix cases and an accent; the
        // search rows below depend on that mix.
        for (const char* name : {"DUBOIS", "Leduc", "Écuyer", "dupont"})
            store.add(QString::fromUtf8(name));
        // The record form is built only after the names are added, and every list screen below is
        // handed this one form.
        record = std::make_unique<Tclientform>(ctx);
    }
    // Clock::set is given an empty QDateTime here, so a later test does not inherit the fixed
    // time.
    ~Fixture() { Clock::set({}); }
};

} // namespace

class TestCustomerScreens : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives the search-field button to touch, the letters to type, and the surnames the
    // list must then show, in that order.
    void managementListSearchesAsYouType_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        // LEDUC contains DU but does not begin with it, so it must stay out of this list.
        QTest::newRow("DU: the names that begin with it, not LEDUC")
            << "btnnom"
            << "DU" << QStringList{"DUBOIS", "dupont", "DURAND"};
        QTest::newRow("ECU finds the name written with an accent") << "btnnom"
                                                                   << "ECU" << QStringList{"Écuyer"};
        QTest::newRow("first names") << "btnprenom"
                                     << "HE" << QStringList{"LEFÈVRE"};
        // With an empty search the list is expected to hold these eight names; this row is where
        // the sort order is fixed.
        QTest::newRow("nothing typed: every customer but row 1")
            << "btnnom"
            << ""
            << QStringList{"DUBOIS", "dupont", "DURAND", "Écuyer", "Leduc", "LEFÈVRE", "MARTIN", "O'BRIEN"};
    }
    // The same search is made three ways: by the screen's keys, with one key taken off, and by the
    // physical keyboard in lower case.
    void managementListSearchesAsYouType() {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        Fixture f;
        TZoomClientsForm list(f.ctx, *f.record);
        list.show();
        touch(&list, field);
        typeOnKeys(&list, keys);
        // The search field must show exactly the letters that were touched.
        QCOMPARE(list.editrecherche->text(), keys);
        QCOMPARE(surnames(list.model()), expected);
        // "<-" takes the last letter off and searches again.
        if (!keys.isEmpty()) {
            touch(&list, QStringLiteral("toucheEffacer"));
            QCOMPARE(list.editrecherche->text(), keys.chopped(1));
            // Taking off a letter can only widen the match, so the count is checked as at least
            // the previous count rather than as an exact list.
            QVERIFY(surnames(list.model()).size() >= expected.size());
        }
        // Typed on a keyboard, in lower case: shown in upper case, the same search.
        list.editrecherche->clear();
        // keyClicks sends lower-case letters; the field must still read in upper case and the list
        // must match the touched search.
        QTest::keyClicks(list.editrecherche, keys.toLower());
        QCOMPARE(list.editrecherche->text(), keys);
        QCOMPARE(surnames(list.model()), expected);
    }

    // These steps share one list and one database, so each one starts from the state the one
    // before it left.
    void managementListAddsModifiesDeletesAndExports() {
        Fixture f;
        TZoomClientsForm list(f.ctx, *f.record);
        QStringList opened;
        // openFile is replaced so that the export does not launch a real viewer; the path it is
        // given is recorded for the check further down.
        list.openFile = [&](const QString& path) { opened << path; };
        list.show();

        // Add: an empty name adds nothing; a name is added, listed and selected.
        f.text.typed << QString(QStringLiteral("  "))
                     << QString(QStringLiteral("Zoé d'Alembert \"la Grande\""));
        // The first scripted answer is two spaces, so this touch must leave the list at its eight
        // rows.
        touch(&list, QStringLiteral("btnajouter"));
        QCOMPARE(list.list().size(), 8);
        // The second answer is the name with an apostrophe and double quotes; the questions asked
        // of the text entry are recorded, so the title and label of the last one can be checked.
        touch(&list, QStringLiteral("btnajouter"));
        QCOMPARE(f.text.asked.last().title, QStringLiteral("Ajouter un client"));
        QCOMPARE(f.text.asked.last().label, QStringLiteral("Nom du client :"));
        // The new customer is expected to get id 10 and to be the selected row right after it is
        // added.
        QCOMPARE(selectedId(list.grille, list.model()), 10);
        QCOMPARE(list.model()->at(list.model()->rowOf(10))->nom,
                 QStringLiteral("Zoé d'Alembert \"la Grande\""));

        // Customer 2 cannot be deleted; a customer of an open order neither.
        list.select(2);
        // Customer 2 is refused with the undeletable text, shown as a message and not asked as a
        // question, and DURAND stays in the list.
        touch(&list, QStringLiteral("btnsupprimer"));
        QCOMPARE(f.prompt.shown.last(), CustomerStore::undeletableText());
        QVERIFY(surnames(list.model()).contains(QStringLiteral("DURAND")));
        // Confirmed: MARTIN leaves the list, and stays in the table.
        f.prompt.answers = {true};
        list.select(5);
        touch(&list, QStringLiteral("btnsupprimer"));
        // The deletion here is soft: MARTIN is hidden from the list, but the row stays in CLIENTS
        // with CL_OLD set to "1".
        QCOMPARE(f.prompt.asked.last(), CustomerStore::confirmDeleteText());
        QVERIFY(!surnames(list.model()).contains(QStringLiteral("MARTIN")));
        QCOMPARE(f.ctx.db->scalar(QStringLiteral("select CL_OLD from CLIENTS where IDTXT = 5")).toString(),
                 QStringLiteral("1"));

        // Export of the selection as filtered: the file of the data folder, then opened.
        typeOnKeys(&list, QStringLiteral("L"));
        // The export takes only the filtered rows; after the "L" search these are Leduc and
        // LEFÈVRE, so the file holds exactly two lines.
        touch(&list, QStringLiteral("btnexporter"));
        QCOMPARE(f.prompt.shown.last(), QStringLiteral("Exportation terminée."));
        const QString path = f.ctx.dataFile(QStringLiteral("export-clients.csv"));
        QCOMPARE(opened, QStringList{path});
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The first three bytes are dropped before decoding, and the text is split on CRLF with
        // empty parts skipped, so a trailing line break adds no empty line.
        const QStringList lines =
            QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // Leduc, LEFÈVRE
        QVERIFY(
            lines.at(1).startsWith(QStringLiteral("Mme;LEFÈVRE;Hélène;18 quai Saint-Antoine;;;69002;Lyon;")));
        // The exported file must give no read permission to its group or to others, so the masked
        // permissions must come out empty.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        // The e-mail file of the whole list.
        touch(&list, QStringLiteral("toucheEffacer"));
        // Clearing the one-letter search brings back the whole list, yet only one customer has an
        // address, so the e-mail file holds a single line ending with ";" and CRLF.
        touch(&list, QStringLiteral("btnemail"));
        QFile emails(f.ctx.dataFile(QStringLiteral("export-email.csv")));
        QVERIFY(emails.open(QIODevice::ReadOnly));
        QCOMPARE(emails.readAll(), QByteArray("p.durand@exemple.fr;\r\n"));
    }

    // Modify opens the record; a ticket recorded elsewhere meanwhile keeps its credit.
    void recordWritesWhatWasChanged() {
        Fixture f;
        TZoomClientsForm list(f.ctx, *f.record);
        list.show();
        list.select(2);
        whenModal<Tclientform>([&](Tclientform* r) {
            QCOMPARE(r->field(QStringLiteral("NOM"))->text(), QStringLiteral("DURAND"));
            QCOMPARE(r->field(QStringLiteral("CL_RESIDUAL_LOYALTY"))->text(), QStringLiteral("8.50"));
            // This write to the database happens while the record is open, which stands for a
            // ticket recorded elsewhere in the meantime.
            f.ctx.db->exec(QStringLiteral(
                "update CLIENTS set CL_RESIDUAL_LOYALTY = 9.75, CL_MOVE = 13 where IDTXT = 2"));
            // A birth date that is not one: said in French, the record stays open.
            r->field(QStringLiteral("DATENAISS"))->setText(QStringLiteral("32/13/1990"));
            r->field(QStringLiteral("VILLE"))->setText(QStringLiteral("Villeurbanne"));
            touch(r, QStringLiteral("btnvalider"));
            QVERIFY(f.prompt.shown.last().startsWith(QStringLiteral("La date de naissance")));
            QVERIFY(r->isVisible());
            // After the refused date, the same open record is corrected and validated a second
            // time.
            r->field(QStringLiteral("DATENAISS"))->setText(QStringLiteral("14/07/1985"));
            r->Memo->setPlainText(QStringLiteral("Aime la table du fond"));
            touch(r, QStringLiteral("btnvalider"));
        });
        touch(&list, QStringLiteral("btnmodifier"));
        // The customer is read back from the database, not from the form, so the check covers what
        // was actually written.
        const Customer c = *CustomerStore(*f.ctx.db).read(2);
        // The city was typed in mixed case and is expected back in upper case.
        QCOMPARE(c.ville, QStringLiteral("VILLEURBANNE"));
        QCOMPARE(c.datenaiss, QDate(1985, 7, 14));
        QCOMPARE(c.memo, QStringLiteral("Aime la table du fond"));
        // The credit and the visit count were not touched on the form, so they must keep the
        // values written meanwhile (9.75 and 13), not the 8.50 that was loaded.
        QCOMPARE(c.loyalty, 9.75);
        QCOMPARE(c.visits, 13);
        QCOMPARE(selectedId(list.grille, list.model()), 2);
    }

    void handCorrectionOfCreditAfterATicketIsRefused() {
        Fixture f;
        // The record loads customer 2 before the database changes, so the form still holds the old
        // credit.
        f.record->load(2);
        f.ctx.db->exec(QStringLiteral("update CLIENTS set CL_RESIDUAL_LOYALTY = 9.75 where IDTXT = 2"));
        f.record->field(QStringLiteral("CL_RESIDUAL_LOYALTY"))->setText(QStringLiteral("20"));
        f.record->field(QStringLiteral("TELEPHONE"))->setText(QStringLiteral("0700000000"));
        // valider returns false here because the credit moved under the form; the telephone
        // changed in the same edit must not be written either.
        QVERIFY(!f.record->valider());
        QVERIFY(f.prompt.shown.last().contains(QStringLiteral("crédit fidélité")));
        const Customer c = *CustomerStore(*f.ctx.db).read(2);
        QCOMPARE(c.loyalty, 9.75);
        QCOMPARE(c.telephone, QStringLiteral("0601020304")); // nothing half-written
        // Letters in the credit: refused before anything is written.
        f.record->load(2);
        // After a fresh load, a credit made of letters is refused with its own message.
        f.record->field(QStringLiteral("CL_RESIDUAL_LOYALTY"))->setText(QStringLiteral("douze"));
        QVERIFY(!f.record->valider());
        QVERIFY(f.prompt.shown.last().contains(QStringLiteral("n'est pas un montant")));
    }

    // The journal tab: the customer's last ticket first, then the others by touch.
    void recordJournalShowsTheTickets() {
        Fixture f;
        Database& db = *f.ctx.db;
        // Two tickets for customer 3; each HI_NOSAISIE matches the NOSAISIE_JNL of its journal
        // lines inserted just below.
        db.exec(QStringLiteral(
                    "insert into HISTORIQUE (HI_NOSAISIE, IDCLIENT, HI_NOTICKET, HI_TOTALTTC, DATEHISTO, "
                    "HEURE) values ('261210120000', 3, 1, 7.6, ?, '12:00:00'), "
                    "('261211190000', 3, 2, 4, ?, '19:00:00')"),
                {QDate(2026, 12, 10), QDate(2026, 12, 11)});
        db.exec(QStringLiteral(
            "insert into JNL (NOSAISIE_JNL, QTEARTICLE_JNL, DESARTICLE_JNL, TOTALLIGNETTC_JNL) "
            "values ('261210120000', 2, 'Pression 25cl', 7.6), ('261211190000', 1, 'Orangina', 4)"));
        f.record->show();
        // On loading, the journal opens on the latest ticket, index 1, the Orangina one.
        f.record->load(3);
        QCOMPARE(f.record->LabelDateTicket->text(), QStringLiteral("11/12/2026 19:00:00"));
        QCOMPARE(f.record->GridJournal->item(0, 1)->text(), QStringLiteral("Orangina"));
        // btnpremier moves to ticket 0; its 7.6 total is shown with two decimals and the euro
        // sign.
        touch(f.record.get(), QStringLiteral("btnpremier"));
        QCOMPARE(f.record->GridJournal->item(0, 1)->text(), QStringLiteral("Pression 25cl"));
        QCOMPARE(f.record->LabelTotalTicket->text(), QStringLiteral("Total : 7.60 €"));
        touch(f.record.get(), QStringLiteral("btnprecedent")); // already the first
        // currentTicket stays at 0 because btnprecedent is touched on the first ticket.
        QCOMPARE(f.record->currentTicket(), 0);
        touch(f.record.get(), QStringLiteral("btndernier"));
        QCOMPARE(f.record->currentTicket(), 1);
    }

    // Order entry's customer button: the touch list, the card, and the order's customer.
    void orderEntryAttachesTheChosenCustomer_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("title");
        // Columns: how the touch list is left, the customer id the order must then have, and the
        // text the title bar must contain.
        QTest::newRow("found by name and validated") << "validate" << 3 << "Client : Mme LEFÈVRE Hélène";
        QTest::newRow("walk-in button") << "walk-in" << 1 << "Client : PASSAGE";
        QTest::newRow("closed without a choice: the order keeps its customer")
            << "close" << 2 << "Client : M. DURAND Pierre";
    }
    // The order first gets DURAND (id 2) through the list; then the second opening of the list is
    // left in the way the row names.
    void orderEntryAttachesTheChosenCustomer() {
        QFETCH(QString, how);
        QFETCH(int, customer);
        QFETCH(QString, title);
        Fixture f;
        Tinfoclientfmx card(f.ctx);
        Tlisteclientfmx choice(f.ctx, *f.record, card);
        Screens screens;
        // The order screen asks for a customer through this callback, which opens the touch list
        // on the current customer and returns its answer.
        screens.chooseCustomer = [&](int current) { return choice.choose(current); };
        Tsaisiefmx entry(f.ctx, screens);
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        table.nomsalle = QStringLiteral("\rSalle");
        table.nomtable = QStringLiteral("3");
        entry.FormShow(table);
        entry.show();
        // The first family and the btnf3 button are touched before any customer is chosen.
        entry.findChild<QPushButton*>(QStringLiteral("imagefamille0"))->click();
        entry.findChild<QPushButton*>(QStringLiteral("btnf3"))->click();
        // The order starts with Durand, chosen by the list.
        whenModal<Tlisteclientfmx>([&](Tlisteclientfmx* l) {
            QCOMPARE(l->idclient, 1);
            typeOnKeys(l, QStringLiteral("DUR"));
            touch(l, QStringLiteral("btnvalider"));
        });
        // Validating in the list then opens DURAND's card, so this second handler is set up before
        // the touch that starts it all.
        whenModal<Tinfoclientfmx>([&](Tinfoclientfmx* c) {
            QCOMPARE(c->LabelPassages->text(), QStringLiteral("Nombre de passage(s) : 12"));
            touch(c, QStringLiteral("btnclose"));
        });
        touch(&entry, QStringLiteral("btnclient"));
        QCOMPARE(entry.store().order().idcli, 2);

        // An article is touched between the two choices, so the second choice is made on an order
        // that already has a line.
        for (QPushButton* b : entry.findChildren<QPushButton*>())
            if (b->property("designation").toString() == u"Steak frites") b->click();
        // The second opening must start on the order's customer, 2, both as idclient and as the
        // selected row.
        whenModal<Tlisteclientfmx>([&](Tlisteclientfmx* l) {
            QCOMPARE(l->idclient, 2);
            QCOMPARE(selectedId(l->grille, l->model()), 2); // on the order's customer
            if (how == u"validate") {
                touch(l, QStringLiteral("btnprenom"));
                typeOnKeys(l, QStringLiteral("HEL"));
                QCOMPARE(surnames(l->model()), QStringList{QStringLiteral("LEFÈVRE")});
                whenModal<Tinfoclientfmx>([&](Tinfoclientfmx* c) {
                    QCOMPARE(c->LabelTitre->text(), QStringLiteral(" Info client LEFÈVRE Hélène"));
                    // LEFÈVRE's visit count must not be coloured #d01010.
                    QVERIFY(!c->LabelPassages->styleSheet().contains(QStringLiteral("#d01010"))); // 5 visits
                    touch(c, QStringLiteral("btnclose"));
                });
                touch(l, QStringLiteral("btnvalider"));
            } else if (how == u"walk-in") {
                touch(l, QStringLiteral("btnpassage"));
            } else {
                touch(l, QStringLiteral("btnclose"));
            }
        });
        // The expected customer is checked three times: on the order in memory, in the title bar,
        // and in the SAISIES row.
        touch(&entry, QStringLiteral("btnclient"));
        QCOMPARE(entry.store().order().idcli, customer);
        QVERIFY2(entry.findChild<QLabel*>(QStringLiteral("BarreTitre"))->text().contains(title),
                 qPrintable(entry.findChild<QLabel*>(QStringLiteral("BarreTitre"))->text()));
        // In the "close" row the order keeps customer 2 in the database as well as in memory.
        QCOMPARE(f.ctx.db->scalar(QStringLiteral("select ID_CLI_SAISIE from SAISIES")).toInt(), customer);
    }

    // The touch list's search takes at most 20 of its characters; a touch of the NOM or
    // PRENOM header chooses the field and empties the search.
    void touchListSearchKeepsItsCharacters() {
        Fixture f;
        Tinfoclientfmx card(f.ctx);
        Tlisteclientfmx list(f.ctx, *f.record, card);
        list.show();
        // Each character is sent as its own key press; "%", "_" and "é" must be dropped, which
        // leaves "du".
        for (const QChar c : QStringLiteral("d%u_é")) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(list.editrecherche, &key);
        }
        QCOMPARE(list.editrecherche->text(), QStringLiteral("du"));
        QCOMPARE(surnames(list.model()), (QStringList{"DUBOIS", "dupont", "DURAND"}));
        // Thirty more letters are sent after the two kept ones, yet the field stops at 20
        // characters.
        QTest::keyClicks(list.editrecherche, QString(30, u'x'));
        QCOMPARE(list.editrecherche->text().size(), 20);
        auto* header = list.grille->horizontalHeader();
        // The click lands 5 pixels inside header section 2, halfway down the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        QVERIFY(list.btnprenom->isChecked());
        QVERIFY(list.editrecherche->text().isEmpty());
        // With the first-name field chosen, "CL" matches only MARTIN's first name.
        typeOnKeys(&list, QStringLiteral("CL"));
        QCOMPARE(surnames(list.model()), QStringList{"MARTIN"});
    }

    // A customer of type "Prix d'achat" pays purchase price plus VAT on the buttons built after the choice.
    void customerTypePricesTheNextButtons() {
        Fixture f;
        Tinfoclientfmx card(f.ctx);
        Tlisteclientfmx choice(f.ctx, *f.record, card);
        Screens screens;
        screens.chooseCustomer = [&](int) { return 4; }; // O'BRIEN, type 1
        Tsaisiefmx entry(f.ctx, screens);
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        entry.FormShow(table);
        entry.show();
        // The callback always returns 4, whatever customer the order has.
        touch(&entry, QStringLiteral("btnclient"));
        QCOMPARE(entry.store().tarifclient(), QStringLiteral("1"));
        entry.findChild<QPushButton*>(QStringLiteral("imagefamille0"))->click();
        // These buttons are built after the customer was chosen, so their prices come from
        // customer type 1.
        entry.findChild<QPushButton*>(QStringLiteral("btnf1"))->click();
        entry.findChild<QPushButton*>(QStringLiteral("btnf6"))->click();
        // The Coca-Cola button must carry 0.88 as its price.
        for (QPushButton* b : entry.findChildren<QPushButton*>())
            if (b->property("designation").toString() == u"Coca-Cola 33cl")
                QCOMPARE(b->property("prix").toDouble(), 0.88);
    }
};

QOR_DB_TEST_MAIN(TestCustomerScreens)
#include "tst_customerscreens.moc"
