// The room screen on the demo bistro: PIN and covers prompts, table colours, moving
// tables, closed days. Keypads are answered in advance; order entry and the
// back-office screens are recorded where the program would open them.
#include "TillScreens.h"
#include "core/Clock.h"
#include "core/OpenOrder.h"
#include "core/Settings.h"
#include "core/TillContext.h"
#include "core/ui/KeypadDialogs.h"
#include "core/ui/TClavierNumForm.h"
#include "core/ui/Tclaviernumfmx.h"
#include "rooms/ui/TableButton.h"
#include "rooms/ui/Tmainform.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace qor;

// Every member is rebuilt in init() and torn down in cleanup(), so each test function starts from
// a new database and a new room screen. Order entry and the back-office screens are only recorded.
class TestRoomScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TillContext> ctx;
    // Its callbacks are set in start(), where they record calls instead of opening screens.
    Screens screens;
    std::unique_ptr<Tmainform> main;
    std::unique_ptr<qortest::ScriptedPrompt> prompt;
    std::unique_ptr<qortest::ScriptedKeypad> keypad;
    QList<OpenOrder> orders; // orders handed to order entry
    QStringList menus;       // back-office screens opened from the menu bar
    // Runs inside the recorded order entry, so a test can change the database while a table is
    // open and check what the room screen shows when it returns.
    std::function<void()> duringOrderEntry;

    // Table numbers in the order they were handed to order entry.
    QList<int> opened() const {
        QList<int> tables;
        for (const OpenOrder& o : orders)
            tables << o.notable;
        return tables;
    }

    // Tests set their context flags and insert rows before calling this, because the room screen
    // is built here from the context and the database.
    void start() {
        screens.orderEntry = [this](OpenOrder& o) {
            orders << o;
            if (duringOrderEntry) duringOrderEntry();
            // Returning Closed at once sends control straight back to the room screen.
            return OrderEntryExit::Closed;
        };
        screens.catalogue = [this] { menus << QStringLiteral("catalogue"); };
        screens.history = [this] { menus << QStringLiteral("history"); };
        main = std::make_unique<Tmainform>(*ctx, screens);
        main->show();
        // Large enough for every plan of these tests to show at full size.
        main->resize(2000, 1400);
        // At 2000x1400 the demo plans fit without shrinking; other tests rely on plan units being
        // equal to pixels.
        QCOMPARE(main->planScale(), 1.0);
    }
    void clickTable(int notable) {
        TableButton* b = main->tableButton(notable);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Adds a line called Café to room 1 with a fixed SA_NOSAISIE. `info` sets SA_INFO, `customer`
    // sets ID_CLI_SAISIE, and `hide` is passed as text.
    void addLine(int table, int info, int customer, const char* hide = "0") {
        ctx->db->exec(
            QStringLiteral("insert into SAISIES (SA_NOSAISIE, NOSALLE_SAISIE, NOTABLE_SAISIE, SA_INFO, "
                           "ID_CLI_SAISIE, SA_HIDE, DESARTICLE_SAISIE) "
                           "values ('261210120000', 1, ?, ?, ?, ?, 'Café')"),
            {table, info, customer, QString::fromLatin1(hide)});
    }

  private slots:
    void init() {
        // A fixed day and hour make the closed-day checks and the date in their messages
        // predictable.
        Clock::set(QDateTime(QDate(2026, 12, 10), QTime(12, 0)));
        ctx = std::make_unique<TillContext>();
        ctx->db = qortest::newDatabase(true);
        // Reads the settings from the new database and assigns them to the Settings part of ctx,
        // leaving its other members unchanged.
        static_cast<Settings&>(*ctx) = Settings::read(*ctx->db, false);
        prompt = std::make_unique<qortest::ScriptedPrompt>();
        keypad = std::make_unique<qortest::ScriptedKeypad>();
        orders.clear();
        menus.clear();
        duringOrderEntry = nullptr;
    }
    void cleanup() {
        // main is destroyed first, because it was built on *ctx and on callbacks that use this
        // object's members.
        main.reset();
        prompt.reset();
        keypad.reset();
        ctx.reset();
        Clock::set({});
    }

    void pinPrompts_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("keys"); // typed then validated; "close" closes the keypad
        QTest::addColumn<int>("user");     // 0: nobody identified
        QTest::addColumn<bool>("goesOn");  // the table opens or the menu's screen opens
        QTest::newRow("a table with the owner's PIN opens") << "table"
                                                            << "1234" << 1 << true;
        QTest::newRow("a table with a wrong PIN stays shut") << "table"
                                                             << "4321" << 0 << false;
        QTest::newRow("a table with a deleted user's PIN stays shut") << "table"
                                                                      << "9999" << 0 << false;
        QTest::newRow("a table whose keypad is closed identifies nobody") << "table"
                                                                          << "close" << 0 << false;
        QTest::newRow("the catalogue with the owner's PIN opens") << "menu1"
                                                                  << "1234" << 1 << true;
        QTest::newRow("the catalogue refuses a waiter without its right") << "menu1"
                                                                          << "1111" << 0 << false;
        QTest::newRow("the history lets a waiter with its right in") << "menu3"
                                                                     << "2222" << 3 << true;
    }
    void pinPrompts() {
        QFETCH(QString, where);
        QFETCH(QString, keys);
        QFETCH(int, user);
        QFETCH(bool, goesOn);
        // With covers off, the PIN is the only keypad the table or menu asks for.
        ctx->couvertsOk = false;
        start();
        // An empty optional makes the scripted keypad act as if it had been closed.
        keypad->typed << (keys == u"close" ? std::nullopt : std::optional<QString>(keys));
        if (where == u"table")
            clickTable(3);
        else
            QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("main") + where), Qt::LeftButton);
        QCOMPARE(keypad->asked.size(), 1);
        const KeypadRequest& pin = keypad->asked.first();
        QCOMPARE(pin.title, QStringLiteral(" Utilisateur"));
        QVERIFY(pin.masked);
        QVERIFY(!pin.signVisible);
        if (where == u"table") {
            // A table asks on the back-office pad with up to 10 digits; a menu asks on the touch
            // pad with up to 4.
            QCOMPARE(pin.pad, KeypadRequest::Pad::BackOffice);
            QCOMPARE(pin.lgmax, 10);
            QCOMPARE(opened(), goesOn ? QList<int>{3} : QList<int>{});
            QVERIFY(menus.isEmpty());
        } else {
            QCOMPARE(pin.pad, KeypadRequest::Pad::Touch);
            QCOMPARE(pin.lgmax, 4);
            QVERIFY(!pin.quickAmounts);
            const QString screen =
                where == u"menu1" ? QStringLiteral("catalogue") : QStringLiteral("history");
            QCOMPARE(menus, goesOn ? QStringList{screen} : QStringList{});
            QVERIFY(opened().isEmpty());
        }
        QVERIFY(prompt->shown.isEmpty());
        // The user id is 1 for the owner's PIN, 3 for the waiter with the history right, and 0 for
        // every refused or closed case.
        QCOMPARE(ctx->idutilisateur, user);
        if (user == 0) QVERIFY(ctx->nomutilisateur.isEmpty());
    }

    void openingAFreeTableHandsItsOrderToOrderEntry() {
        start();
        // The keypad is answered in order: the PIN first, then the number of covers.
        keypad->typed << "1234"
                      << "4";
        clickTable(6);
        QCOMPARE(keypad->asked.size(), 2);
        const KeypadRequest& covers = keypad->asked.at(1);
        QCOMPARE(covers.title, QStringLiteral(" Nb Couverts"));
        QCOMPARE(covers.pad, KeypadRequest::Pad::BackOffice);
        QCOMPARE(covers.lgmax, 3);
        QVERIFY(!covers.masked);
        QCOMPARE(opened(), QList<int>{6});
        const OpenOrder& o = orders.first();
        QCOMPARE(o.nosalle, 1);
        QCOMPARE(o.nomsalle, QStringLiteral("\rSalle"));
        QCOMPARE(o.nomtable, QStringLiteral("6"));
        QCOMPARE(o.couvert, 4);
        // A free table opens on the passing customer.
        QCOMPARE(o.idcli, ctx->idCliPassage);
        QCOMPARE(ctx->nomutilisateur, QStringLiteral("Patron"));
    }

    void coversMustBeAWholeNumber() {
        // utilisateurok off skips the PIN, so the covers question is the only keypad asked.
        ctx->utilisateurok = false;
        start();
        keypad->typed << "2.5";
        clickTable(6);
        QCOMPARE(keypad->asked.size(), 1);
        // "2.5" is refused with coversMessage, and no table opens.
        QCOMPARE(prompt->shown, QStringList{Tmainform::coversMessage});
        QVERIFY(opened().isEmpty());
    }

    void tableColoursFollowTheOrderLines() {
        addLine(2, 0, 1);
        addLine(3, 1, 1);
        addLine(4, 0, 1, "1"); // only a deleted (hidden) line
        addLine(5, 0, 2);      // a named customer
        ctx->utilisateurok = false;
        ctx->couvertsOk = false;
        start();
        // Table 1 has no line. Table 4's only line is hidden, yet it gets the same colour as table
        // 2. Table 5 shows its customer's name instead of its number.
        const struct {
            int table;
            int colour;
            const char* label;
        } expected[] = {{1, 0x008000, "1"},
                        {2, 0x000080, "2"},
                        {3, 0x0080FF, "3"},
                        {4, 0x000080, "4"},
                        {5, 0x000080, "DURAND"}};
        for (const auto& e : expected) {
            TableButton* b = main->tableButton(e.table);
            QCOMPARE(b->labelColor(), e.colour);
            QCOMPARE(b->labelText(), QString::fromUtf8(e.label));
            // The accessible name stays the table number even when the label shows a customer
            // name.
            QCOMPARE(b->accessibleName(), QString::number(e.table));
        }
        // Order entry leaves table 1 waiting and takes table 2's lines: both buttons
        // show it on return.
        duringOrderEntry = [this] {
            addLine(1, 1, 3);
            ctx->db->exec(QStringLiteral("delete from SAISIES where NOTABLE_SAISIE = 2"));
        };
        clickTable(1);
        // On return both buttons are redrawn, not only the table that was opened: table 1 takes
        // customer 3's name, and table 2, now without lines, takes the free colour.
        QCOMPARE(main->tableButton(1)->labelColor(), 0x0080FF);
        QCOMPARE(main->tableButton(1)->labelText(), QStringLiteral("LEFÈVRE"));
        QCOMPARE(main->tableButton(2)->labelColor(), 0x008000);
        // The other room shows its own tables only.
        QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("btnsalle2")), Qt::LeftButton);
        QCOMPARE(main->nosalle(), 2);
        QCOMPARE(main->tableButtons().size(), 8);
        // Room 2's table 1 shows the free colour: addLine writes to room 1 only.
        QCOMPARE(main->tableButton(1)->labelColor(), 0x008000);
    }

    void aDroppedTableSnapsToTen_data() {
        QTest::addColumn<QSize>("window"); // empty: full size
        QTest::addColumn<QPoint>("drop");  // on the plan, in its own units
        QTest::addColumn<QPoint>("stored");
        // Each coordinate goes to the nearest ten, and a 5 goes down: 125 gives 120 and 126 gives
        // 130.
        QTest::newRow("dropped at 125 it is stored at 120")
            << QSize() << QPoint(125, 125) << QPoint(120, 120);
        QTest::newRow("dropped at 126 it is stored at 130")
            << QSize() << QPoint(126, 126) << QPoint(130, 130);
        QTest::newRow("left and top snap each on their own")
            << QSize() << QPoint(301, 219) << QPoint(300, 220);
        // At scale s the drop is made at 122*s and 138*s pixels, and the screen reads it back in
        // plan units before snapping, giving 120 and 140.
        QTest::newRow("on a plan shrunk to fit a small window the place is read in plan units")
            << QSize(1000, 700) << QPoint(122, 138) << QPoint(120, 140);
    }
    void aDroppedTableSnapsToTen() {
        QFETCH(QSize, window);
        QFETCH(QPoint, drop);
        QFETCH(QPoint, stored);
        ctx->couvertsOk = false;
        start();
        // Only the last row has a valid size; QSize() is invalid and keeps the full-size window.
        if (window.isValid()) {
            main->resize(window);
            QVERIFY(main->planScale() < 0.95);
            const double s = main->planScale();
            drop = QPoint(qRound(drop.x() * s), qRound(drop.y() * s));
        }
        QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("btnmovetable")), Qt::LeftButton);
        QVERIFY(main->planEditing());
        // The menu bar is disabled while tables are being moved.
        QVERIFY(!main->findChild<QPushButton*>(QStringLiteral("mainmenu1"))->isEnabled());
        clickTable(2); // no PIN is asked while moving
        QFrame* frame = main->moveFrame();
        QVERIFY(frame->isVisible());
        const TableButton* b = main->tableButton(2);
        // The move frame appears 10 pixels right of and below the table button it carries.
        QCOMPARE(frame->pos(), b->pos() + QPoint(10, 10));
        // Drag the frame by a point inside it, then double-click to drop it.
        const QPoint grab(20, 20);
        QTest::mousePress(frame, Qt::LeftButton, {}, grab);
        // Positions are relative to the frame, so moving the grab point to drop - pos + grab puts
        // the frame's top-left corner on drop.
        QTest::mouseMove(frame, drop - frame->pos() + grab);
        QTest::mouseRelease(frame, Qt::LeftButton, {}, drop - frame->pos() + grab);
        QCOMPARE(frame->pos(), drop);
        // The double click drops the table: the frame hides, and no order or keypad is opened.
        QTest::mouseDClick(frame, Qt::LeftButton, {}, grab);
        QVERIFY(!frame->isVisible());
        QVERIFY(opened().isEmpty());
        QVERIFY(keypad->asked.isEmpty());
        const auto rows = ctx->db->select(
            QStringLiteral("select X, Y from T_TABLE where NOSALLE_SALLE = 1 and NOTABLE_SALLE = 2"));
        QCOMPARE(QPoint(rows.first().value(0).toInt(), rows.first().value(1).toInt()), stored);
        // The button is placed again at the stored plan position times the scale.
        QCOMPARE(b->pos(),
                 QPoint(qRound(stored.x() * main->planScale()), qRound(stored.y() * main->planScale())));
        QVERIFY(main->planEditing());
        // A second touch on btnmovetable leaves move mode and enables the menu bar again.
        QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("btnmovetable")), Qt::LeftButton);
        QVERIFY(!main->planEditing());
        QVERIFY(main->findChild<QPushButton*>(QStringLiteral("mainmenu1"))->isEnabled());
    }

    void aClosedDayRefusesTheTable() {
        // A close for today makes the room screen refuse any table before asking for a PIN.
        ctx->db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_DATE, CD_NOC) values (?, 1)"),
                      {Clock::today()});
        start();
        clickTable(3);
        QCOMPARE(prompt->shown, QStringList{QStringLiteral(
                                    "Cette journée a été cloturée, vous ne pouvez pas faire de ticket")});
        QVERIFY(keypad->asked.isEmpty());
        QVERIFY(opened().isEmpty());
        QCOMPARE(ctx->idutilisateur, 0);
        // Nor can it be moved.
        main->setPlanEditing(true);
        clickTable(3);
        QVERIFY(!main->moveFrame()->isVisible());
    }

    void anUnclosedDayWarnsAndTheTableOpens() {
        // The last close is five days ago and the last sale two days ago, so the warning shows
        // that sale's date: 10/12/2026 minus two days gives 08/12/2026.
        ctx->db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_DATE, CD_NOC) values (?, 1)"),
                      {Clock::today().addDays(-5)});
        ctx->db->exec(
            QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, HI_NOTICKET, DATEHISTO) values ('x', 1, ?)"),
            {Clock::today().addDays(-2)});
        ctx->utilisateurok = false;
        ctx->couvertsOk = false;
        start();
        clickTable(3);
        QCOMPARE(prompt->shown, QStringList{QStringLiteral(
                                    "La derniere journée de travail n'a pa été cloturée (08/12/2026)")});
        // The warning does not stop the table from opening.
        QCOMPARE(opened(), QList<int>{3});
    }

    void shopModeOpensOrderEntryAtOnce() {
        ctx->gestionTableOk = false;
        start();
        // With table management off, order entry opens on table 0 without any touch; the long
        // timeout waits for that delayed start.
        QTRY_COMPARE_WITH_TIMEOUT(opened(), QList<int>{0}, 30000);
        // Shop mode opens order entry under user id -1, with no PIN asked.
        QCOMPARE(ctx->idutilisateur, -1);
        QCOMPARE(orders.first().idcli, ctx->idCliPassage);
        QVERIFY(main->findChild<QWidget*>(QStringLiteral("roombar"))->isHidden());
        QVERIFY(main->tableButton(1)->isVisible()); // the first room's plan stays behind
    }

    void everyControlIsNamedForScreenReaders() {
        start();
        // Builds both keypad dialogs so their controls are checked too, not only the room
        // screen's.
        KeypadDialogs keypads(*ctx, &main->skin(), main.get());
        QList<QWidget*> windows{main.get(), &keypads.backOffice(), &keypads.touch()};
        for (QWidget* w : windows)
            for (QWidget* c : w->findChildren<QWidget*>()) {
                // Only buttons, labels and line edits are checked; each must have an object name
                // and an accessible name.
                if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLabel*>(c) &&
                    !qobject_cast<QLineEdit*>(c))
                    continue;
                QVERIFY2(!c->objectName().isEmpty(), qPrintable(c->metaObject()->className()));
                QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
            }
    }

    void manyRoomsAndTablesAllShow() {
        // Ten extra rooms, 3 to 12, on top of the demo's, so the room bar cannot fit a narrow
        // window.
        for (int room = 3; room <= 12; ++room)
            ctx->db->exec(
                QStringLiteral("insert into T_ROOM (NOSALLE, NOMSALLE, NS_VISIBLE) values (?, ?, 'X')"),
                {room, QStringLiteral("Salon %1").arg(room)});
        // Table t is placed at x = (t % 10) * 100 and y = (t / 10) * 100, so table 60 sits at (0,
        // 600).
        for (int t = 1; t <= 60; ++t)
            ctx->db->exec(
                QStringLiteral(
                    "insert into T_TABLE (NOSALLE_SALLE, NOTABLE_SALLE, NOMTABLE_SALLE, X, Y, "
                    "SA_WIDTH, SA_HEIGHT, SA_VISIBLE, SA_OLD) values (12, ?, ?, ?, ?, 80, 60, 'X', '0')"),
                {t, QStringLiteral("S%1").arg(t), (t % 10) * 100, (t / 10) * 100});
        start();
        // Twelve rooms do not fit a narrow window: the arrows scroll the room bar.
        main->resize(1000, 1400);
        auto* next = main->findChild<QPushButton*>(QStringLiteral("btnsallessuiv"));
        QTRY_VERIFY_WITH_TIMEOUT(next->isVisible(), 30000);
        auto* scroll = main->findChild<QScrollArea*>(QStringLiteral("roomscroll"));
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
        // Touches the next arrow until the bar has scrolled to its end, and fails if that takes
        // twelve touches or more.
        for (int touches = 0;
             scroll->horizontalScrollBar()->value() < scroll->horizontalScrollBar()->maximum(); ++touches) {
            QVERIFY(touches < 12);
            QTest::mouseClick(next, Qt::LeftButton);
        }
        auto* last = main->findChild<QPushButton*>(QStringLiteral("btnsalle12"));
        QVERIFY(last);
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(main->tableButtons().size(), 60);
        // A plan wider than the window is shown shrunk, every table at its place.
        QCOMPARE(main->tableButton(60)->pos(), QPoint(0, qRound(600 * main->planScale())));
        QVERIFY(main->tableButton(60)->isVisibleTo(main.get()));
    }
};

// QOR_DB_TEST_MAIN builds the program's entry point for this test class.
QOR_DB_TEST_MAIN(TestRoomScreen)
#include "tst_roomscreen.moc"
