/*
 * Drives the "Fusion" dialog over TableMerge. FormShow fills the room column and opens the open
 * order's room. A room click loads its tables, and a table click loads that table's entries as
 * checkable rows. OK hands the checked entries to TableMerge::pull. The caches m_rooms, m_tables
 * and m_entries are kept row for row with lbsalle, lbtable and lblignes, so each handler indexes
 * them by the clicked row. Each use builds a fresh TableMerge over the current destination through
 * merge(). Sizes and fonts are worked out again from DesignScale whenever the dialog is shown or
 * resized.
 */
#include "rooms/ui/TFusionfmx.h"

#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

namespace qor {

namespace {

// Builds a list made for fingers: one row at a time, and text that wraps instead of scrolling
// sideways. QScroller turns a drag with a finger or the left mouse button into pixel-by-pixel
// kinetic scrolling.
QListWidget* touchList(QWidget* parent, const QString& name, const QString& accessible) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setAccessibleName(accessible);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setWordWrap(true);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(l->viewport(), QScroller::LeftMouseButtonGesture);
    return l;
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    // The object name carries the heading text, for example "titre_Salle", so each of the three
    // headings gets its own name.
    l->setObjectName(QStringLiteral("titre_") + text);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

} // namespace

TFusionfmx::TFusionfmx(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFusionfmx"));
    setAccessibleName(QStringLiteral("Fusion de tables"));
    setWindowTitle(QStringLiteral("Fusion"));
    setModal(true);
    // The colours come from the till context. The label colour is whatever TouchStyle::readableOn
    // gives for the writing colour on this background. A selected row is always drawn white on
    // blue.
    setStyleSheet(QStringLiteral("#TFusionfmx { background: %1; border: 3px solid %2; }"
                                 "QLabel { color: %3; }"
                                 "QListWidget { background: white; color: black; border: 1px solid #888; }"
                                 "QListWidget::item { border-bottom: 1px solid #ddd; }"
                                 "QListWidget::item:selected { background: #2f6db5; color: white; }"
                                 "QPushButton { font-weight: bold; color: #222; background: #f4f4f4;"
                                 " border: 1px solid #888; border-radius: 8px; }"
                                 "QPushButton#btnok { background: #2e7d32; color: white; }")
                      .arg(TouchStyle::css(ctx.couleurfond), TouchStyle::css(ctx.couleurbordure),
                           TouchStyle::readableOn(ctx.couleurfond, ctx.couleurecriture)));

    auto* root = new QVBoxLayout(this);
    m_title = new QLabel(QStringLiteral("Fusion"), this);
    m_title->setObjectName(QStringLiteral("LabelTitre"));
    m_title->setAccessibleName(QStringLiteral("Fusion"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    root->addWidget(m_title);

    auto* columns = new QHBoxLayout;
    lbsalle = touchList(this, QStringLiteral("lbsalle"), QStringLiteral("Salles"));
    lbtable = touchList(this, QStringLiteral("lbtable"), QStringLiteral("Tables ouvertes de la salle"));
    lblignes = touchList(this, QStringLiteral("lblignes"), QStringLiteral("Lignes à reprendre"));
    // Lines are checked, never selected: the click handler below toggles the check state, and
    // btnokClick reads only check states.
    lblignes->setSelectionMode(QAbstractItemView::NoSelection);
    const struct {
        QListWidget* list;
        const char* title;
        int stretch;
    } parts[] = {{lbsalle, "Salle", 3}, {lbtable, "Table", 3}, {lblignes, "Lignes", 6}};
    for (const auto& p : parts) {
        auto* col = new QVBoxLayout;
        col->addWidget(heading(this, QString::fromUtf8(p.title)));
        col->addWidget(p.list, 1);
        columns->addLayout(col, p.stretch);
    }
    root->addLayout(columns, 1);

    auto* buttons = new QHBoxLayout;
    btnannuler = new QPushButton(QStringLiteral("Annuler"), this);
    btnannuler->setObjectName(QStringLiteral("btnannuler"));
    btnannuler->setAccessibleName(QStringLiteral("Fermer sans rien reprendre"));
    btnok = new QPushButton(QStringLiteral("OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setAccessibleName(QStringLiteral("Reprendre les lignes cochées"));
    // With no focus and no auto-default, neither button becomes the dialog's default, so Return
    // does not press OK; only a touch or a click does.
    for (QPushButton* b : {btnannuler, btnok}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(btnannuler);
    buttons->addWidget(btnok);
    root->addLayout(buttons);

    // Each item is mapped back to its row, and that row is the index into m_rooms or m_tables.
    connect(lbsalle, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { salleClick(lbsalle->row(i)); });
    connect(lbtable, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { tableClick(lbtable->row(i)); });
    // Touching an entry checks or unchecks it.
    connect(lblignes, &QListWidget::itemClicked, this, [](QListWidgetItem* i) {
        i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(btnok, &QPushButton::clicked, this, &TFusionfmx::btnokClick);
    connect(btnannuler, &QPushButton::clicked, this, &QDialog::reject);
}

// A new TableMerge over the database and the current m_to is built on each call, so once FormShow
// has replaced m_to, every later call works on the new open order.
TableMerge TFusionfmx::merge() {
    return TableMerge(*m_ctx.db, m_to);
}

void TFusionfmx::run(const OpenOrder& destination) {
    FormShow(destination);
    exec();
}

void TFusionfmx::FormShow(const OpenOrder& destination) {
    // Everything from an earlier showing is cleared first, so tables or entries from another open
    // order cannot be pulled.
    m_to = destination;
    lbsalle->clear();
    lbtable->clear();
    lblignes->clear();
    m_tables.clear();
    m_entries.clear();
    m_rooms = merge().rooms();
    // If the open order's room is not in the list, the first room (row 0) is opened.
    int current = 0;
    for (int i = 0; i < m_rooms.size(); ++i) {
        lbsalle->addItem(m_rooms.at(i).nomsalle);
        if (m_rooms.at(i).nosalle == m_to.nosalle) current = i;
    }
    // The open order's room comes up first: tables are most often joined in their room.
    if (!m_rooms.isEmpty()) salleClick(current);
}

void TFusionfmx::salleClick(int row) {
    // Rows out of range, such as the -1 that row() returns for an item not in the list, are
    // ignored.
    if (row < 0 || row >= m_rooms.size()) return;
    lbsalle->setCurrentRow(row);
    lbtable->clear();
    lblignes->clear();
    // The entries belonged to a table of the previous room, so they are dropped until a table is
    // chosen.
    m_entries.clear();
    m_tables = merge().tables(m_rooms.at(row).nosalle);
    for (const MergeTable& t : std::as_const(m_tables))
        lbtable->addItem(t.nom);
}

void TFusionfmx::tableClick(int row) {
    if (row < 0 || row >= m_tables.size()) return;
    lbtable->setCurrentRow(row);
    lblignes->clear();
    const MergeTable& t = m_tables.at(row);
    // m_entries keeps the same order as the rows added below, and btnokClick relies on row i of
    // lblignes being m_entries[i].
    m_entries = merge().entries(t.nosalle, t.notable);
    for (const MergeEntry& e : std::as_const(m_entries)) {
        auto* item = new QListWidgetItem(e.text, lblignes);
        // The item is checkable and enabled but not selectable, which matches the list's
        // NoSelection mode; every entry starts unchecked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFusionfmx::btnokClick() {
    const int row = lbtable->currentRow();
    QList<MergeEntry> checked;
    // Both bounds are checked, so a list and a cache of different lengths cannot be read past the
    // end of either.
    for (int i = 0; i < lblignes->count() && i < m_entries.size(); ++i)
        if (lblignes->item(i)->checkState() == Qt::Checked) checked << m_entries.at(i);
    // If nothing is checked or no table is current, the dialog closes as accepted without calling
    // pull.
    if (checked.isEmpty() || row < 0 || row >= m_tables.size()) {
        accept(); // nothing checked: nothing changes
        return;
    }
    const MergeTable t = m_tables.at(row);
    // Only UserError is caught. In that case the dialog stays open, and tableClick rebuilds the
    // rows with every check cleared. Any other exception goes on to the caller.
    try {
        merge().pull(t.nosalle, t.notable, checked);
    } catch (const UserError& e) {
        // Nothing moved: the lines are shown again as they are now.
        Prompt::current().inform(e.text());
        tableClick(row);
        return;
    }
    accept();
}

void TFusionfmx::showEvent(QShowEvent* e) {
    const qreal s = DesignScale::factor(this);
    // The design size of 940 × 620 is fitted to the screen. The margins and button sizes go
    // through the same scale factor, so they grow and shrink with the dialog.
    resize(DesignScale::fit(this, QSizeF(designWidth, designHeight)));
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(14, s));
    for (QPushButton* b : {btnannuler, btnok})
        b->setFixedSize(DesignScale::px(170, s), DesignScale::px(TouchStyle::fingerSize, s));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

void TFusionfmx::resizeEvent(QResizeEvent* e) {
    const qreal s = DesignScale::factor(this);
    QFont f = font();
    f.setPixelSize(DesignScale::px(20, s));
    // The base font goes to every child first and the title's larger bold font after it, because
    // the loop would otherwise overwrite the title.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(f);
    QFont t = f;
    t.setPixelSize(DesignScale::px(26, s));
    t.setBold(true);
    m_title->setFont(t);
    // Rows a finger can touch, and check marks that can be seen from arm's length.
    const int rowHeight = DesignScale::px(48, s);
    // Each list gets its own style sheet for row height and check-box size, rebuilt at every
    // resize so both follow the current scale factor.
    for (QListWidget* l : {lbsalle, lbtable, lblignes})
        l->setStyleSheet(QStringLiteral("QListWidget::item { min-height: %1px; } QListWidget::indicator { "
                                        "width: %2px; height: %2px; }")
                             .arg(rowHeight)
                             .arg(DesignScale::px(30, s)));
    QDialog::resizeEvent(e);
}

} // namespace qor
