/*
 * Tests the customer code against fresh databases from qortest::newDatabase, with the clock frozen
 * at noon by init and set back to an empty QDateTime by cleanup. Tests that touch a database build
 * their own, so rows written in one never reach another. Where a test passes true, the demo
 * customers numbered 2 to 5 are present, and many expected values below are counted from them.
 * Tests cover folding and search, numbering, field-by-field saving and its conflict checks, soft
 * deletion, CSV and e-mail export, the card, the journal, and the permissions of database and
 * configuration files.
 */
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include "checkout/TicketRecorder.h"
#include "core/Clock.h"
#include "core/Majsansaccent.h"
#include "core/PrivateFile.h"
#include "customers/CustomerCard.h"
#include "customers/CustomerExport.h"
#include "customers/CustomerJournal.h"
#include "customers/CustomerList.h"
#include "customers/CustomerStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <thread>

using namespace qor;

namespace {

// Every test runs at this instant through init; the deletion stamp and the journal's ticket times
// below are derived from it.
const QDateTime noon(QDate(2026, 12, 11), QTime(12, 0));

// Names that break naive SQL, CSV and folding; 2 DURAND, 3 LEFÈVRE, 4 O'BRIEN, 5 MARTIN come with the demo.
void addPeople(Database& db) {
    CustomerStore store(db);
    // Upper, lower and accented spellings of one name exercise folding. '%' and '_' are SQL LIKE
    // wildcards, and AXB sits beside A_B so that a wildcard underscore would wrongly match it.
    // Leduc contains DU, but not at its start.
    for (const char* name : {"DUBOIS", "Leduc", "Écuyer", "ecuyer", "100% BIO", "A_B", "AXB", "dupont"})
        store.add(QString::fromUtf8(name));
}

// Keeps the result order, so a QCOMPARE against a list checks both which customers came back and
// how they are sorted.
QStringList names(const QList<const Customer*>& list) {
    QStringList out;
    for (const Customer* c : list)
        out << c->nom;
    return out;
}

// Group and other read/write bits. Tests mask a file's permissions with these and expect nothing
// left, meaning only the owner can read or write it.
QFile::Permissions othersAndGroup() {
    return QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
}

} // namespace

// Qt Test runs each private slot as a test, and init and cleanup wrap every run, including each
// data row.
class TestCustomers : public QObject {
    Q_OBJECT
  private slots:
    void init() { Clock::set(noon); }
    void cleanup() { Clock::set({}); }

    void foldsCaseAndAccents_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("lower case and accents") << "écuyer"
                                                << "ECUYER";
        QTest::newRow("capital accent") << "Écuyer"
                                        << "ECUYER";
        QTest::newRow("cedilla, circumflex, diaeresis") << "Garçon Jérôme Noël"
                                                        << "GARCON JEROME NOEL";
        // The ligature folds to two letters, so folded text can be longer than its input.
        QTest::newRow("ligature") << "cœur"
                                  << "COEUR";
        // Folding leaves wildcard characters as they are, so the search rows below check that they
        // still match only themselves.
        QTest::newRow("wildcards stay") << "100%_x"
                                        << "100%_X";
    }
    void foldsCaseAndAccents() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(majsansaccent(text), folded);
    }

    void searchFindsNamesWhateverCaseAndAccents_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // DU matches only at the start of a name: LEDUC contains it but is left out. The expected
        // order follows the folded names, DUBOIS, DUPONT, DURAND, whatever their stored case.
        QTest::newRow("DU finds the names that begin with it, not LEDUC")
            << "Nom"
            << "DU" << QStringList{"DUBOIS", "dupont", "DURAND"};
        QTest::newRow("lower case typed") << "Nom"
                                          << "du" << QStringList{"DUBOIS", "dupont", "DURAND"};
        QTest::newRow("accent typed or not") << "Nom"
                                             << "ECU" << QStringList{"Écuyer", "ecuyer"};
        QTest::newRow("accent stored, none typed") << "Nom"
                                                   << "lefe" << QStringList{"LEFÈVRE"};
        QTest::newRow("percent is a plain character") << "Nom"
                                                      << "100%" << QStringList{"100% BIO"};
        // A lone '%' used as a wildcard would list everyone. An empty result shows it is matched
        // as a literal character.
        QTest::newRow("percent alone finds nothing") << "Nom"
                                                     << "%" << QStringList{};
        // If '_' worked as a wildcard, AXB would be found as well.
        QTest::newRow("underscore is a plain character") << "Nom"
                                                         << "A_" << QStringList{"A_B"};
        QTest::newRow("apostrophe") << "Nom"
                                    << "o'b" << QStringList{"O'BRIEN"};
        // The first-name field is folded and matched the same way as the name.
        QTest::newRow("first name with accent") << "Prenom"
                                                << "sean" << QStringList{"O'BRIEN"};
    }
    void searchFindsNamesWhateverCaseAndAccents() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        auto db = qortest::newDatabase(true);
        addPeople(*db);
        CustomerList list(*db);
        list.reload();
        // fieldNamed maps the column names used in the data rows onto CustomerList::Field.
        QCOMPARE(names(list.search(CustomerList::fieldNamed(field), text)), expected);
    }

    // Row 1 is never listed, and customer 5 is soft-deleted first, so the three remaining demo
    // customers are all that the empty search returns.
    void listLeavesOutRowOneAndDeletedCustomers() {
        auto db = qortest::newDatabase(true);
        qortest::ScriptedPrompt prompt;
        // The single true answers the delete confirmation that remove asks before deleting (see
        // softDelete).
        prompt.answers = {true};
        QVERIFY(CustomerStore(*db).remove(5, noon));
        CustomerList list(*db);
        list.reload();
        QCOMPARE(names(list.search(CustomerList::Field::Nom, {})),
                 (QStringList{"DURAND", "LEFÈVRE", "O'BRIEN"}));
        // The third argument caps the count: three names match, two come back.
        QCOMPARE(list.search(CustomerList::Field::Nom, {}, 2).size(), 2);
    }

    void addNumbersAfterTheLargestDeletedIncluded() {
        auto db = qortest::newDatabase(false);
        CustomerStore store(*db);
        // A name of blanks is refused by returning 0, and no row is written.
        QCOMPARE(store.add(QStringLiteral("   ")), 0); // empty name: nothing added
        // The first customer added gets number 2, since number 1 is never handed out.
        QCOMPARE(store.add(QStringLiteral("Premier")), 2);
        qortest::ScriptedPrompt prompt;
        // Number 3, deleted just below.
        const int third = store.add(QStringLiteral("Deuxième"));
        prompt.answers = {true};
        QVERIFY(store.remove(third, noon));
        // 200 accented characters followed by both quote kinds check that long text and SQL
        // quoting survive the round trip.
        const QString longName = QString(200, u'é') + QStringLiteral("\"'");
        const int next = store.add(longName);
        // Deleted row 3 still counts: the next number is one past the largest, deleted rows
        // included, so 4 rather than 3.
        QCOMPARE(next, 4);
        const Customer c = *store.read(next);
        QCOMPARE(c.nom, longName);
        // A new customer starts with no visits, no credit and prixAchat off.
        QCOMPARE(c.visits, 0);
        QCOMPARE(c.loyalty, 0.0);
        QVERIFY(!c.prixAchat);
    }

    // A ticket recorded on another workstation while the record is open keeps its
    // credit and visit when the manager saves another change.
    void saveWritesOnlyTheChangedFields() {
        auto db = qortest::newDatabase(true);
        CustomerStore store(*db);
        const Customer opened = *store.read(2);
        // The clone is a second connection, standing for another workstation; its update lands
        // after opened was read, so opened holds stale counters.
        auto other = db->clone();
        other->exec(
            QStringLiteral("update CLIENTS set CL_RESIDUAL_LOYALTY = 3.25, CL_MOVE = 13 where IDTXT = 2"));
        // Starting from a copy means only the four fields set below differ from opened.
        Customer edited = opened;
        edited.telephone = QStringLiteral("0699887766");
        edited.ville = QStringLiteral("villeurbanne");
        edited.datenaiss = Customer::parseBirthDate(QStringLiteral("14/07/1985"));
        edited.prixAchat = true;
        // save returns the record's number.
        QCOMPARE(store.save(opened, edited), 2);
        const Customer saved = *store.read(2);
        QCOMPARE(saved.telephone, QStringLiteral("0699887766"));
        // The city is stored upper-cased.
        QCOMPARE(saved.ville, QStringLiteral("VILLEURBANNE"));
        QCOMPARE(saved.datenaiss, QDate(1985, 7, 14));
        QVERIFY(saved.prixAchat);
        // The other workstation's credit and visits survive because neither field differs between
        // opened and edited, so save leaves both columns untouched.
        QCOMPARE(saved.loyalty, 3.25);
        QCOMPARE(saved.visits, 13);
        QCOMPARE(saved.nom, opened.nom);
    }

    // Each row corrects one counter by hand, with or without another connection changing the
    // stored counters in between.
    void handCorrectionIsRefusedWhenTheStoredValueChanged_data() {
        QTest::addColumn<bool>("credit");
        QTest::addColumn<bool>("storedChanged");
        QTest::newRow("credit corrected, nothing recorded meanwhile") << true << false;
        QTest::newRow("credit corrected after a ticket elsewhere") << true << true;
        QTest::newRow("visits corrected, nothing recorded meanwhile") << false << false;
        QTest::newRow("visits corrected after a ticket elsewhere") << false << true;
    }
    void handCorrectionIsRefusedWhenTheStoredValueChanged() {
        QFETCH(bool, credit);
        QFETCH(bool, storedChanged);
        auto db = qortest::newDatabase(true);
        CustomerStore store(*db);
        const Customer opened = *store.read(2); // 8.50 and 12 visits
        // The other connection moves the credit to 9.10 and the visits to 13 after opened was
        // read.
        if (storedChanged)
            db->clone()->exec(QStringLiteral(
                "update CLIENTS set CL_RESIDUAL_LOYALTY = 9.10, CL_MOVE = 13 where IDTXT = 2"));
        Customer edited = opened;
        edited.memo = QStringLiteral("Table près de la fenêtre");
        // Only one counter is edited per row; the other keeps its opened value.
        if (credit)
            edited.loyalty = 20;
        else
            edited.visits = 30;
        // A correction is accepted only while the stored value still equals the opened one;
        // otherwise save throws a UserError that names the field concerned.
        try {
            store.save(opened, edited);
            QVERIFY(!storedChanged);
        } catch (const UserError& e) {
            QVERIFY2(storedChanged, qPrintable(e.text()));
            QVERIFY(
                e.text().contains(credit ? QStringLiteral("crédit fidélité") : QStringLiteral("passages")));
        }
        const Customer saved = *store.read(2);
        // The memo was edited too; when the save is refused, it is not written either.
        QCOMPARE(saved.memo, storedChanged ? QString() : edited.memo); // nothing half-written
        // For example, visits corrected with nothing recorded meanwhile leaves the credit at the
        // opened 8.5 and the visits at 30.
        QCOMPARE(saved.loyalty, storedChanged ? 9.10 : (credit ? 20.0 : 8.5));
        QCOMPARE(saved.visits, storedChanged ? 13 : (credit ? 12 : 30));
    }

    // A ticket spends the customer's credit on another till while the manager's hand
    // correction is being saved: the correction waits for it, sees it, and is refused,
    // instead of writing over it.
    void aTicketCommittingDuringTheCorrectionIsNotOverwritten() {
        auto db = qortest::newDatabase(true);
        const Customer opened = *CustomerStore(*db).read(2); // 8.50
        Customer edited = opened;
        edited.loyalty = 20;
        QString refusal;
        // Declared outside the write so that it can be joined after the write has returned.
        std::thread manager;
        auto till = db->clone();
        // The manager thread starts inside till's write, after the till's update, so the manager's
        // save meets that change still in progress; it must wait, then find 3.50 instead of the
        // 8.50 it opened with.
        till->write([&] {
            till->exec(QStringLiteral("update CLIENTS set CL_RESIDUAL_LOYALTY = 3.50 where IDTXT = 2"));
            // The thread opens its own connection from db's target instead of using db from a
            // second thread.
            manager = std::thread([&, target = db->target()] {
                auto own = Database::open(target);
                try {
                    CustomerStore(*own).save(opened, edited);
                } catch (const UserError& e) {
                    refusal = e.text();
                }
            });
            QThread::msleep(300); // the manager's save reaches the customer's row meanwhile
        });
        // Joined only after the till's write has finished.
        manager.join();
        QVERIFY(refusal.contains(QStringLiteral("crédit fidélité")));
        // The stored credit stays at the till's 3.5; the manager's 20 was not written over it.
        QCOMPARE(CustomerStore(*db).read(2)->loyalty, 3.5);
    }

    void newRecordGetsTheNextNumberAndNeedsAName() {
        auto db = qortest::newDatabase(true);
        CustomerStore store(*db);
        Customer c;
        c.nom = QStringLiteral("  ");
        // A default-constructed opened Customer makes save create a new record, and a blank name
        // makes it throw.
        QVERIFY_THROWS_EXCEPTION(UserError, store.save({}, c));
        c.nom = QStringLiteral("Nouveau");
        c.cp = QStringLiteral("69a");
        // The demo customers hold numbers 2 to 5, so the new record gets 6; its postcode is stored
        // upper-cased as 69A.
        QCOMPARE(store.save({}, c), 6);
        QCOMPARE(store.read(6)->cp, QStringLiteral("69A"));
        // A new record is written with CL_OLD '0', unlike the '1' of a soft-deleted row.
        QCOMPARE(db->scalar(QStringLiteral("select CL_OLD from CLIENTS where IDTXT = 6")).toString(),
                 QStringLiteral("0"));
    }

    void birthDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("refused");
        QTest::newRow("day/month/year") << "14/07/1985" << QDate(1985, 7, 14) << false;
        QTest::newRow("ISO") << "1985-07-14" << QDate(1985, 7, 14) << false;
        QTest::newRow("empty: no date") << "  " << QDate() << false;
        // Read as day/month/two-digit year; with the clock frozen in 2026, 85 becomes 1985 rather
        // than 2085.
        QTest::newRow("two-digit year in the past") << "01/02/85" << QDate(1985, 2, 1) << false;
        // An impossible date is refused rather than rolled over into March.
        QTest::newRow("no such day") << "31/02/1990" << QDate() << true;
        QTest::newRow("words") << "demain" << QDate() << true;
    }
    void birthDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(bool, refused);
        // parseBirthDate either returns the date, invalid for blank input, or throws a UserError
        // whose text starts with the same words in every refused case.
        try {
            QCOMPARE(Customer::parseBirthDate(typed), date);
            QVERIFY(!refused);
        } catch (const UserError& e) {
            QVERIFY(refused);
            QVERIFY(e.text().startsWith(QStringLiteral("La date de naissance")));
        }
    }

    void softDelete_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("refusal"); // start of the message, empty when asked
        QTest::addColumn<bool>("deleted");
        // Row 1 and customer 2 are refused outright, before any question is asked.
        QTest::newRow("walk-in row 1") << 1 << true << "Vous ne pouvez pas supprimer ce client !" << false;
        QTest::newRow("customer 2") << 2 << true << "Vous ne pouvez pas supprimer ce client !" << false;
        // Customer 3 is on the open order written by the test, which blocks the deletion.
        QTest::newRow("customer of an open order")
            << 3 << true << "Ce client est sur une commande en cours" << false;
        QTest::newRow("operator says no") << 5 << false << "" << false;
        QTest::newRow("operator says yes") << 5 << true << "" << true;
    }
    void softDelete() {
        QFETCH(int, id);
        QFETCH(bool, answer);
        QFETCH(QString, refusal);
        QFETCH(bool, deleted);
        auto db = qortest::newDatabase(true);
        // An open order for customer 3, which the third data row relies on.
        qortest::writeOrder(*db, QStringLiteral("261211110000"), {{QStringLiteral("Café"), 1, 2}}, 3);
        qortest::ScriptedPrompt prompt;
        prompt.answers = {answer};
        try {
            // remove returns whether the row was marked deleted, true only when the operator says
            // yes.
            QCOMPARE(CustomerStore(*db).remove(id, noon), deleted);
            QVERIFY(refusal.isEmpty());
            // When not refused, exactly one question is asked, the standard confirmation, whether
            // the answer is yes or no.
            QCOMPARE(prompt.asked, QStringList{CustomerStore::confirmDeleteText()});
        } catch (const UserError& e) {
            QVERIFY2(e.text().startsWith(refusal) && !refusal.isEmpty(), qPrintable(e.text()));
            // Refusals come before the question, so it is never asked.
            QVERIFY(prompt.asked.isEmpty());
        }
        const Rows r =
            db->select(QStringLiteral("select CL_OLD, CL_TIMECTRL from CLIENTS where IDTXT = ?"), {id});
        // A deleted row has CL_OLD '1'; in every other case the column holds some other value.
        QCOMPARE(r.first().value(0).toString() == u"1", deleted);
        // The deletion stamp is the time given to remove, noon, written as two-digit year, month,
        // day, hour, minute and second.
        if (deleted) QCOMPARE(r.first().value(1).toString(), QStringLiteral("261211120000"));
    }

    void deletingACustomerWithTicketsSaysTheyStay() {
        auto db = qortest::newDatabase(true);
        // One recorded ticket for customer 5, so the confirmation must mention it.
        db->exec(
            QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, IDCLIENT, HI_NOTICKET, HI_TOTALTTC) values "
                           "('261201120000', 5, 1, 12.5)"));
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        QVERIFY(CustomerStore(*db).remove(5, noon));
        QCOMPARE(prompt.asked.size(), 1);
        // The question counts the customer's tickets in the history and ends with the standard
        // text; answering yes still deletes.
        QVERIFY(prompt.asked.first().startsWith(QStringLiteral("Ce client a 1 ticket(s) dans l'historique")));
        QVERIFY(prompt.asked.first().endsWith(CustomerStore::confirmDeleteText()));
    }

    // The export is read back by Python's csv module, as a spreadsheet would read it.
    void exportReadsBackInASpreadsheetParser() {
        auto db = qortest::newDatabase(true);
        CustomerStore store(*db);
        Customer tricky;
        tricky.civilite = QStringLiteral("Mme");
        // Carries the ';' delimiter, double quotes and an apostrophe, all of which need quoting in
        // the file.
        tricky.nom = QStringLiteral("L'Hôte; \"la Grande\"");
        tricky.prenom = QStringLiteral("Zoé");
        // The newline must stay inside one field instead of splitting the row.
        tricky.adr1 = QStringLiteral("3, rue de l'Église\nBâtiment B");
        tricky.datenaiss = QDate(1990, 3, 9);
        // Exported with two decimals as 7.43.
        tricky.loyalty = 7.425;
        store.save({}, tricky);
        CustomerList list(*db);
        list.reload();
        const QString path = qortest::scratchDir() + QStringLiteral("/export-") + qortest::engineName() +
                             QStringLiteral(".csv");
        // An empty search returns every live customer, sorted by name.
        const QList<const Customer*> all = list.search(CustomerList::Field::Nom, {});
        list.complete(all); // the list reads names only until a record is shown or exported
        CustomerExport::writeCsv(path, all);
        // The export file itself is readable and writable by its owner only.
        QCOMPARE(QFile::permissions(path) & othersAndGroup(), QFile::Permissions());

        QProcess py;
        // utf-8-sig drops the byte-order mark, and newline='' lets the csv module keep newlines
        // that sit inside quoted fields.
        py.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,json,sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
                  path});
        // Fails rather than hangs if the interpreter does not finish within 30 seconds.
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        QCOMPARE(rows.size(), 5); // DURAND, LEFÈVRE, L'HÔTE, MARTIN, O'BRIEN
        // The new customer's row is the second one.
        const QJsonArray hote = rows.at(1).toArray();
        // Every row has 14 columns, here indexed from 0.
        QCOMPARE(hote.size(), 14);
        QCOMPARE(hote.at(1).toString(), tricky.nom);
        QCOMPARE(hote.at(2).toString(), QStringLiteral("Zoé"));
        QCOMPARE(hote.at(3).toString(), tricky.adr1);
        // Dates are written day/month/year with two-digit day and month.
        QCOMPARE(hote.at(12).toString(), QStringLiteral("09/03/1990"));
        // Amounts carry two decimals: 7.425 becomes 7.43 and 8.5 becomes 8.50.
        QCOMPARE(hote.at(13).toString(), QStringLiteral("7.43"));
        const QJsonArray durand = rows.at(0).toArray();
        QCOMPARE(durand.at(1).toString(), QStringLiteral("DURAND"));
        // A long digit string is kept whole as text, not turned into a number.
        QCOMPARE(durand.at(11).toString(), QStringLiteral("2000000000022"));
        QCOMPARE(durand.at(13).toString(), QStringLiteral("8.50"));

        // The e-mail file: one address and ";" per customer who has one.
        const QString emails = qortest::scratchDir() + QStringLiteral("/emails.csv");
        // One line per customer who has an address, each ending in ';' and CRLF; customers without
        // one produce no line.
        CustomerExport::writeEmails(emails, list.search(CustomerList::Field::Nom, {}));
        QFile e(emails);
        QVERIFY(e.open(QIODevice::ReadOnly));
        QCOMPARE(e.readAll(), QByteArray("p.durand@exemple.fr;\r\nclaire.martin@exemple.fr;\r\n"));

        // An empty selection writes an empty file (the byte-order mark alone).
        CustomerExport::writeCsv(path, {});
        // Three bytes, the byte-order mark alone: no header row is written for an empty selection.
        QCOMPARE(QFileInfo(path).size(), 3);
    }

    // Visits are highlighted at 0 and at each multiple of ten; 11 is not.
    void cardShowsVisitsTotalAndBirthday_data() {
        QTest::addColumn<int>("visits");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("no visit yet") << 0 << true;
        QTest::newRow("tenth visit") << 10 << true;
        QTest::newRow("twentieth visit") << 20 << true;
        QTest::newRow("eleventh visit") << 11 << false;
    }
    void cardShowsVisitsTotalAndBirthday() {
        QFETCH(int, visits);
        QFETCH(bool, highlighted);
        auto db = qortest::newDatabase(true);
        db->exec(QStringLiteral("update CLIENTS set CL_MOVE = ?, DATENAISS = ? where IDTXT = 2"),
                 {visits, QDate(1985, 7, 4)});
        // Tickets a and b belong to customer 2; c has ticket number 0, the draft, and d belongs to
        // customer 3, so the total is 10.25 + 5 = 15.25.
        db->exec(
            QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, IDCLIENT, HI_NOTICKET, HI_TOTALTTC) values "
                           "('a', 2, 1, 10.25), ('b', 2, 2, 5), ('c', 2, 0, 99), ('d', 3, 3, 7)"));
        const CustomerCard card = CustomerCard::read(*db, 2, QStringLiteral("DURAND Pierre"));
        // The title begins with a space before the given name.
        QCOMPARE(card.title, QStringLiteral(" Info client DURAND Pierre"));
        QCOMPARE(card.visitsText, QStringLiteral("Nombre de passage(s) : %1").arg(visits));
        QCOMPARE(card.visitsHighlighted, highlighted);
        QCOMPARE(card.totalText, QStringLiteral("Total TTC : 15.25€")); // the draft is no sale
        // Two-digit day followed by the French month name.
        QCOMPARE(card.birthdayText, QStringLiteral("Date anniversaire : 04 juillet 1985"));
        // With no birth date, the label is left with nothing after it.
        QCOMPARE(CustomerCard::read(*db, 3, {}).birthdayText, QStringLiteral("Date anniversaire : "));
    }

    // The journal tab: the customer's recorded tickets, oldest first, and their lines.
    void journalListsTheCustomersTickets() {
        auto db = qortest::newDatabase(true);
        // Writes the order lines, then records them as a ticket at the given time on room 1, table
        // 3, for the given customer.
        auto record = [&](const QString& order, const QDateTime& at, int customer,
                          const QList<qortest::Line>& l) {
            qortest::writeOrder(*db, order, l, customer);
            TicketRequest r;
            r.order = order;
            r.total = 1;
            r.nosalle = 1;
            r.notable = 3;
            TicketRecorder(*db).record(r, at);
        };
        // The 19:00 ticket is recorded first and the 11:00 one second, so an oldest-first journal
        // has to reorder them.
        record(QStringLiteral("261211190000"), noon.addSecs(7 * 3600), 2,
               {{QStringLiteral("Café"), 2, 2.5}, {QStringLiteral("Crème brûlée"), 1, 7}});
        record(QStringLiteral("261211110000"), noon.addSecs(-3600), 2,
               {{QStringLiteral("Pression 25cl"), 1, 3.8}});
        // Customer 3's ticket must not show in customer 2's journal.
        record(QStringLiteral("261211113000"), noon.addSecs(-1800), 3, {{QStringLiteral("Orangina"), 1, 4}});
        const QList<CustomerJournal::Ticket> t = CustomerJournal::tickets(*db, 2);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.at(0).order, QStringLiteral("261211110000"));
        // The hour is shown as hh:mm:ss.
        QCOMPARE(t.at(1).hour, QStringLiteral("19:00:00"));
        const QList<CustomerJournal::Line> lines = CustomerJournal::lines(*db, t.at(1).order);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1).label, QStringLiteral("Crème brûlée"));
        // Two at 2.5 and one at 7 add up to 12.
        QCOMPARE(CustomerJournal::total(*db, t.at(1).order), 12.0);
    }

    void newDatabaseFileIsTheOwnersOnly() {
        // Only the SQLite engine keeps the database in a local file.
        if (qortest::engine() != Engine::SQLite) QSKIP("a server database has no file here");
        const QString path = qortest::scratchDir() + QStringLiteral("/private.db");
        auto db = Database::open(path, Database::Mode::CreateNew);
        db->exec(QStringLiteral("create table T (A int)"));
        db->exec(QStringLiteral("insert into T values (?)"), {1});
        // Both the database file and its -wal companion must be owner-only.
        for (const QString& f : {path, path + QStringLiteral("-wal")})
            QCOMPARE(QFile::permissions(f) & othersAndGroup(), QFile::Permissions());
    }

    void configPasswordReadableByOthersIsReported_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("othersRead");
        QTest::addColumn<bool>("warned");
        // A warning is expected only when the line holds a password and group or others can read
        // the file.
        QTest::newRow("password, readable by all") << "postgresql://qor:secret@db:5432/qor" << true << true;
        QTest::newRow("password, owner only") << "postgresql://qor:secret@db:5432/qor" << false << false;
        QTest::newRow("no password") << "postgresql://qor@db:5432/qor" << true << false;
        QTest::newRow("a file path") << "/srv/qor/QOR.db" << true << false;
    }
    void configPasswordReadableByOthersIsReported() {
        QFETCH(QString, line);
        QFETCH(bool, othersRead);
        QFETCH(bool, warned);
        const QString ini = qortest::scratchDir() + QStringLiteral("/config.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(line.toUtf8() + "\n");
        f.close();
        // Owner read and write, plus group and other read when othersRead is set.
        QFile::setPermissions(ini,
                              QFile::ReadOwner | QFile::WriteOwner |
                                  (othersRead ? QFile::ReadGroup | QFile::ReadOther : QFile::Permissions()));
        const QString warning = configPasswordWarning(ini);
        QCOMPARE(!warning.isEmpty(), warned);
        if (warned) {
            // The warning suggests the chmod that restricts the file and never repeats the
            // password itself.
            QVERIFY(warning.contains(QStringLiteral("chmod 600")));
            QVERIFY(!warning.contains(QStringLiteral("secret")));
        }
    }
};

QOR_DB_TEST_MAIN(TestCustomers)
#include "tst_customers.moc"
