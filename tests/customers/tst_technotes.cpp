// Technical notes on a real database: kept per customer, written only for their own
// customer, no note current for a customer without notes, the printed document, and
// its bytes on a serial ticket printer (a socat pseudo-terminal pair).
#include "../printing/Rig.h"
#include "core/Clock.h"
#include "customers/TechNotes.h"
#include "printing/TicketText.h"
#include "support/TestDb.h"

#include <QApplication>

using namespace qor;

// The clock is frozen at 15:00 on today, the date that the notes and the printed header use.
class TestTechNotes : public QObject {
    Q_OBJECT
    const QDate today{2024, 5, 17};

  private slots:
    void init() { Clock::set(QDateTime(today, QTime(15, 0, 0))); }
    void cleanup() { Clock::set({}); }

    void keptPerCustomer() {
        auto db = qortest::newDatabase();
        TechNotes notes(*db);
        // A note added without title or text has both empty and carries the given date.
        const TechNote a = notes.add(2, today);
        QCOMPARE(a.idcli, 2);
        QVERIFY(a.titre.isEmpty() && a.descriptif.isEmpty());
        QCOMPARE(a.date, today);
        // A note of customer 3, used to check that customers' notes stay apart.
        const TechNote other = notes.add(3, today, "COUPE", "Court");
        TechNote b = notes.add(2, today.addDays(1), "COLORATION", "Blond\nReflets cuivre");
        // b, dated a day after a, is the customer's latest note.
        QCOMPARE(notes.latest(2)->id, b.id);
        b.titre = "COLORATION 2";
        // write updates the note with b's id in place; list still returns two notes.
        notes.write(b);
        const QList<TechNote> list = notes.list(2);
        QCOMPARE(list.size(), 2);
        // a comes before b: the earlier note first.
        QCOMPARE(list[0].id, a.id);
        QCOMPARE(list[1].titre, QStringLiteral("COLORATION 2"));
        QCOMPARE(list[1].descriptif, QStringLiteral("Blond\nReflets cuivre"));
        QCOMPARE(list[1].date, today.addDays(1));
        // find takes the customer as well: customer 3's note id looked up under customer 2 gives
        // nothing.
        QVERIFY(!notes.find(2, other.id));
        QCOMPARE(notes.find(3, other.id)->titre, QStringLiteral("COUPE"));
        notes.remove(2, a.id);
        QCOMPARE(notes.list(2).size(), 1);
        // Texts are kept as typed, quotes included.
        b.descriptif = QStringLiteral("Teinte \"7.3\" d'après l'ancienne fiche");
        notes.write(b);
        QCOMPARE(notes.find(2, b.id)->descriptif, b.descriptif);
    }

    // A customer without notes: nothing is current, so nothing of the previous
    // customer's can be written, printed or deleted under this one.
    void noNoteIsCurrentWithoutNotes() {
        auto db = qortest::newDatabase();
        TechNotes notes(*db);
        TechNote previous = notes.add(2, today, "COUPE", "Court");
        QVERIFY(!notes.latest(5));
        QVERIFY(notes.list(5).isEmpty());
        // Fails the test when f returns normally; otherwise checks that the UserError text
        // contains the expected words.
        const auto refused = [&](auto f, const QString& text) {
            try {
                f();
                QFAIL("not refused");
            } catch (const UserError& e) {
                QVERIFY2(e.text().contains(text), qPrintable(e.text()));
            }
        };
        // latest(5) is empty, and writing it is refused with the no-current-note message.
        refused([&] { notes.write(notes.latest(5)); }, TechNotes::noCurrentNote());
        TillContext ctx;
        ctx.db = db->clone();
        refused([&] { TechNotes::print(ctx, notes.latest(5), TechNotes::Layout::Touch); },
                TechNotes::noCurrentNote());
        TechNote stale = previous;
        stale.idcli = 5;
        stale.titre = "ECRASE";
        refused([&] { notes.write(stale); }, "n'existe plus pour ce client");
        refused([&] { notes.remove(5, previous.id); }, "n'existe plus pour ce client");
        QCOMPARE(notes.find(2, previous.id)->titre, QStringLiteral("COUPE"));
    }

    void touchInput_data() {
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("descriptif");
        QTest::addColumn<QString>("message");
        // 30 characters is the longest title accepted, and 500 the longest text.
        QTest::newRow("a title of 30 characters from the set")
            << QString(30, u'A') + "" << QString(500, u'x') << "";
        QTest::newRow("a title of 31 characters") << QString(31, u'A') << ""
                                                  << "30 au plus";
        // An accented letter is outside the allowed set, and the message quotes it.
        QTest::newRow("an accented title") << "Coupe dégradée"
                                           << ""
                                           << "« é »";
        QTest::newRow("a text of 501 characters") << "COUPE" << QString(501, u'x') << "500 au plus";
    }
    void touchInput() {
        QFETCH(QString, titre);
        QFETCH(QString, descriptif);
        QFETCH(QString, message);
        try {
            TechNotes::checkTouchInput(titre, descriptif);
            QVERIFY(message.isEmpty());
        } catch (const UserError& e) {
            QVERIFY2(!message.isEmpty() && e.text().contains(message), qPrintable(e.text()));
        }
    }

    void document_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("lines");
        // The separator line: 36 underscores.
        const QString rule(36, u'_');
        // The number in the header is the note's id, 1 as checked below, followed by its date.
        QTest::newRow("touch screen: header, customer, title, every line of the text")
            << int(TechNotes::Layout::Touch)
            << QStringList{"FICHE TECHNIQUE 1 DU 17/05/2024",
                           rule,
                           " ",
                           "CLIENT : DURAND Pierre",
                           rule,
                           "COUPE",
                           "Court",
                           "Dégradé",
                           "Nuque droite",
                           rule};
        QTest::newRow("back office: customer, title, text")
            << int(TechNotes::Layout::BackOffice)
            << QStringList{"DURAND Pierre", "COUPE", "Court", "Dégradé", "Nuque droite"};
    }
    void document() {
        QFETCH(int, layout);
        QFETCH(QStringList, lines);
        auto db = qortest::newDatabase();
        TechNotes notes(*db);
        // CRLF-separated text becomes one document line per line typed.
        const TechNote n = notes.add(2, today, "COUPE", "Court\r\nDégradé\r\nNuque droite");
        QCOMPARE(n.id, 1);
        QCOMPARE(notes.document(n, TechNotes::Layout(layout)), lines);
    }

    // Printed on a serial ticket printer: the bytes reach the device.
    void printedOnTheTicketPrinter() {
        // The temporary directory holds the device link and the till's data files.
        QTemporaryDir dir;
        rig::SerialDevice printer(dir.path(), QStringLiteral("printer"));
        TillContext ctx;
        ctx.db = qortest::newDatabase();
        ctx.DefaultAliasPath = dir.path() + u'/';
        ctx.imprimanteticket = QStringLiteral("COM1");
        // Writes ports.ini so that COM1 names the pseudo-terminal behind the rig's printer.
        QVERIFY(rig::mapCom1(ctx.dataFile(QStringLiteral("ports.ini")), printer.path()));
        TechNotes notes(*ctx.db);
        const TechNote n = notes.add(3, today, "COLORATION", "Châtain");
        const QString file = TechNotes::print(ctx, notes.latest(3), TechNotes::Layout::Touch);
        // print returns a file other than ft.txt, while ft.txt still holds exactly the document's
        // lines.
        QVERIFY(file != ctx.dataFile(QStringLiteral("ft.txt")));
        QCOMPARE(TicketText::read(ctx.dataFile(QStringLiteral("ft.txt"))),
                 notes.document(n, TechNotes::Layout::Touch));
        // The test waits until the received bytes end with this three-byte sequence.
        const QByteArray end("\x1d\x56\x00", 3);
        QVERIFY(rig::waitFor([&] { return printer.socat().received().endsWith(end); }));
        const QByteArray bytes = printer.socat().received();
        QVERIFY(bytes.startsWith("\x1b\x40"));
        QVERIFY(bytes.contains("FICHE TECHNIQUE 1 DU 17/05/2024\n"));
        // Only the ASCII start of texts with accented letters is matched, leaving the accented
        // bytes unchecked.
        QVERIFY(bytes.contains("CLIENT : LEF"));
        QVERIFY(bytes.contains("COLORATION\nCh"));
    }
};

QOR_DB_TEST_MAIN(TestTechNotes)
#include "tst_technotes.moc"
