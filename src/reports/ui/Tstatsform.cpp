/*
 * Modal, frameless statistics dialog with three tabs: figures for a period chosen on two
 * calendars, stored queries run on a worker thread, and a stock table with a totals row. showEvent
 * resets the screen and reloads families and queries; ChoixDate reads PeriodFigures into labels
 * and grids and recomputes stock when its tab is shown; runQuery hands work to a thread whose
 * answer reaches showQuery; calcul reads StockTable. Each kind of result is kept (m_figures,
 * m_result with m_hasResult, m_stock) for the print, PDF and CSV actions. Those actions open and
 * choose files through the openFile and askSavePath members.
 */
#include "reports/ui/Tstatsform.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"
#include "reports/StatsDocuments.h"
#include "reports/StatsReport.h"
#include "reports/ui/PieChart.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>

namespace qor {

namespace {

// Formats numbers in the C locale with up to 15 significant digits and no trailing zeros: a rate
// of 5.5 shows "5.5", 20 shows "20", and the separator is always a point.
QString number(double v) {
    return QLocale::c().toString(v, 'g', 15);
}

// Builds a read-only grid where a touch selects one whole row; dragging with the left button
// scrolls the viewport kinetically, as a finger would.
QTableWidget* grid(const QString& name, const QString& accessible, QWidget* parent) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setAccessibleName(accessible);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(true);
    QScroller::grabGesture(g->viewport(), QScroller::LeftMouseButtonGesture);
    return g;
}

// What a column's cells need (QTableView keeps this hint to itself).
int columnHint(QTableWidget* g, int column) {
    // The call goes through the base class, where the method is public; virtual dispatch still
    // runs the table's own computation.
    return static_cast<QAbstractItemView*>(g)->sizeHintForColumn(column);
}

QLabel* figure(const QString& name, const QString& accessible, QWidget* parent) {
    // Figures show "0.00" until ChoixDate writes the period's values.
    auto* l = new QLabel(QStringLiteral("0.00"), parent);
    l->setObjectName(name);
    l->setAccessibleName(accessible);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Builds all three tabs and their connections; no data is read here, only in showEvent, and
// fitScreen gives a first size.
Tstatsform::Tstatsform(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_skin(skin) {
    setObjectName(QStringLiteral("Tstatsform"));
    setAccessibleName(QStringLiteral("Statistiques"));
    setWindowTitle(QStringLiteral(" Statistiques"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    // Every print and export opens or asks for files through these two members; by default they
    // use the desktop's associated program and the platform's save dialog.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    askSavePath = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exporter"), suggested, filter);
    };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 6);
    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titlebar"));
    auto* tl = new QHBoxLayout(titleBar);
    auto* caption = new QLabel(QStringLiteral(" Statistiques"), titleBar);
    caption->setObjectName(QStringLiteral("LabelTitre"));
    tl->addWidget(caption, 1);
    auto* calc = button(QStringLiteral("Calc"), QStringLiteral("btncalc"), QStringLiteral("Calculatrice"));
    connect(calc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    tl->addWidget(calc);
    auto* close =
        button(QStringLiteral("X"), QStringLiteral("BtnClose"), QStringLiteral("Fermer les statistiques"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    tl->addWidget(close);
    // Without a skin the two title buttons keep their text captions.
    if (m_skin) {
        TouchStyle::setPicture(calc, m_skin->picture(QStringLiteral("SKIN/CALC.PNG")));
        TouchStyle::setPicture(close, m_skin->picture(QStringLiteral("SKIN/CLOSE.PNG")));
    }
    root->addWidget(titleBar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("Onglets des statistiques"));
    root->addWidget(PageControl1, 1);

    // ---- Globales: the period and its figures ----
    auto* global = new QWidget;
    auto* gl = new QGridLayout(global);
    calendrierdeb = new QCalendarWidget(global);
    calendrierdeb->setObjectName(QStringLiteral("calendrierdeb"));
    calendrierdeb->setAccessibleName(QStringLiteral("Premier jour de la période"));
    calendrierfin = new QCalendarWidget(global);
    calendrierfin->setObjectName(QStringLiteral("calendrierfin"));
    calendrierfin->setAccessibleName(QStringLiteral("Dernier jour de la période"));
    // Both calendars use French names with weeks from Monday; a click or an activation
    // recalculates the figures at once.
    for (QCalendarWidget* c : {calendrierdeb, calendrierfin}) {
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setLocale(QLocale(QLocale::French, QLocale::France));
        c->setFirstDayOfWeek(Qt::Monday);
        connect(c, &QCalendarWidget::clicked, this, [this] { ChoixDate(); });
        connect(c, &QCalendarWidget::activated, this, [this] { ChoixDate(); });
    }
    auto* from = new QVBoxLayout;
    auto* fromLabel = new QLabel(QStringLiteral("Du"), global);
    from->addWidget(fromLabel);
    from->addWidget(calendrierdeb, 1);
    auto* to = new QVBoxLayout;
    auto* toLabel = new QLabel(QStringLiteral("Au"), global);
    to->addWidget(toLabel);
    to->addWidget(calendrierfin, 1);
    gl->addLayout(from, 0, 0);
    gl->addLayout(to, 0, 1);

    auto* actions = new QVBoxLayout;
    auto* lastMonth = button(QStringLiteral("Mois précédent"), QStringLiteral("btnmoisprecedent"),
                             QStringLiteral("Choisir le mois précédent"));
    connect(lastMonth, &QPushButton::clicked, this, [this] {
        // On any day of a month, first is the first day of the previous month and last is the day
        // before the current month's first day, so its length comes out right, including February
        // and the change of year in January.
        const QDate first = QDate(Clock::today().year(), Clock::today().month(), 1).addMonths(-1);
        setPeriod(first, first.addMonths(1).addDays(-1));
    });
    auto* thisMonth = button(QStringLiteral("Mois en cours"), QStringLiteral("btnmoisencours"),
                             QStringLiteral("Choisir le mois en cours"));
    connect(thisMonth, &QPushButton::clicked, this,
            [this] { setPeriod(QDate(Clock::today().year(), Clock::today().month(), 1), Clock::today()); });
    auto* print = button(QStringLiteral("Imprimer"), QStringLiteral("btnglobalticket"),
                         QStringLiteral("Imprimer le rapport global"));
    connect(print, &QPushButton::clicked, this, &Tstatsform::btnglobalticketClick);
    auto* pdf = button(QStringLiteral("PDF"), QStringLiteral("btnpdfglobal"),
                       QStringLiteral("Rapport global en PDF"));
    connect(pdf, &QPushButton::clicked, this, &Tstatsform::btnpdfglobalClick);
    for (QPushButton* b : {lastMonth, thisMonth, print, pdf})
        actions->addWidget(b);
    actions->addStretch(1);
    gl->addLayout(actions, 0, 2);

    auto* numbers = new QGridLayout;
    // Puts a caption in the left column and its figure in the right column of the given row.
    const auto line = [&](QGridLayout* into, int row, const QString& text, QLabel* value) {
        auto* l = new QLabel(text, global);
        into->addWidget(l, row, 0);
        into->addWidget(value, row, 1);
    };
    CATTCLabel = figure(QStringLiteral("CATTCLabel"), QStringLiteral("Chiffre d'affaires TTC"), global);
    CAHTLabel = figure(QStringLiteral("CAHTLabel"), QStringLiteral("Chiffre d'affaires HT"), global);
    LabelNb = figure(QStringLiteral("LabelNb"), QStringLiteral("Nombre de tickets"), global);
    LabelticketMoyenTTC =
        figure(QStringLiteral("LabelticketMoyenTTC"), QStringLiteral("Ticket moyen TTC"), global);
    LabelTicketMoyenHT =
        figure(QStringLiteral("LabelTicketMoyenHT"), QStringLiteral("Ticket moyen HT"), global);
    line(numbers, 0, QStringLiteral("CA TTC"), CATTCLabel);
    line(numbers, 1, QStringLiteral("CA HT"), CAHTLabel);
    line(numbers, 2, QStringLiteral("Nb Ticket(s)"), LabelNb);
    line(numbers, 3, QStringLiteral("Ticket moyen TTC"), LabelticketMoyenTTC);
    line(numbers, 4, QStringLiteral("Ticket moyen HT"), LabelTicketMoyenHT);
    // Covers sit in their own panel so that showEvent can hide all three lines together when
    // m_ctx.couvertsOk is false.
    PanelCouverts = new QWidget(global);
    PanelCouverts->setObjectName(QStringLiteral("PanelCouverts"));
    auto* covers = new QGridLayout(PanelCouverts);
    covers->setContentsMargins(0, 0, 0, 0);
    LabelNbcouvert =
        figure(QStringLiteral("LabelNbcouvert"), QStringLiteral("Nombre de couverts"), PanelCouverts);
    LabelCouvertmoyenTTC =
        figure(QStringLiteral("LabelCouvertmoyenTTC"), QStringLiteral("Couvert moyen TTC"), PanelCouverts);
    LabelCouvertMoyenHT =
        figure(QStringLiteral("LabelCouvertMoyenHT"), QStringLiteral("Couvert moyen HT"), PanelCouverts);
    covers->addWidget(new QLabel(QStringLiteral("Nb couverts"), PanelCouverts), 0, 0);
    covers->addWidget(LabelNbcouvert, 0, 1);
    covers->addWidget(new QLabel(QStringLiteral("Couvert moyen TTC"), PanelCouverts), 1, 0);
    covers->addWidget(LabelCouvertmoyenTTC, 1, 1);
    covers->addWidget(new QLabel(QStringLiteral("Couvert moyen HT"), PanelCouverts), 2, 0);
    covers->addWidget(LabelCouvertMoyenHT, 2, 1);
    auto* figuresBox = new QVBoxLayout;
    figuresBox->addLayout(numbers);
    figuresBox->addWidget(PanelCouverts);
    figuresBox->addStretch(1);

    dbdetailttc =
        grid(QStringLiteral("dbdetailttc"), QStringLiteral("Chiffre d'affaires TTC par taux de TVA"), global);
    dbdetailht =
        grid(QStringLiteral("dbdetailht"), QStringLiteral("Chiffre d'affaires HT par taux de TVA"), global);
    dbpaiement =
        grid(QStringLiteral("dbpaiement"), QStringLiteral("Règlements par mode de paiement"), global);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(figuresBox, 3);
    auto* vat = new QVBoxLayout;
    vat->addWidget(dbdetailttc);
    vat->addWidget(dbdetailht);
    bottom->addLayout(vat, 3);
    bottom->addWidget(dbpaiement, 4);
    gl->addLayout(bottom, 1, 0, 1, 3);
    // Height is shared 5 : 4 between the calendars and the figures with their grids.
    gl->setRowStretch(0, 5);
    gl->setRowStretch(1, 4);
    PageControl1->addTab(global, QStringLiteral("Globales"));

    // ---- Requêtes: the stored queries ----
    auto* queries = new QWidget;
    auto* ql = new QHBoxLayout(queries);
    DBGrid3 = new QListWidget(queries);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setAccessibleName(QStringLiteral("Requêtes enregistrées"));
    DBGrid3->setWordWrap(true);
    QScroller::grabGesture(DBGrid3->viewport(), QScroller::LeftMouseButtonGesture);
    // The row clicked is the index into m_queries, since showEvent fills both in the same order.
    connect(DBGrid3, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { runQuery(DBGrid3->row(item)); });
    ql->addWidget(DBGrid3, 1);
    auto* resultBox = new QVBoxLayout;
    DBGrid4 = grid(QStringLiteral("DBGrid4"), QStringLiteral("Résultat de la requête"), queries);
    sgtot = grid(QStringLiteral("sgtot"), QStringLiteral("Totaux du résultat"), queries);
    // The totals grid has one row, no header and no scroll bars; it scrolls sideways only as the
    // result grid does, through this connection.
    sgtot->horizontalHeader()->hide();
    sgtot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgtot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(DBGrid4->horizontalScrollBar(), &QScrollBar::valueChanged, sgtot->horizontalScrollBar(),
            &QScrollBar::setValue);
    resultBox->addWidget(DBGrid4, 1);
    resultBox->addWidget(sgtot);
    auto* exports = new QHBoxLayout;
    chkvoir = new QCheckBox(QStringLiteral(" Voir le document exporté"), queries);
    chkvoir->setObjectName(QStringLiteral("chkvoir"));
    chkvoir->setAccessibleName(QStringLiteral("Ouvrir le document une fois exporté"));
    chkvoir->setChecked(true);
    btnexporter = button(QStringLiteral("Exporter CSV"), QStringLiteral("btnexporter"),
                         QStringLiteral("Exporter le résultat pour un tableur"));
    connect(btnexporter, &QPushButton::clicked, this, &Tstatsform::btnexporterClick);
    btnpdfdetail =
        button(QStringLiteral("PDF"), QStringLiteral("btnpdfdetail"), QStringLiteral("Résultat en PDF"));
    connect(btnpdfdetail, &QPushButton::clicked, this, &Tstatsform::btnpdfdetailClick);
    LabelRequete = new QLabel(queries);
    LabelRequete->setObjectName(QStringLiteral("LabelRequete"));
    exports->addWidget(chkvoir);
    exports->addWidget(LabelRequete, 1);
    exports->addWidget(btnexporter);
    exports->addWidget(btnpdfdetail);
    resultBox->addLayout(exports);
    ql->addLayout(resultBox, 3);
    PageControl1->addTab(queries, QStringLiteral("Requêtes"));

    // ---- Stock: quantities and margins per article ----
    auto* stock = new QWidget;
    auto* sl = new QVBoxLayout(stock);
    auto* filters = new QHBoxLayout;
    btnglobale = button(QStringLiteral("Globale"), QStringLiteral("btnglobale"),
                        QStringLiteral("Stock de tous les mouvements jusqu'à la fin de la période"));
    btnvariation = button(QStringLiteral("Variation"), QStringLiteral("btnvariation"),
                          QStringLiteral("Mouvements de la période seulement"));
    // Checkable, auto-exclusive buttons act as a pair of radio buttons; a click on either, even on
    // the one already checked, recomputes the stock.
    for (QPushButton* b : {btnglobale, btnvariation}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        connect(b, &QPushButton::clicked, this, &Tstatsform::calcul);
        filters->addWidget(b);
    }
    btnglobale->setChecked(true);
    cbfamille = new QComboBox(stock);
    cbfamille->setObjectName(QStringLiteral("cbfamille"));
    cbfamille->setAccessibleName(QStringLiteral("Famille des articles"));
    // activated fires only on a user's choice, so the clear and addItem calls in showEvent do not
    // trigger a computation.
    connect(cbfamille, &QComboBox::activated, this, &Tstatsform::calcul);
    filters->addWidget(cbfamille, 1);
    chkarchives = new QCheckBox(QStringLiteral("Articles archivés"), stock);
    chkarchives->setObjectName(QStringLiteral("chkarchives"));
    chkarchives->setAccessibleName(QStringLiteral("Montrer aussi les articles archivés"));
    connect(chkarchives, &QCheckBox::toggled, this, &Tstatsform::calcul);
    filters->addWidget(chkarchives);
    auto* exportStock = button(QStringLiteral("Exporter"), QStringLiteral("btnexporter2"),
                               QStringLiteral("Exporter le stock pour un tableur"));
    connect(exportStock, &QPushButton::clicked, this, &Tstatsform::btnexporter2Click);
    filters->addWidget(exportStock);
    sl->addLayout(filters);
    DBGrid1 = grid(QStringLiteral("DBGrid1"), QStringLiteral("Stock et marge par article"), stock);
    gridsum = grid(QStringLiteral("gridsum"), QStringLiteral("Totaux du stock"), stock);
    gridsum->horizontalHeader()->hide();
    gridsum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridsum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sl->addWidget(DBGrid1, 1);
    sl->addWidget(gridsum);
    // Totals stand under their columns, whatever the grid above does with its widths.
    for (auto [above, totals] : {std::pair{DBGrid1, gridsum}, std::pair{DBGrid4, sgtot}}) {
        totals->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        connect(above->horizontalHeader(), &QHeaderView::sectionResized, totals,
                [totals](int column, int, int width) { totals->setColumnWidth(column, width); });
    }
    PageControl1->addTab(stock, QStringLiteral("Stock"));
    // The stock is read afresh every time its tab (index 2) becomes current.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) calcul();
    });
    fitScreen();
}

// Buttons take no focus, so a tap leaves keyboard focus where it was.
QPushButton* Tstatsform::button(const QString& text, const QString& name, const QString& accessible) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void Tstatsform::fitScreen() {
    // Sizes are written in design units and scaled by the screen's factor; the style sheet carries
    // the scaled fonts, paddings and heights.
    const qreal s = DesignScale::factor(this);
    const auto px = [s](qreal units) { return DesignScale::px(units, s); };
    setStyleSheet(
        QStringLiteral(
            "QDialog#Tstatsform{background:#f0f0f0; border:1px solid #555;}"
            "QWidget{font-size:%1px;}"
            "#titlebar{background:#2c4d75;} #LabelTitre{color:white; font-size:%2px; font-weight:bold;}"
            "QPushButton{background:#e6ecff; border:1px solid #555; border-radius:%3px; padding:0 %4px;}"
            "QPushButton:checked{background:#99b1ff; font-weight:bold;}"
            "QPushButton:disabled{color:#999;}"
            "QTabBar::tab{min-height:%5px; padding:0 %6px;}"
            "QHeaderView::section{background:#99b1ff; padding:2px;}"
            "QListWidget::item{min-height:%7px; border-bottom:1px solid #ccc; color:black;}"
            "QListWidget::item:selected{background:#99b1ff;}"
            "QCalendarWidget QToolButton{min-height:%8px; min-width:%8px; qproperty-iconSize:%9px %9px;}"
            "QLabel#CATTCLabel, QLabel#CAHTLabel{font-weight:bold;}")
            .arg(px(15))
            .arg(px(18))
            .arg(px(4))
            .arg(px(10))
            .arg(px(44))
            .arg(px(18))
            .arg(px(48))
            .arg(px(40))
            .arg(px(28)));
    // Every push button, created at any point before this runs, is at least 52 design units square
    // so it can be touched.
    const int touch = px(52);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setMinimumSize(touch, touch);
    if (auto* bar = findChild<QWidget*>(QStringLiteral("titlebar")))
        bar->layout()->setContentsMargins(px(8), px(3), px(3), px(3));
    for (QTableWidget* g : findChildren<QTableWidget*>())
        g->verticalHeader()->setDefaultSectionSize(px(30));
    // The totals grids are exactly one row high: the scaled row height plus the frame above and
    // below.
    for (QTableWidget* g : {sgtot, gridsum})
        g->setFixedHeight(px(30) + 2 * g->frameWidth());
    DBGrid3->setMinimumWidth(px(200));
    for (QPushButton* b : {btnglobale, btnvariation})
        b->setMinimumWidth(px(110));
    cbfamille->setMinimumHeight(touch);
    // Aims at a 1000 x 700 design size fitted to the screen, but never smaller than the layout
    // needs.
    resize(DesignScale::fit(this, {1000, 700}).expandedTo(minimumSizeHint()));
}

// Every opening starts afresh: both dates on today, stock tab shown only when m_ctx.stockOk, first
// tab current, previous query result dropped with its export buttons disabled, families and stored
// queries reloaded, then the period computed.
void Tstatsform::showEvent(QShowEvent* e) {
    const QDate today = Clock::today();
    calendrierdeb->setSelectedDate(today);
    calendrierfin->setSelectedDate(today);
    PageControl1->setTabVisible(2, m_ctx.stockOk);
    PageControl1->setCurrentIndex(0);
    PanelCouverts->setVisible(m_ctx.couvertsOk);
    btnexporter->setEnabled(false);
    btnpdfdetail->setEnabled(false);
    m_hasResult = false;
    DBGrid4->clear();
    DBGrid4->setRowCount(0);
    DBGrid4->setColumnCount(0);
    sgtot->clear();
    sgtot->setRowCount(0);
    sgtot->setColumnCount(0);
    cbfamille->clear();
    // The first entry carries 0 as its data, which calcul passes on as the family filter; the
    // others show name_code and carry the family id.
    cbfamille->addItem(QStringLiteral("*"), 0);
    for (const StockTable::Family& f : StockTable::families(*m_ctx.db))
        cbfamille->addItem(f.name + u'_' + f.code, f.id);
    // m_queries and the list are filled in one order so a row number picks its query.
    m_queries = StoredQueries::list(*m_ctx.db);
    DBGrid3->clear();
    for (const StoredQuery& q : m_queries)
        DBGrid3->addItem(q.name);
    // Figures are computed before fitScreen so that sizing sees the filled grids and labels.
    ChoixDate();
    fitScreen();
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

// Setting a date programmatically emits neither clicked nor activated, so ChoixDate has to be
// called here.
void Tstatsform::setPeriod(const QDate& first, const QDate& last) {
    calendrierdeb->setSelectedDate(first);
    calendrierfin->setSelectedDate(last);
    ChoixDate();
}

// Rebuilds a grid: a row shorter than the titles leaves empty cells, since value(c) gives an empty
// string, and a column without a flag in right is left-aligned.
void Tstatsform::fillGrid(QTableWidget* g, const QStringList& titles, const QList<QStringList>& rows,
                          const QList<bool>& right) {
    g->clear();
    g->setColumnCount(int(titles.size()));
    g->setRowCount(int(rows.size()));
    g->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < titles.size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r].value(c));
            item->setTextAlignment((right.value(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    // Totals grids copy the widths above and skip the stretch mode, which would size them
    // independently.
    if (g == sgtot || g == gridsum) {
        // Widths follow the grid above.
        const QTableWidget* above = g == sgtot ? DBGrid4 : DBGrid1;
        for (int c = 0; c < g->columnCount(); ++c)
            g->setColumnWidth(c, above->columnWidth(c));
        return;
    }
    // Other grids share their width evenly and let rows grow for wrapped text.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->resizeRowsToContents();
}

// Figures are read once into m_figures, which the printed page and the PDF reuse; stock is
// recomputed only while its tab is current, so a hidden tab is not read.
void Tstatsform::ChoixDate() {
    m_figures = PeriodFigures::read(*m_ctx.db, calendrierdeb->selectedDate(), calendrierfin->selectedDate());
    const PeriodFigures& p = m_figures;
    CATTCLabel->setText(moneyText(p.ttc));
    CAHTLabel->setText(moneyText(p.ht));
    LabelNb->setText(QString::number(p.tickets));
    LabelticketMoyenTTC->setText(moneyText(p.averageTicketTtc()));
    LabelTicketMoyenHT->setText(moneyText(p.averageTicketHt()));
    LabelNbcouvert->setText(QString::number(p.covers));
    LabelCouvertmoyenTTC->setText(moneyText(p.averageCoverTtc()));
    LabelCouvertMoyenHT->setText(moneyText(p.averageCoverHt()));
    QList<QStringList> ttc, ht, pay;
    for (const auto& r : p.rates) {
        // Each VAT rate gives one row in each of the two grids, with its TTC and HT amounts.
        ttc << QStringList{number(r.rate), moneyText(r.ttc)};
        ht << QStringList{number(r.rate), moneyText(r.ht)};
    }
    for (const auto& r : p.payments)
        pay << QStringList{r.name, QString::number(r.count), moneyText(r.amount)};
    fillGrid(dbdetailttc, {QStringLiteral("Taux de Tva"), QStringLiteral("Montant TTC")}, ttc, {true, true});
    fillGrid(dbdetailht, {QStringLiteral("Taux de Tva"), QStringLiteral("Montant HT")}, ht, {true, true});
    fillGrid(dbpaiement, {QStringLiteral("Mode"), QStringLiteral("Nb"), QStringLiteral("Montant")}, pay,
             {false, true, true});
    // The count column takes only the width of its contents, leaving the rest to the name and
    // amount columns.
    dbpaiement->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    if (m_ctx.stockOk && PageControl1->currentIndex() == 2) calcul();
}

// Builds the global report from m_figures: the user name goes in only when m_ctx.utilisateurok is
// set, and charts are drawn as PNG files in the data folder by PieChart's drawer.
QString Tstatsform::reportPage(bool printScript) {
    StatsReportOptions o;
    o.company = m_ctx.nomsociete;
    o.covers = m_ctx.couvertsOk;
    o.userName = m_ctx.utilisateurok ? m_ctx.nomutilisateur : QString();
    o.printedAt = Clock::now();
    o.printScript = printScript;
    o.charts = m_ctx.graphok;
    o.drawChart = PieChart::drawer(m_ctx);
    return genstathtml(m_figures, o);
}

void Tstatsform::btnglobalticketClick() {
    // The page is built with printScript set, saved, and opened through openFile.
    openFile(StatsDocuments::savePage(m_ctx, reportPage(true)));
}

void Tstatsform::btnpdfglobalClick() {
    // The same page without printScript becomes a PDF; the callback opens each PDF it is handed.
    StatsDocuments::makePdf(m_ctx, reportPage(false), QStringLiteral("des statistiques globales"),
                            [this](const QString& pdf) { openFile(pdf); });
}

void Tstatsform::runQuery(int row) {
    // Rows out of range and clicks while a query is running are ignored; the list is disabled as
    // well until showQuery.
    if (row < 0 || row >= m_queries.size() || m_queryRunning) return;
    m_queryRunning = true;
    DBGrid3->setEnabled(false);
    LabelRequete->setText(QStringLiteral("Requête en cours…"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A query over years of history takes seconds: it reads on a connection of its own
    // in a worker thread, and the answer comes back to the screen's thread.
    const DbTarget target = m_ctx.db->target();
    // The target, a copy of the query and the dates are captured by value, so the worker touches
    // neither the dialog nor its connection.
    const StoredQuery query = m_queries.at(row);
    const QDate first = calendrierdeb->selectedDate(), last = calendrierfin->selectedDate();
    // The dialog may be closed and destroyed before the answer arrives; the guard then becomes
    // null and the answer is dropped.
    QPointer<Tstatsform> self(this);
    QThreadPool::globalInstance()->start([self, target, query, first, last] {
        QueryResult r;
        QString error;
        try {
            auto db = Database::open(target);
            r = StoredQueries::run(*db, query, first, last);
        } catch (const UserError& e) {
            error = e.text();
        } catch (const DbError& e) {
            error = e.display();
        } catch (const std::exception& e) {
            error = QStringLiteral("La requête « %1 » a échoué : %2")
                        .arg(query.name, QString::fromLocal8Bit(e.what()));
        }
        // A queued call on the application object runs the lambda in the main thread, where the
        // guard is checked and the widgets may be touched.
        QMetaObject::invokeMethod(
            qApp,
            [self, r, error] {
                if (self) self->showQuery(r, error);
            },
            Qt::QueuedConnection);
    });
}

void Tstatsform::showQuery(const QueryResult& r, const QString& error) {
    // The running flag, the list, the label and the wait cursor are restored first, so the error
    // path restores them too and each setOverrideCursor gets its restore.
    m_queryRunning = false;
    DBGrid3->setEnabled(true);
    LabelRequete->clear();
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        // The grid stays closed; the export buttons keep their state.
        DBGrid4->clear();
        DBGrid4->setRowCount(0);
        DBGrid4->setColumnCount(0);
        sgtot->clear();
        sgtot->setColumnCount(0);
        sgtot->setRowCount(0);
        // With m_hasResult false, both export actions return at once even if their buttons are
        // still enabled.
        m_hasResult = false;
        Prompt::current().inform(error);
        return;
    }
    // The result is kept for the CSV and PDF exports.
    m_result = r;
    m_hasResult = true;
    QList<QStringList> rows;
    for (int i = 0; i < r.rows.size(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.columns.size(); ++c)
            cells << r.text(i, c);
        rows << cells;
    }
    QStringList titles;
    // trimmed removes the trailing no-break space that marks a text column, so the header does not
    // carry it.
    for (const QString& c : r.columns)
        titles << c.trimmed();
    fillGrid(DBGrid4, titles, rows, r.numeric);
    QStringList totals;
    for (int c = 0; c < r.columns.size(); ++c)
        totals << r.totalText(c);
    // The totals row is right-aligned in every column; text columns get an empty totalText.
    fillGrid(sgtot, titles, {totals}, QList<bool>(r.columns.size(), true));
    // Widths: the query's own (design pixels), never narrower than what the column shows.
    const qreal s = DesignScale::factor(this);
    // Widths are applied only when the query gives at least one positive width; otherwise the
    // columns keep the even stretch from fillGrid.
    const bool given = std::any_of(r.widths.begin(), r.widths.end(), [](int w) { return w > 0; });
    if (given) {
        DBGrid4->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        for (int c = 0; c < r.columns.size(); ++c) {
            // Each width is the largest of the scaled given width, cells, header and total: a
            // given 80 at factor 1.5 makes 120, but cells needing 150 make 150. A missing width
            // counts as 0.
            const int w = std::max({DesignScale::px(r.widths.value(c), s), columnHint(DBGrid4, c),
                                    DBGrid4->horizontalHeader()->sectionSizeHint(c), columnHint(sgtot, c)});
            DBGrid4->setColumnWidth(c, w);
        }
        // The last column takes any room left; the totals follow through the sectionResized
        // connection.
        DBGrid4->horizontalHeader()->setStretchLastSection(true);
    }
    DBGrid4->resizeRowsToContents();
    btnexporter->setEnabled(true);
    btnpdfdetail->setEnabled(true);
}

void Tstatsform::btnexporterClick() {
    if (!m_hasResult) return;
    const QString path =
        askSavePath(m_result.name + QStringLiteral(".csv"), QStringLiteral("CSV (*.csv);;TXT (*.txt)"));
    if (path.isEmpty()) return;
    StoredQueries::exportCsv(m_result, path);
    // The file is opened only when the check box asks for it.
    if (chkvoir->isChecked()) openFile(path);
}

void Tstatsform::btnpdfdetailClick() {
    if (!m_hasResult) return;
    const QString html = StoredQueries::pdfHtml(
        m_result, m_ctx.nomsociete, m_ctx.utilisateurok ? m_ctx.nomutilisateur : QString(), Clock::now());
    StatsDocuments::makePdf(m_ctx, html, QStringLiteral("de la requête « %1 »").arg(m_result.name),
                            [this](const QString& pdf) { openFile(pdf); });
}

// Reads the stock for the period with the filters shown, keeps it in m_stock, and fills the grid
// and its totals row.
void Tstatsform::calcul() {
    StockTable::Filter f;
    f.view = btnvariation->isChecked() ? StockTable::View::Variation : StockTable::View::Global;
    f.first = calendrierdeb->selectedDate();
    f.last = calendrierfin->selectedDate();
    f.family = cbfamille->currentData().toInt();
    f.archived = chkarchives->isChecked();
    m_stock = StockTable::read(*m_ctx.db, f);
    QList<QStringList> rows;
    for (const StockTable::Row& r : m_stock.rows)
        rows << QStringList{r.name,
                            r.family,
                            moneyText(r.purchase),
                            moneyText(r.price),
                            number(r.sold),
                            number(r.other),
                            number(r.stock),
                            moneyText(r.margin),
                            moneyText(r.valuePurchase),
                            moneyText(r.valueSale),
                            r.archived ? QStringLiteral("OUI") : QStringLiteral("NON")};
    const QStringList titles = {
        QStringLiteral("ARTICLE"),    QStringLiteral("FAMILLE"), QStringLiteral("PA"),
        QStringLiteral("PV"),         QStringLiteral("STOCK-"),  QStringLiteral("STOCK+"),
        QStringLiteral("STOCK"),      QStringLiteral("MARGE"),   QStringLiteral("VAL. ACHAT"),
        QStringLiteral("VAL. VENTE"), QStringLiteral("ARC")};
    QList<bool> right(titles.size(), true);
    right[0] = right[1] = false;
    fillGrid(DBGrid1, titles, rows, right);
    // Eleven empty strings: only the margin and the two stock values (columns 7 to 9) are
    // totalled, the other columns stay blank.
    QStringList sums(titles.size());
    sums[7] = moneyText(m_stock.margin);
    sums[8] = moneyText(m_stock.valuePurchase);
    sums[9] = moneyText(m_stock.valueSale);
    fillGrid(gridsum, titles, {sums}, QList<bool>(titles.size(), true));
    // Names take the room that the figures leave.
    QHeaderView* h = DBGrid1->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 2; c < titles.size(); ++c)
        DBGrid1->setColumnWidth(
            c, std::max({columnHint(DBGrid1, c), h->sectionSizeHint(c), columnHint(gridsum, c)}));
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    // Widths are copied once more because sectionResized fires only when a width changes, so
    // columns left unchanged would otherwise keep old widths below.
    for (int c = 0; c < titles.size(); ++c)
        gridsum->setColumnWidth(c, DBGrid1->columnWidth(c));
    DBGrid1->resizeRowsToContents();
}

void Tstatsform::btnexporter2Click() {
    // The table exported is the one calcul last read, not read again here.
    const QString path = askSavePath(QStringLiteral("stock.csv"), QStringLiteral("CSV (*.csv);;TXT (*.txt)"));
    if (path.isEmpty()) return;
    m_stock.exportCsv(path);
    Prompt::current().inform(QStringLiteral("exportation terminée"));
}

} // namespace qor
