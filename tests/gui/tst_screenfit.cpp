// Every screen on the screens tills have, from 800 x 600 to 1920 x 1080: each control
// lies on the screen and inside its window, and each text fits its control.
#include "catalogue/ui/Tdetailgroupeform.h"
#include "catalogue/ui/Teditarticleform.h"
#include "catalogue/ui/Teditfamilleform.h"
#include "catalogue/ui/Tfamilleform.h"
#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "checkout/ui/Tpaiementform.h"
#include "checkout/ui/Tticketfichefmx.h"
#include "closing/ui/Tclotureform.h"
#include "closing/ui/Teditcashform.h"
#include "closing/ui/Thistoriqueform.h"
#include "closing/ui/Tlistecashform.h"
#include "core/Settings.h"
#include "core/ui/TClavierNumForm.h"
#include "core/ui/Tchoixcouleurfmx.h"
#include "core/ui/Tclaviernumfmx.h"
#include "core/ui/Tclaviertextefmx.h"
#include "core/ui/TouchTextEntry.h"
#include "core/ui/Touinonfmx.h"
#include "core/ui/Tshowmessagefmx.h"
#include "customers/ui/TZoomClientsForm.h"
#include "customers/ui/Tclientform.h"
#include "customers/ui/Tfichetechfmx.h"
#include "customers/ui/Tfichetechform.h"
#include "customers/ui/Tinfoclientfmx.h"
#include "customers/ui/Tlisteclientfmx.h"
#include "order/ui/Tapercuticketfmx.h"
#include "order/ui/Tchoixlibellefichefmx.h"
#include "order/ui/Teanfmx.h"
#include "order/ui/Tsaisiefmx.h"
#include "reports/ui/Tstatsform.h"
#include "rooms/ui/TFusionfmx.h"
#include "rooms/ui/TableButton.h"
#include "rooms/ui/Taboutfmx.h"
#include "rooms/ui/Taidefmx.h"
#include "rooms/ui/Tmainform.h"
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryFile>

using namespace qor;

namespace {

// The four screen sizes tested. screensConfig builds one offscreen screen for each entry, and
// every data function adds one row per entry, so a size added here brings both a screen and its
// rows.
const QList<QSize> sizes = {{800, 600}, {1024, 768}, {1366, 768}, {1920, 1080}};

// The offscreen platform with one screen of each size, side by side.
QByteArray screensConfig() {
    // Builds the JSON that the offscreen platform reads from its config file. The screens sit side
    // by side on one row, so with these sizes they start at x 0, 800, 1824 and 3190. No two
    // overlap, and a window given a screen's geometry lands on that screen alone.
    QByteArray json = "{ \"screens\": [";
    int x = 0;
    for (const QSize& s : sizes) {
        // QString::arg replaces every occurrence of the lowest marker, so %2 and %3 fill both the
        // name, such as "1024x768", and the width and height fields. %1 puts a comma before every
        // entry but the first, because x is 0 only on the first pass.
        json += QStringLiteral("%1{ \"name\": \"%2x%3\", \"x\": %4, \"y\": 0, \"width\": %2, \"height\": %3,"
                               " \"logicalDpi\": 96 }")
                    .arg(x ? "," : "")
                    .arg(s.width())
                    .arg(s.height())
                    .arg(x)
                    .toUtf8();
        // The next screen starts at the right edge of this one.
        x += s.width();
    }
    return json + "] }";
}

// Finds a screen by its size. This relies on every entry of sizes being different. It returns
// nullptr when the platform made no such screen, and the callers then fail on their QVERIFY or
// crash on the pointer.
QScreen* screenOf(const QSize& size) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->size() == size) return s;
    return nullptr;
}

// Walks up the parents to the window, without testing the window itself. It is true when one of
// those parents is the viewport of a scroll area, which Qt names qt_scrollarea_viewport. A control
// placed directly in the window gives false.
bool insideScrolledContent(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (p->objectName() == u"qt_scrollarea_viewport") return true;
    return false;
}

// Names a widget in failure messages by its object name, or by its class name when it has none. It
// adds its text with newlines turned into | so each fault stays on one message line, then its
// accessible name. Only buttons and labels supply a text; other widgets show empty quotes.
QString describe(const QWidget* w) {
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
             QString(text).replace(u'\n', u'|'), w->accessibleName());
}

// What is wrong with a window on its screen: controls off the screen or outside the
// window, texts that do not fit. Empty when all is well.
QStringList faults(QWidget* window, const QRect& area) {
    // One message per fault found. The caller joins the list into the failure text.
    QStringList found;
    const QRect frame = window->geometry(); // inside any frame a window manager adds
    // The whole window must lie in the screen's available area. The message gives the window's
    // position and size, such as "0,0 800x600".
    if (!area.contains(frame))
        found << QStringLiteral("window %1 off the screen %2")
                     .arg(describe(window))
                     .arg(QStringLiteral("%1,%2 %3x%4")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height()));
    // findChildren searches recursively, so controls nested in layouts and frames are included.
    QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : std::as_const(all)) {
        // Skips controls hidden within this window and those of other top-level windows parented
        // to it, such as child dialogs. Those are measured only when they are themselves the
        // window shown.
        if (!w->isVisibleTo(window) || w->window() != window) continue;
        auto* button = qobject_cast<QAbstractButton*>(w);
        auto* label = qobject_cast<QLabel*>(w);
        // Only buttons and labels are measured. Edits, lists and other controls are passed over
        // here.
        if (!button && !label) continue;
        // The control's rectangle in global coordinates, the same coordinates as the screen area
        // it is compared with.
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        // Buttons in a scrolling area are reached by scrolling; the others must be in view.
        if (!insideScrolledContent(w, window)) {
            // A control outside scrolling content must lie inside both the window's rectangle and
            // the screen. Controls inside scrolling content skip only this check; their text is
            // still measured below.
            const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
            if (!window->rect().contains(inWindow) || !area.contains(global))
                found << QStringLiteral("%1 cut off or off the screen").arg(describe(w));
        }
        if (w->width() < 8 || w->height() < 8) continue; // invisible helpers such as btnimprimantetxt
        // One of the two casts succeeded, because of the test above.
        const QString text = button ? button->text() : label->text();
        // Empty texts and rich-text labels are not measured, since the metrics below would count
        // markup as plain characters.
        if (text.isEmpty() || (label && label->textFormat() == Qt::RichText)) continue;
        const QFontMetrics fm(w->font());
        // A word-wrapped label is measured by laying the text out at the width of its contents, on
        // a 100000-pixel-tall area so the height never limits it. The label fails when a single
        // word is wider than that width, or when the wrapped lines are taller than the contents.
        if (label && label->wordWrap()) {
            const QRect room = label->contentsRect();
            const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                                 int(label->alignment()) | Qt::TextWordWrap, text);
            if (needed.width() > room.width() || needed.height() > room.height())
                found << QStringLiteral("%1 needs %2x%3, has %4x%5")
                             .arg(describe(w))
                             .arg(needed.width())
                             .arg(needed.height())
                             .arg(room.width())
                             .arg(room.height());
            // The check for unwrapped text below does not apply to wrapped labels.
            continue;
        }
        // Unwrapped text is measured line by line, split on newlines. The widest line must fit the
        // width and the line count times the font height must fit the height. For example, two
        // lines with a font height of 16 on a button need 32 pixels of height and the widest line
        // plus 4 of width.
        const QStringList lines = text.split(u'\n');
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        const int margin = button ? 4 : 0; // borders of the touch buttons
        // A label has its frame and margins taken off through contentsRect; a button is given its
        // whole rectangle.
        const QRect room = label ? label->contentsRect() : w->rect();
        if (widest + margin > room.width() || int(lines.size()) * fm.height() > room.height())
            found << QStringLiteral("%1 needs %2x%3, has %4x%5")
                         .arg(describe(w))
                         .arg(widest + margin)
                         .arg(lines.size() * fm.height())
                         .arg(room.width())
                         .arg(room.height());
    }
    // Every amount of the order grid shows whole.
    for (auto* grid : window->findChildren<QTableWidget*>()) {
        // Every table widget in the window is also checked, cell by cell, with the grid's own
        // font.
        const QFontMetrics fm(grid->font());
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QTableWidgetItem* item = grid->item(r, c);
                // An empty cell has no item. Hidden columns are not drawn, so they are not
                // measured.
                if (!item || grid->isColumnHidden(c)) continue;
                // visualItemRect is in viewport coordinates. Six pixels are taken off the cell's
                // width for its padding. A cell fails when its wrapped text does not fit, or when
                // it reaches past the right edge of the viewport and is cut off there.
                const QRect room = grid->visualItemRect(item);
                const QRect needed = fm.boundingRect(QRect(0, 0, room.width() - 6, 100000),
                                                     Qt::AlignLeft | Qt::TextWordWrap, item->text());
                if (needed.width() > room.width() - 6 || needed.height() > room.height() ||
                    room.right() > grid->viewport()->width())
                    found << QStringLiteral("%1 cell \"%2\" needs %3x%4, has %5x%6")
                                 .arg(grid->objectName(), item->text())
                                 .arg(needed.width())
                                 .arg(needed.height())
                                 .arg(room.width())
                                 .arg(room.height());
            }
    }
    // An empty list means the window and everything in it fit.
    return found;
}

} // namespace

// One TillContext and one demo database serve all rows. openOn builds the room screen and order
// entry afresh for each row, and cleanup destroys them, so no row sees another's windows.
class TestScreenFit : public QObject {
    Q_OBJECT

    TillContext ctx;
    // Passed to the room screen, order entry and history windows that take it.
    Screens screens;
    // cleanup resets entry before main, the window it is built over.
    std::unique_ptr<Tmainform> main;
    std::unique_ptr<Tsaisiefmx> entry;
    qortest::ScriptedPrompt prompt;

    // Uses the same order number that initTestCase writes with writeOrder, so windows prepared
    // with it find that order's lines.
    static OpenOrder onTable3() {
        OpenOrder o;
        o.nosaisie = QStringLiteral("261211120000");
        o.nosalle = 1;
        o.notable = 3;
        o.nomtable = QStringLiteral("3");
        return o;
    }

    // The room screen over the whole screen, with order entry open on table 3.
    void openOn(QScreen* screen) {
        // Replaces the room screen of the previous row, if cleanup left one.
        main = std::make_unique<Tmainform>(ctx, screens);
        main->setWindowFlag(Qt::FramelessWindowHint); // full screen, as on a till
        // The available geometry of the chosen screen places the window on that screen only,
        // because the screens do not overlap.
        main->setGeometry(screen->availableGeometry());
        main->show();
        // A failed QVERIFY returns only from openOn, not from the test, which is why
        // everyControlFits checks currentTestFailed after calling it.
        QVERIFY(main->screen() == screen);
        // Table 3 of room 1 with no order number. FormShow opens order entry on it.
        OpenOrder table;
        table.nosalle = 1;
        table.notable = 3;
        table.nomsalle = QStringLiteral("\rSalle");
        table.nomtable = QStringLiteral("3");
        entry = std::make_unique<Tsaisiefmx>(ctx, screens, main.get());
        entry->FormShow(table);
        entry->show();
        // The main courses: long names, and a price of three figures.
        entry->findChild<QPushButton*>(QStringLiteral("imagefamille0"))->click();
        auto* mains = entry->findChild<QPushButton*>(QStringLiteral("btnf3"));
        // The order entry must have this button, or the click below would go through a null
        // pointer.
        QVERIFY(mains);
        mains->click();
    }

  private slots:
    // Runs once before every row. It lengthens one article's name, sets another's two prices, and
    // adds stock movements of -1234 for articles 24 and 25 dated now. It also writes orders on
    // table 3 and on table 5 and a technical note, so the windows show long texts and wide
    // figures.
    void initTestCase() {
        qortest::loadDemoContext(ctx);
        ctx.db->exec(QStringLiteral("update ARTICLES set DESARTICLE_ARTICLES = ? where IDTXT = ?"),
                     {QStringLiteral("Quenelle de brochet sauce Nantua et riz"), 25});
        ctx.db->exec(QStringLiteral("update ARTICLES set PRIXARTICLETTC_ARTICLES = 1250, "
                                    "PRIXARTICLETTC2_ARTICLES = 1250 where IDTXT = ?"),
                     {24});
        // Stock movements of today for the statistics' stock table.
        for (int article : {24, 25})
            ctx.db->exec(
                QStringLiteral("insert into T_STOCK (ST_IDARTICLE, ST_VARIANT, ST_DATE, ST_INFO) values "
                               "(?, -1234, ?, 'MVT VENTES')"),
                {article, QDateTime::currentDateTime()});
        // The order whose number onTable3 uses, with a quantity of 12 and line prices of 125 and
        // 1450.
        qortest::writeOrder(*ctx.db, QStringLiteral("261211120000"),
                            {{QStringLiteral("Steak frites"), 2, 17.5},
                             {QStringLiteral("Plateau de fruits de mer royal"), 12, 125},
                             {QStringLiteral("Champagne"), 1, 1450}});
        // Another table to pull lines from, and a customer's technical note.
        qortest::writeOrderAt(*ctx.db, QStringLiteral("261211110000"), 1, 5,
                              {{QStringLiteral("Plateau de fruits de mer royal"), 3, 125},
                               {QStringLiteral("Champagne"), 1, 1450}});
        // The note belongs to customer 3, whom both technical notes rows open with FormShow(3).
        // Its newline gives it two lines to fit.
        TechNotes(*ctx.db).add(3, QDate(2026, 12, 11), QStringLiteral("COLORATION"),
                               QStringLiteral("Châtain 5\nOxydant 20 vol"));
    }
    // Runs after each row, failed ones included, so the next openOn starts with no windows left
    // over.
    void cleanup() {
        entry.reset();
        main.reset();
    }

    // Each of the 32 window names is crossed with the 4 sizes, which gives 128 rows. A name that
    // matches no branch in everyControlFits ends in its last branch, the colour picker.
    void everyControlFits_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("size");
        for (const char* w : {"room plan",
                              "order entry",
                              "payment",
                              "touch keypad",
                              "back-office keypad",
                              "document choice",
                              "colour picker",
                              "merge",
                              "technical notes",
                              "technical notes back office",
                              "text keyboard",
                              "statistics",
                              "statistics queries",
                              "statistics stock",
                              "ticket preview",
                              "split-bill label",
                              "closing",
                              "cash movements",
                              "cash movement",
                              "customer list",
                              "customer record",
                              "customer choice",
                              "customer card",
                              "barcode dialog",
                              "text box",
                              "history",
                              "catalogue",
                              "article editor",
                              "family editor",
                              "group editor",
                              "information",
                              "help"})
            for (const QSize& s : sizes)
                QTest::addRow("%s at %dx%d", w, s.width(), s.height()) << QString::fromLatin1(w) << s;
    }
    // Opens the room screen and order entry on the screen of the row's size, then builds the named
    // window over them. After showing it, it checks the window with faults, and then the checks
    // that belong to certain windows and the size of every touch button.
    void everyControlFits() {
        QFETCH(QString, window);
        QFETCH(QSize, size);
        QScreen* screen = screenOf(size);
        QVERIFY(screen);
        openOn(screen);
        // Stops the row when openOn failed, since entry or main could not be used.
        if (QTest::currentTestFailed()) return;
        QWidget* shown = nullptr;
        // Holds the window built for this row. It is deleted when this function returns, before
        // cleanup destroys the entry and room windows it is parented to.
        std::unique_ptr<QWidget> own;
        if (window == u"room plan") {
            // The room plan is measured with order entry hidden.
            entry->hide();
            shown = main.get();
        } else if (window == u"order entry") {
            shown = entry.get();
        } else if (window == u"payment") {
            auto* pay = new Tpaiementform(ctx, nullptr, entry.get());
            own.reset(pay);
            // Prepared on table 3's order from initTestCase.
            pay->prepareNormal(onTable3(), 16685, 0);
            shown = pay;
        } else if (window == u"touch keypad") {
            auto* k = new Tclaviernumfmx(ctx, entry.get());
            k->prepare(QStringLiteral(" Quantité"), 7, true, false, true);
            own.reset(k);
            shown = k;
        } else if (window == u"back-office keypad") {
            auto* k = new TClavierNumForm(ctx, nullptr, main.get());
            k->prepare(QStringLiteral(" Nb Couverts"), 3, false, false);
            own.reset(k);
            shown = k;
        } else if (window == u"document choice") {
            own.reset(new Tticketfichefmx(ctx, entry.get()));
            shown = own.get();
        } else if (window == u"merge") {
            auto* m = new TFusionfmx(ctx, entry.get());
            own.reset(m);
            m->FormShow(onTable3());
            m->tableClick(0);
            shown = m;
        } else if (window == u"technical notes") {
            auto* n = new Tfichetechfmx(ctx, entry.get());
            own.reset(n);
            n->FormShow(3);
            shown = n;
        } else if (window == u"technical notes back office") {
            auto* n = new Tfichetechform(ctx, main.get());
            own.reset(n);
            n->FormShow(3);
            shown = n;
        } else if (window == u"text keyboard") {
            auto* t = new Tclaviertextefmx(ctx, entry.get());
            own.reset(t);
            t->prepare({QStringLiteral("Texte"), QStringLiteral("Plateau de fruits de mer royal"), 50});
            shown = t;
        } else if (window == u"ticket preview") {
            auto* p = new Tapercuticketfmx(ctx, entry.get());
            // The preview text is set directly, with its widest line.
            p->memo->setPlainText(
                QStringLiteral("      *** DOCUMENT  PROVISOIRE ***\n  2 Steak frites           35.00(2)"));
            own.reset(p);
            shown = p;
        } else if (window == u"split-bill label") {
            auto* l = new Tchoixlibellefichefmx(ctx, nullptr, entry.get());
            l->ListBox1->addItems(
                {QStringLiteral("Personne"), QStringLiteral("Couvert"), QStringLiteral("Part")});
            own.reset(l);
            shown = l;
        } else if (window == u"customer list" || window == u"customer record") {
            auto* record = new Tclientform(ctx, main.get());
            // Loads customer 2 into the record window.
            record->load(2);
            if (window == u"customer record") {
                own.reset(record);
            } else {
                // The list wraps the record window. The record is reparented under the list with
                // its own window flags, so it stays a separate window yet is deleted with the
                // list. In the record row, own holds the record itself.
                own.reset(new TZoomClientsForm(ctx, *record, main.get()));
                record->setParent(own.get(), record->windowFlags());
            }
            shown = own.get();
        } else if (window == u"customer choice") {
            auto* record = new Tclientform(ctx, main.get());
            auto* card = new Tinfoclientfmx(ctx, entry.get());
            own.reset(new Tlisteclientfmx(ctx, *record, *card, entry.get()));
            // The record and the card are reparented as in the customer list, so deleting the
            // choice window deletes both.
            record->setParent(own.get(), record->windowFlags());
            card->setParent(own.get(), card->windowFlags());
            shown = own.get();
        } else if (window == u"customer card") {
            auto* card = new Tinfoclientfmx(ctx, entry.get());
            card->fill(2, QStringLiteral("DURAND Pierre"));
            own.reset(card);
            shown = card;
        } else if (window == u"barcode dialog") {
            auto* d = new Teanfmx(ctx, entry.get());
            d->LabelTitre->setText(QStringLiteral(" Scanner un code produit"));
            d->LabelResultat->setText(
                QStringLiteral("999 : Ce code barre n'est pas référencé dans la base articles !"));
            own.reset(d);
            shown = d;
        } else if (window == u"text box") {
            own.reset(new TouchTextEntry(ctx, entry.get()));
            shown = own.get();
        } else if (window == u"information") {
            auto* about = new Taboutfmx(ctx, nullptr, main.get());
            // Twenty of the widest capital letter, for the check on Edit1 after faults.
            about->Edit1->setText(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
            own.reset(about);
            shown = about;
        } else if (window == u"help") {
            own.reset(new Taidefmx(ctx, nullptr, main.get()));
            shown = own.get();
        } else if (window.startsWith(u"statistics")) {
            auto* stats = new Tstatsform(ctx, nullptr, main.get());
            own.reset(stats);
            // Shown before its page is switched. On the queries page, query 0 runs, and
            // QTRY_VERIFY polls until it ends or the default timeout passes.
            stats->show();
            if (window == u"statistics queries") {
                stats->PageControl1->setCurrentIndex(1);
                stats->runQuery(0);
                QTRY_VERIFY(!stats->queryRunning());
            }
            if (window == u"statistics stock") stats->PageControl1->setCurrentIndex(2);
            shown = stats;
        } else if (window == u"closing") {
            auto* z = new Tclotureform(ctx, nullptr, main.get());
            z->setDay(QDate(2026, 12, 11));
            own.reset(z);
            shown = z;
        } else if (window == u"cash movements") {
            auto* l = new Tlistecashform(ctx, nullptr, main.get());
            // A large negative amount with a long note. It is inserted each time this row runs, so
            // rows at later sizes list more movements.
            ctx.db->exec(QStringLiteral("insert into T_CASH (CA_VALUE, CA_DATE, CA_INFO) values (?, ?, ?)"),
                         {-123456.78, QDate(2026, 12, 11), QStringLiteral("Dépôt banque du soir")});
            l->setDay(QDate(2026, 12, 11));
            own.reset(l);
            shown = l;
        } else if (window == u"cash movement") {
            own.reset(new Teditcashform(ctx, nullptr, main.get()));
            shown = own.get();
        } else if (window == u"history") {
            // A day with a ticket of long names, large amounts and many covers.
            const QString order = QStringLiteral("261211213000");
            // The history ticket is written only while HISTORIQUE is empty, so the four sizes
            // share one ticket rather than adding four.
            if (!ctx.db->scalar(QStringLiteral("select count(*) from HISTORIQUE")).toInt()) {
                qortest::writeOrder(*ctx.db, order,
                                    {{QStringLiteral("Plateau de fruits de mer royal"), 12, 125},
                                     {QStringLiteral("Champagne"), 1, 1450}},
                                    2);
                Payments(*ctx.db, order).add(1, QStringLiteral("2950.00"));
                TicketRequest r;
                r.order = order;
                r.total = 2950;
                r.nosalle = 1;
                r.notable = 3;
                r.couvert = 12;
                // Records the ticket at the current time, on table 3 with 12 covers.
                TicketRecorder(*ctx.db).record(r, QDateTime::currentDateTime());
            }
            own.reset(new Thistoriqueform(ctx, screens, nullptr, main.get()));
            shown = own.get();
        } else if (window == u"catalogue") {
            auto* c = new Tfamilleform(ctx, main.get());
            own.reset(c);
            c->FormShow();
            c->gridfamille->selectRow(2); // the main courses, long names and all
            c->viewarticle();
            shown = c;
        } else if (window == u"article editor" || window == u"family editor" || window == u"group editor") {
            // Shown without a modal loop, on the main course with the longest name.
            const BackOfficeLook::ShowModal show = [](QDialog& d) { d.show(); };
            if (window == u"article editor") {
                auto* e = new Teditarticleform(ctx, main.get());
                own.reset(e);
                e->showModal = show;
                // Every optional field shown: accounts, composition, barcodes, loyalty.
                const Settings saved = ctx;
                ctx.comptaOk = ctx.famGroupeOk = ctx.ean = ctx.fideliteok = true;
                e->edit(25);
                static_cast<Settings&>(ctx) = saved;
            } else if (window == u"family editor") {
                auto* e = new Teditfamilleform(ctx, main.get());
                own.reset(e);
                e->showModal = show;
                e->edit(3);
            } else {
                auto* e = new Tdetailgroupeform(ctx, main.get());
                own.reset(e);
                e->showModal = show;
                e->edit(37, QStringLiteral("Menu du jour"), true);
            }
            shown = own.get();
        } else {
            // The colour picker, and any name not matched above.
            own.reset(new Tchoixcouleurfmx(main.get()));
            shown = own.get();
        }
        shown->show();
        // Lets pending layout and resize events run, so geometry is measured as drawn.
        QCoreApplication::processEvents();
        // QOR_SCREENFIT_SHOTS=DIR keeps a picture of each window at each size, to look at.
        if (const QString shots = qEnvironmentVariable("QOR_SCREENFIT_SHOTS"); !shots.isEmpty())
            shown->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                                   .arg(shots, QString(window).replace(u' ', u'-'))
                                   .arg(size.width())
                                   .arg(size.height()));
        // Every fault on the row's screen is reported in one failure, one per line.
        const QStringList found = faults(shown, screen->availableGeometry());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        // The idle lines of the customer display show their 20 characters whole.
        if (auto* about = qobject_cast<Taboutfmx*>(shown))
            QVERIFY(about->Edit1->fontMetrics().horizontalAdvance(about->Edit1->text()) <
                    about->Edit1->contentsRect().width() - 8);
        // Every table, its name included, lies on the plan (which scrolls when it must).
        if (shown == main.get()) {
            // Each table button's geometry is in its parent's coordinates, which is compared with
            // the rectangle of the tableau widget. A failure names the table.
            const QWidget* plan = main->findChild<QWidget*>(QStringLiteral("tableau"));
            for (const TableButton* t : main->tableButtons())
                QVERIFY2(plan->rect().contains(t->geometry()), qPrintable(t->place().nom));
        }
        // Touch targets stay finger-sized: at least 36 pixels on every screen.
        for (auto* b : shown->findChildren<QPushButton*>())
            if (b->isVisibleTo(shown) && b->width() >= 8 && b->objectName() != u"btnimprimantetxt")
                QVERIFY2(std::min(b->width(), b->height()) >= 36, qPrintable(describe(b)));
    }

    // Order entry narrows to a line while the payment is up: the payment still opens in
    // the middle of the screen, wholly on it, with no window manager to place it.
    void paymentOpensInTheMiddleOfTheScreen_data() {
        // One row per screen size.
        QTest::addColumn<QSize>("size");
        for (const QSize& s : sizes)
            QTest::addRow("%dx%d", s.width(), s.height()) << s;
    }
    void paymentOpensInTheMiddleOfTheScreen() {
        QFETCH(QSize, size);
        QScreen* screen = screenOf(size);
        openOn(screen);
        // fermefenetre narrows order entry; width 1 shows that it did before the payment opens
        // over it.
        entry->fermefenetre();
        QCOMPARE(entry->width(), 1);
        // The payment window lives on the stack, parented to order entry, and is prepared as in
        // the payment row.
        Tpaiementform pay(ctx, nullptr, entry.get());
        pay.prepareNormal(onTable3(), 16685, 0);
        pay.show();
        const QRect area = screen->availableGeometry();
        QVERIFY2(area.contains(pay.geometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(pay.x()).arg(pay.y())));
        // Centred within one pixel either way, so that odd sizes, where the centres cannot match
        // exactly, still pass.
        QVERIFY(std::abs(pay.geometry().center().x() - area.center().x()) <= 1);
        QVERIFY(std::abs(pay.geometry().center().y() - area.center().y()) <= 1);
        pay.hide();
        // Reopens order entry before cleanup destroys it.
        entry->ouvrefenetre();
    }

    // Message rows are made only for the two smallest sizes: four texts each, eight rows in all.
    void longMessagesShowEveryWord_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        const QString closed =
            QStringLiteral("Cette journée a été cloturée, vous ne pouvez pas faire de ticket");
        const QString device =
            QStringLiteral("L'afficheur client ne répond pas sur /dev/ttyUSB0 (délai dépassé)."
                           "\rVérifiez les paramétrages de l'afficheur clients");
        // A single-sentence message of the kind shown for a screen not yet available.
        const QString later =
            QStringLiteral("L'historique des tickets n'est pas encore disponible dans cette "
                           "version.");
        for (const QSize& s : {sizes.first(), sizes.at(1)}) {
            QTest::addRow("closed day, message, %dx%d", s.width(), s.height()) << "message" << closed << s;
            QTest::addRow("device failure, message, %dx%d", s.width(), s.height())
                << "message" << device << s;
            QTest::addRow("not yet built, message, %dx%d", s.width(), s.height()) << "message" << later << s;
            QTest::addRow("closed day, question, %dx%d", s.width(), s.height()) << "question" << closed << s;
        }
    }
    void longMessagesShowEveryWord() {
        QFETCH(QString, dialog);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QScreen* screen = screenOf(size);
        // A plain widget covering the row's screen, used as parent so the dialog opens on that
        // screen.
        QWidget over;
        over.setGeometry(screen->availableGeometry());
        over.show();
        std::unique_ptr<QDialog> d;
        QLabel* label = nullptr;
        if (dialog == u"message") {
            auto* m = new Tshowmessagefmx(ctx, nullptr, &over);
            m->labelmessage->setText(text);
            label = m->labelmessage;
            d.reset(m);
        } else {
            auto* q = new Touinonfmx(ctx, nullptr, &over);
            q->LabelMessage->setText(text);
            label = q->LabelMessage;
            d.reset(q);
        }
        d->show();
        QCoreApplication::processEvents();
        // The dialog is checked like any window in everyControlFits.
        const QStringList found = faults(d.get(), screen->availableGeometry());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        // Every word is on a line that is drawn inside the label.
        const QFontMetrics fm(label->font());
        // Splits on spaces and carriage returns, as the device text holds one. Each word, such as
        // "/dev/ttyUSB0", must be no wider than the label's contents, so wrapping never has to cut
        // a word.
        for (const QString& word :
             text.split(QRegularExpression(QStringLiteral("[ \r]")), Qt::SkipEmptyParts))
            QVERIFY2(fm.horizontalAdvance(word) <= label->contentsRect().width(), qPrintable(word));
    }
};

// The screens config must be written and flushed before QApplication is built, because the
// offscreen platform reads the file named in QT_QPA_PLATFORM at that point. The temporary file
// stays on disk until main returns.
int main(int argc, char** argv) {
    QTemporaryFile config;
    config.open();
    config.write(screensConfig());
    config.flush();
    // The environment variable selects the offscreen platform together with its config file.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    // Set after QApplication is built, so C library number conversions use a dot for decimals.
    std::setlocale(LC_NUMERIC, "C");
    TestScreenFit t;
    // qExec runs initTestCase, then each data row of each test, with cleanup after each row.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_screenfit.moc"
