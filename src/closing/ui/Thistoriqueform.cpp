/*
 * Browses the tickets of one business day and acts on them. The date edit holds the shown day: its
 * change clears the chosen order and calls trouver_x(). trouver_x() loads the day through
 * TicketHistory::open, fills the ticket grid, highlights the current ticket and shows its lines
 * and payments. hinosaisie holds the order of the highlighted ticket, and the actions work on it;
 * clotureok, taken from the loaded day, hides the changes a closed day must not get. Closing, cash
 * movements, printing and payment correction go through the Screens callbacks, with a reload after
 * those that may change the day.
 */
#include "closing/ui/Thistoriqueform.h"

#include "checkout/Checkout.h"
#include "checkout/TicketRecorder.h"
#include "closing/CashMovements.h"
#include "closing/Invoice.h"
#include "core/Clock.h"
#include "core/DbError.h"
#include "core/Digest.h"
#include "core/Keypad.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Screens.h"
#include "core/ui/Skin.h"
#include "core/ui/TitleDrag.h"
#include "core/ui/TouchStyle.h"
#include "printing/PdfConverter.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScroller>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace qor {

namespace {

// Each grid starts with no rows and one column per header, selects single whole rows and cannot be
// edited in place. Per-pixel scrolling and the scroller gesture let a finger drag the list.
QTableWidget* grid(QWidget* parent, const QString& name, const QString& accessible,
                   const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(name);
    g->setAccessibleName(accessible);
    g->setHorizontalHeaderLabels(headers);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(g->viewport(), QScroller::LeftMouseButtonGesture);
    return g;
}

void put(QTableWidget* g, int row, int column, const QString& text, bool right = false) {
    // The table takes ownership of the item; numbers are right-aligned.
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(row, column, item);
}

} // namespace

QPushButton* Thistoriqueform::button(const QString& text, const QString& name, const QString& accessible) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    // Buttons never take focus, so a tap leaves focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

Thistoriqueform::Thistoriqueform(TillContext& ctx, const Screens& screens, const Skin* skin, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_screens(screens), m_skin(skin) {
    setObjectName(QStringLiteral("Thistoriqueform"));
    setAccessibleName(QStringLiteral("Historique"));
    setWindowTitle(QStringLiteral("Historique"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    // This is the default way to open a finished invoice PDF; btnpdfClick() calls it only when it
    // is set, so it can be replaced.
    openDocument = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    auto* root = new QVBoxLayout(this);
    // No side or top margin, so the title band meets the border; 6 pixels are left under the
    // footer.
    root->setContentsMargins(0, 0, 0, 6);
    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titlebar"));
    auto* tl = new QHBoxLayout(titleBar);
    auto* caption = new QLabel(QStringLiteral(" Historique"), titleBar);
    caption->setObjectName(QStringLiteral("LabelTitre"));
    tl->addWidget(caption, 1);
    auto* calc = button(QStringLiteral("Calc"), QStringLiteral("btncalc"), QStringLiteral("Calculatrice"));
    connect(calc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    auto* close =
        button(QStringLiteral("X"), QStringLiteral("BtnClose"), QStringLiteral("Fermer l'historique"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    if (m_skin) {
        TouchStyle::setPicture(calc, m_skin->picture(QStringLiteral("SKIN/CALC.PNG")));
        TouchStyle::setPicture(close, m_skin->picture(QStringLiteral("SKIN/CLOSE.PNG")));
    }
    tl->addWidget(calc);
    tl->addWidget(close);
    TitleDrag::install(titleBar, this);
    root->addWidget(titleBar);

    // The day, then what can be done with the highlighted ticket and the day.
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(8, 4, 8, 0);
    btnveille = button(QStringLiteral("◀"), QStringLiteral("btnveille"), QStringLiteral("Jour précédent"));
    date = new QDateEdit(this);
    date->setObjectName(QStringLiteral("date"));
    date->setAccessibleName(QStringLiteral("Journée affichée"));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    btnlendemain =
        button(QStringLiteral("▶"), QStringLiteral("btnlendemain"), QStringLiteral("Jour suivant"));
    // The arrows move the date edit by one day, and its change signal does the reload.
    connect(btnveille, &QPushButton::clicked, this, [this] { showDay(date->date().addDays(-1)); });
    connect(btnlendemain, &QPushButton::clicked, this, [this] { showDay(date->date().addDays(1)); });
    // A new day starts with no chosen order, so nothing from the previous day is passed to
    // TicketHistory::open.
    connect(date, &QDateEdit::dateChanged, this, [this](const QDate&) {
        hinosaisie.clear();
        trouver_x();
    });
    tools->addWidget(btnveille);
    tools->addWidget(date);
    tools->addWidget(btnlendemain);
    tools->addStretch(1);
    btncouvert = button(QStringLiteral("Couverts"), QStringLiteral("btncouvert"),
                        QStringLiteral("Corriger les couverts du ticket"));
    BtnListeCash = button(QStringLiteral("Caisse"), QStringLiteral("BtnListeCash"),
                          QStringLiteral("Mouvements de caisse de la journée"));
    btnz = button(QStringLiteral("Z"), QStringLiteral("btnz"), QStringLiteral("Rapport Z et clôture"));
    btnpdf = button(QStringLiteral("Facture"), QStringLiteral("btnpdf"), QStringLiteral("Facture A4 en PDF"));
    btnimprimer = button(QStringLiteral("Réimprimer"), QStringLiteral("btnimprimer"),
                         QStringLiteral("Réimprimer le ticket en duplicata"));
    btncorrection = button(QStringLiteral("Correction"), QStringLiteral("btncorrection"),
                           QStringLiteral("Corriger les règlements du ticket"));
    connect(btncouvert, &QPushButton::clicked, this, &Thistoriqueform::btncouvertClick);
    connect(btnpdf, &QPushButton::clicked, this, &Thistoriqueform::btnpdfClick);
    connect(btnimprimer, &QPushButton::clicked, this, &Thistoriqueform::btnimprimerClick);
    connect(btncorrection, &QPushButton::clicked, this, &Thistoriqueform::btncorrectionClick);
    // Runs a screen callback on the day shown in the date edit, then reloads that day.
    const auto open = [this](const std::function<void(const QDate&)>& screen) {
        if (!screen) return; // a program built without the closing screens
        screen(date->date());
        trouver_x(); // the day may be closed, its cash moved
    };
    connect(btnz, &QPushButton::clicked, this, [this, open] { open(m_screens.closing); });
    connect(BtnListeCash, &QPushButton::clicked, this, [this, open] { open(m_screens.cashMovements); });
    // The actions sit after the stretch in this order, so the day controls stay on the left.
    for (QPushButton* b : {btncouvert, BtnListeCash, btnz, btnpdf, btnimprimer, btncorrection})
        tools->addWidget(b);
    root->addLayout(tools);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    grid1 =
        grid(this, QStringLiteral("grid1"), QStringLiteral("Tickets de la journée"),
             {QStringLiteral("N"), QStringLiteral("Heure"), QStringLiteral("Nom"), QStringLiteral("Salle"),
              QStringLiteral("Table"), QStringLiteral("Total"), QStringLiteral("RG"), QStringLiteral("C")});
    // The name column takes the width the fixed columns leave.
    grid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Moving the current row by touch or keys loads that ticket; refills and highlight() block
    // this signal so they do not trigger a second load.
    connect(grid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0) selectTicket(row);
    });
    // A tap also copies the ticket's order to the clipboard, after checking the row against the
    // loaded tickets.
    connect(grid1, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < m_day.tickets.size())
            QApplication::clipboard()->setText(m_day.tickets.at(row).order);
    });
    // Stretch 11 goes to the tickets against 9 for the right column, where the lines take three
    // quarters of the height and the payments one quarter.
    body->addWidget(grid1, 11);
    auto* right = new QVBoxLayout;
    grid2 = grid(
        this, QStringLiteral("grid2"), QStringLiteral("Lignes du ticket"),
        {QStringLiteral("Qté"), QStringLiteral("Désignation"), QStringLiteral("Total"), QStringLiteral("U")});
    grid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid3 = grid(this, QStringLiteral("grid3"), QStringLiteral("Règlements du ticket"),
                 {QStringLiteral("Règlement"), QStringLiteral("Montant")});
    grid3->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    right->addWidget(grid2, 3);
    right->addWidget(grid3, 1);
    body->addLayout(right, 9);
    root->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 2, 10, 0);
    labelnb = new QLabel(this);
    labelnb->setObjectName(QStringLiteral("labelnb"));
    labeltotal = new QLabel(this);
    labeltotal->setObjectName(QStringLiteral("labeltotal"));
    labelfdc = new QLabel(this);
    labelfdc->setObjectName(QStringLiteral("labelfdc"));
    bottom->addWidget(labelnb);
    bottom->addWidget(labeltotal);
    bottom->addStretch(1);
    bottom->addWidget(labelfdc);
    root->addLayout(bottom);
    // Styled once here so the window has sizes before its first showing; showEvent() does it
    // again.
    fitScreen();
}

void Thistoriqueform::fitScreen() {
    // Design size 1000 x 700, scaled to the screen the history is shown on.
    const qreal s = DesignScale::factor(this);
    const auto px = [s](qreal units) { return DesignScale::px(units, s); };
    // %1 to %4 take the background, the readable text, the border and the title text colours. Then
    // %5 is px(17) for labels, %6 px(16) for buttons and tables, %7 px(6) for paddings and %8
    // px(20) for the date edit.
    setStyleSheet(
        QStringLiteral("QDialog#Thistoriqueform { background: %1; border: 3px solid %3; }"
                       "QLabel { color: %2; font-size: %5px; }"
                       "QPushButton { font-size: %6px; font-weight: bold; background: white; color: #222;"
                       " border: 2px solid %3; border-radius: 8px; padding: 0 %7px; }"
                       "QTableWidget, QHeaderView::section { font-size: %6px; }"
                       "QDateEdit { font-size: %8px; font-weight: bold; padding: 0 %7px; }"
                       "#titlebar { background: %3; } #titlebar QLabel { color: %4; font-weight: bold; }"
                       "#titlebar QPushButton { background: transparent; color: %4; border: none; }")
            .arg(TouchStyle::css(m_ctx.couleurfond),
                 TouchStyle::readableOn(m_ctx.couleurfond, m_ctx.couleurecriture),
                 TouchStyle::css(m_ctx.couleurbordure), TouchStyle::css(m_ctx.couleurecrituretitre))
            .arg(px(17))
            .arg(px(16))
            .arg(px(6))
            .arg(px(20)));
    // 56 design units set the touch minimum for every button and the date edit; grid rows are 40
    // units high.
    const int touch = px(56);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setMinimumSize(touch, touch);
    date->setMinimumHeight(touch);
    for (QTableWidget* g : {grid1, grid2, grid3})
        g->verticalHeader()->setDefaultSectionSize(px(40));
    // One width per ticket column, eight for the eight headers, in design units.
    const QList<int> widths1 = {48, 66, 100, 80, 70, 92, 36, 36};
    for (int i = 0; i < widths1.size(); ++i)
        grid1->setColumnWidth(i, px(widths1.at(i)));
    grid2->setColumnWidth(0, px(40));
    grid2->setColumnWidth(2, px(92));
    grid2->setColumnWidth(3, px(30));
    grid3->setColumnWidth(1, px(100));
    // expandedTo keeps the layout's minimum size when the scaled design size is smaller.
    resize(DesignScale::fit(this, {1000, 700}).expandedTo(minimumSizeHint()));
}

void Thistoriqueform::showEvent(QShowEvent* e) {
    // The business day now: after midnight and before the end-of-day hour, yesterday.
    QDate today = Clock::now().date();
    // If businessDate() refuses with a UserError, the calendar date stays.
    try {
        today = TicketRecorder::businessDate(Clock::now(), m_ctx.heurefinjour).first;
    } catch (const UserError&) {
    }
    {
        // The blocker keeps setDate() from running trouver_x() through the change signal. The
        // direct call below then reloads even when the date is unchanged, which emits no signal.
        const QSignalBlocker block(date);
        date->setDate(today);
    }
    trouver_x();
    // Redone on every showing, so the sizes follow DesignScale's factor for the window as it is
    // shown.
    fitScreen();
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

void Thistoriqueform::showDay(const QDate& day) {
    // The date edit's change runs trouver_x; the same day again shows it anew.
    if (date->date() == day) {
        hinosaisie.clear();
        trouver_x();
    } else {
        date->setDate(day);
    }
}

void Thistoriqueform::trouver_x() {
    // The chosen order goes along with the request; after a date change it is empty.
    const HistoryView view = TicketHistory::open(*m_ctx.db, date->date(), hinosaisie);
    m_day = view.day;
    clotureok = m_day.closed;
    // Changes are offered only on an open day, and the covers one also needs couvertsOk.
    btncouvert->setVisible(!clotureok && m_ctx.couvertsOk);
    BtnListeCash->setVisible(!clotureok);
    btncorrection->setVisible(!clotureok);
    // The drawer's cash sums every day up to this one: shown once the list is up.
    labelfdc->setText(QStringLiteral("Fond de caisse théorique : … €   "));
    // The captured day drops a result whose day the user has already left before the timer fires.
    QTimer::singleShot(0, this, [this, day = m_day.day] {
        if (day != date->date()) return;
        fdc = CashMovements::theoreticalCash(*m_ctx.db, day, true);
        labelfdc->setText(QStringLiteral("Fond de caisse théorique : ") + moneyText(fdc) +
                          QStringLiteral(" €   "));
        layout()->activate(); // the longer text gets its room at once
    });
    labelnb->setText(QStringLiteral("Nb ligne(s) : %1").arg(m_day.tickets.size()));
    labeltotal->setText(QStringLiteral("  Total de la journée : ") + moneyText(m_day.total) +
                        QStringLiteral(" €"));

    {
        // Blocked during the refill so that rebuilding rows and the current cell does not run
        // selectTicket() on each change.
        const QSignalBlocker block(grid1);
        grid1->clearContents();
        grid1->setRowCount(int(m_day.tickets.size()));
        for (int i = 0; i < m_day.tickets.size(); ++i) {
            const HistoryTicket& t = m_day.tickets.at(i);
            put(grid1, i, 0, QString::number(t.number), true);
            // heure holds hours and minutes as four characters, so "1945" is shown as "19:45".
            put(grid1, i, 1, t.heure.left(2) + u':' + t.heure.mid(2, 2));
            put(grid1, i, 2, t.nom);
            put(grid1, i, 3, t.room);
            put(grid1, i, 4, t.table);
            put(grid1, i, 5, moneyText(t.total), true);
            put(grid1, i, 6, QString::number(t.rg), true);
            put(grid1, i, 7, QString::number(t.covers), true);
        }
        // The covers column is shown only when covers are managed.
        grid1->setColumnHidden(7, !m_ctx.couvertsOk);
    }
    // The highlighted row and its lines come from the same view, with no second query.
    highlight(view.current);
    showTicket(view.lines, view.payments);
}

void Thistoriqueform::selectTicket(int row) {
    // Rows outside the loaded tickets are ignored.
    if (row < 0 || row >= m_day.tickets.size()) return;
    highlight(row);
    // selection() then reads the lines and payments of the newly chosen order.
    selection();
}

void Thistoriqueform::highlight(int row) {
    const QSignalBlocker block(grid1);
    // With no current ticket the order is cleared too, so every ticket action reports that none is
    // chosen.
    if (row < 0) {
        hinosaisie.clear();
        grid1->setCurrentCell(-1, -1);
        return;
    }
    grid1->setCurrentCell(row, 0);
    grid1->selectRow(row);
    grid1->scrollToItem(grid1->item(row, 0));
    // The row's order becomes the target of every action.
    hinosaisie = m_day.tickets.at(row).order;
}

void Thistoriqueform::selection() {
    // With no order, the grids are emptied without querying the database.
    showTicket(hinosaisie.isEmpty() ? QList<HistoryLine>() : TicketHistory::lines(*m_ctx.db, hinosaisie),
               hinosaisie.isEmpty() ? QList<HistoryPayment>()
                                    : TicketHistory::payments(*m_ctx.db, hinosaisie));
}

void Thistoriqueform::showTicket(const QList<HistoryLine>& lines, const QList<HistoryPayment>& pays) {
    // The title shows the chosen order after a space, or the screen's name when none is chosen.
    setWindowTitle(hinosaisie.isEmpty() ? QStringLiteral("Historique") : u' ' + hinosaisie);
    grid2->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const HistoryLine& l = lines.at(i);
        // Quantities go through numberText rather than an integer format.
        put(grid2, i, 0, numberText(l.qty), true);
        put(grid2, i, 1, l.label);
        put(grid2, i, 2, moneyText(l.total), true);
        put(grid2, i, 3, QString::number(l.user), true);
    }
    grid3->setRowCount(int(pays.size()));
    for (int i = 0; i < pays.size(); ++i) {
        put(grid3, i, 0, pays.at(i).method);
        put(grid3, i, 1, moneyText(pays.at(i).value), true);
    }
}

bool Thistoriqueform::ticketChosen() {
    if (!hinosaisie.isEmpty()) return true;
    Prompt::current().inform(QStringLiteral("Aucun ticket n'est choisi : cette journée n'a pas de ticket."));
    return false;
}

void Thistoriqueform::btnimprimerClick() {
    if (!ticketChosen()) return;
    // duplicataok is set before printing, and it stays set even when printing then fails.
    duplicataok = true;
    try {
        // A print callback from the program takes precedence over printing the document directly.
        if (m_screens.printTicket)
            m_screens.printTicket(hinosaisie, true);
        else
            printTicketDocument(m_ctx, hinosaisie, 1, true, {});
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
}

void Thistoriqueform::btncorrectionClick() {
    if (!ticketChosen() || clotureok) return;
    // A ticket numbered 0 is treated as a draft, with no payments to correct.
    if (m_day.tickets.value(grid1->currentRow()).number == 0) {
        Prompt::current().inform(
            QStringLiteral("Ce ticket est un brouillon : il n'a pas de règlement à corriger."));
        return;
    }
    if (!m_screens.correctPayments) return;
    try {
        // The day is reloaded only when the correction screen reports a change.
        if (m_screens.correctPayments(hinosaisie)) trouver_x();
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
}

void Thistoriqueform::btncouvertClick() {
    if (!ticketChosen() || clotureok) return;
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::BackOffice;
    r.title = QStringLiteral(" Nb couverts");
    // The back-office pad allows two keys at most and starts at 1.
    r.lgmax = 2;
    r.preset = QStringLiteral("1");
    const std::optional<KeypadValue> v = Keypad::current().ask(r);
    if (!v) return;
    try {
        TicketHistory::setCovers(*m_ctx.db, hinosaisie, v->nb);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
    // The day is reloaded after a refused change too, with the chosen order passed back, so the
    // grid shows the stored count.
    trouver_x();
}

void Thistoriqueform::btnpdfClick() {
    if (!ticketChosen()) return;
    Invoice::Made made;
    try {
        made = Invoice::make(m_ctx, hinosaisie);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    // A notice from the invoice is shown before waiting for the PDF.
    if (!made.notice.isEmpty()) Prompt::current().inform(made.notice);
    // The PDF is made in the background; it opens once it is there.
    auto link = std::make_shared<QMetaObject::Connection>();
    const QString pdf = made.pdf;
    *link = connect(&PdfConverter::instance(), &PdfConverter::idle, this, [this, pdf, link] {
        disconnect(*link);
        if (QFile::exists(pdf) && openDocument) openDocument(pdf);
    });
}

} // namespace qor
