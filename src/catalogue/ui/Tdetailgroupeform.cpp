/*
 * Runs the menu-composition editor for one composite article. The family combo fills the left
 * table with that family's articles. The buttons add, remove, reorder and offer components of the
 * right table, and the keypad or in-place editing changes a component's quantity, price or label.
 * Each action is written at once through ArticleGroups, and then reload rebuilds the right table
 * from the database and reselects the touched component by its key. m_loading silences the combo
 * and itemChanged handlers while tables are filled, and edit must run first because it sets the
 * group every action writes to.
 */
#include "catalogue/ui/Tdetailgroupeform.h"

#include "catalogue/Articles.h"
#include "catalogue/Families.h"
#include "core/Keypad.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/TouchStyle.h"
#include "order/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qor {

namespace {

QTableWidget* grid(QWidget* parent, const char* name, const QString& accessible, const QStringList& titles) {
    // Starts with no rows and one column per title, whole-row single selection and no row numbers;
    // each caller sets its own stretch and edit triggers afterwards.
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setAccessibleName(accessible);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(false);
    return g;
}

} // namespace

Tdetailgroupeform::Tdetailgroupeform(TillContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_groups(*ctx.db) {
    setObjectName(QStringLiteral("Tdetailgroupeform"));
    setWindowTitle(QStringLiteral(" Article composé"));
    auto* root = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titre"));
    root->addWidget(m_title);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);

    auto* left = new QVBoxLayout;
    cbfamille = new QComboBox(this);
    cbfamille->setObjectName(QStringLiteral("cbfamille"));
    cbfamille->setAccessibleName(QStringLiteral("Famille des articles à ajouter"));
    // Every index change reaches showFamily, including those raised by clear and addItem inside
    // edit; there showFamily returns at once because m_loading is set.
    connect(cbfamille, &QComboBox::currentIndexChanged, this, [this] { showFamily(); });
    sgarticles =
        grid(this, "sgarticles", QStringLiteral("Articles de la famille"), {QStringLiteral("Désignation")});
    sgarticles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgarticles->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    left->addWidget(cbfamille);
    left->addWidget(sgarticles, 1);
    columns->addLayout(left, 4);

    auto* middle = new QVBoxLayout;
    // Captures middle and this by reference; it is used only while the constructor runs, so the
    // references stay valid.
    auto add = [&](const char* name, const QString& text, const QString& accessible, auto fn) {
        QPushButton* b = BackOfficeLook::button(this, name, text, accessible);
        connect(b, &QPushButton::clicked, this, fn);
        middle->addWidget(b);
    };
    add("btnajout", QStringLiteral("→"), QStringLiteral("Ajouter l'article au menu"),
        [this] { this->add(); });
    add("btnretire", QStringLiteral("←"), QStringLiteral("Retirer le composant du menu"),
        [this] { remove(); });
    add("btnmonte", QStringLiteral("▲"), QStringLiteral("Monter le composant"), [this] { move(true); });
    add("btndescend", QStringLiteral("▼"), QStringLiteral("Descendre le composant"), [this] { move(false); });
    // The argument is a column of sgcomposants: keypadOn treats 0 as the quantity and any other
    // value as the price.
    add("btnqte", QStringLiteral("Qte"), QStringLiteral("Quantité du composant"), [this] { keypadOn(0); });
    add("btnprix", QStringLiteral("Prix"), QStringLiteral("Prix du composant dans le menu"),
        [this] { keypadOn(2); });
    add("btnoffert", QStringLiteral("Offert"), QStringLiteral("Composant offert ou payant"), [this] {
        // Toggles offered on the selected component and writes it straight away; reload then keeps
        // the same component selected by its key.
        const int r = sgcomposants->currentRow();
        if (r < 0 || r >= m_components.size()) return;
        const GroupComponent& c = m_components.at(r);
        m_groups.setOffered(c.key, !c.offered);
        reload(c.key);
    });
    middle->addStretch();
    columns->addLayout(middle, 1);

    sgcomposants = grid(this, "sgcomposants", QStringLiteral("Composants du menu"),
                        {QStringLiteral("Qte"), QStringLiteral("Designation"), QStringLiteral("Prix"),
                         QStringLiteral("Offert")});
    sgcomposants->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sgcomposants->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    sgcomposants->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    sgcomposants->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // Only the label column stays editable, because reload clears ItemIsEditable on the other
    // three cells of each row.
    sgcomposants->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The label is edited in place; quantity and price through the keypad.
    connect(sgcomposants, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // reload's own setItem calls also raise itemChanged; m_loading drops those so that filling
        // the table is not written back as an edit.
        if (m_loading || item->column() != 1) return;
        const int r = item->row();
        if (r < 0 || r >= m_components.size()) return;
        // A copy of the loaded component, so every field but the label is written back as it was.
        // reload runs even after a UserError, which puts the stored label back in the cell.
        GroupComponent c = m_components.at(r);
        c.name = item->text();
        try {
            m_groups.update(c);
        } catch (const UserError& e) {
            Prompt::current().inform(e.text());
        }
        reload(c.key);
    });
    columns->addWidget(sgcomposants, 5);

    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom);
    cbdemander = new QCheckBox(QStringLiteral("Demander en saisie"), this);
    cbdemander->setObjectName(QStringLiteral("cbdemander"));
    cbdemander->setAccessibleName(QStringLiteral("Choisir les composants en saisie"));
    bottom->addWidget(cbdemander);
    bottom->addStretch();
    QPushButton* calc = BackOfficeLook::button(this, "btncalculatrice", QStringLiteral("Calculatrice"),
                                               QStringLiteral("Ouvrir la calculatrice"));
    connect(calc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    QPushButton* close = BackOfficeLook::button(this, "btnfermer", QStringLiteral("Fermer"),
                                                QStringLiteral("Fermer la composition"));
    // Closing accepts, but edit ignores the dialog's result and returns the check box either way.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(calc);
    bottom->addWidget(close);
}

// The ask flag is not written here; it goes back to the caller, which keeps it in its own record.
bool Tdetailgroupeform::edit(int group, const QString& groupName, bool ask) {
    m_group = group;
    m_title->setText(QStringLiteral(" Article composé : %1").arg(groupName));
    cbdemander->setChecked(ask);
    // m_loading is set around the filling so that each addItem does not rebuild the article table.
    // showFamily then runs once for the index the combo ended on, which is the first family when
    // there is any.
    m_loading = true;
    cbfamille->clear();
    for (const Family& f : Families(*m_ctx.db).list())
        cbfamille->addItem(f.name, f.id);
    m_loading = false;
    showFamily();
    reload();
    // fit runs after the tables exist so that their rows get the finger height.
    BackOfficeLook::fit(this, 0.9, 0.9);
    showModal(*this);
    return cbdemander->isChecked();
}

void Tdetailgroupeform::showFamily() {
    if (m_loading) return;
    // Only live articles: a retired one could not be sold in the menu.
    const QList<ArticleRow> rows = Articles(*m_ctx.db).ofFamily(cbfamille->currentData().toInt());
    // setRowCount trims or grows the table, and the loop then sets every remaining cell, so no row
    // keeps an article of the family shown before.
    sgarticles->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QTableWidgetItem(rows.at(i).name);
        // The article id rides in UserRole of column 0, where add reads it back.
        item->setData(Qt::UserRole, rows.at(i).id);
        sgarticles->setItem(i, 0, item);
    }
    if (!rows.isEmpty()) sgarticles->selectRow(0);
}

// select is a component key to reselect after the rebuild; the default 0 is the value selectedKey
// uses for none.
void Tdetailgroupeform::reload(qint64 select) {
    m_loading = true;
    // m_components stays in the same order as the table rows, so every handler maps a row index
    // straight to a component after checking it against the list's size.
    m_components = m_groups.components(m_group);
    sgcomposants->setRowCount(int(m_components.size()));
    for (int i = 0; i < m_components.size(); ++i) {
        const GroupComponent& c = m_components.at(i);
        const QString cells[] = {NumberText::plain(c.quantity), c.name, NumberText::fixed2(c.price),
                                 c.offered ? QStringLiteral("OFFERT") : QString()};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Quantity, price and offered are changed only through the buttons and keypad, so only
            // the label cell stays editable.
            if (col != 1) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setTextAlignment(col == 1 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                            : (Qt::AlignRight | Qt::AlignVCenter));
            sgcomposants->setItem(i, col, item);
        }
        if (c.key == select) sgcomposants->selectRow(i);
    }
    m_loading = false;
}

qint64 Tdetailgroupeform::selectedKey() const {
    const int r = sgcomposants->currentRow();
    // 0 when no row is current or the row lies past the loaded list.
    return r >= 0 && r < m_components.size() ? m_components.at(r).key : 0;
}

void Tdetailgroupeform::add() {
    const int r = sgarticles->currentRow();
    // With no article chosen on the left nothing is added.
    if (r < 0) return;
    try {
        m_groups.add(m_group, sgarticles->item(r, 0)->data(Qt::UserRole).toInt());
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    reload();
    // Selects the table's last row after the rebuild.
    sgcomposants->selectRow(sgcomposants->rowCount() - 1);
}

void Tdetailgroupeform::remove() {
    const qint64 key = selectedKey();
    if (!key) return;
    // Asks first; after removal the table is rebuilt with nothing selected.
    if (!Prompt::current().ask(QStringLiteral("Etes-vous sur de vouloir supprimer cet article ?"))) return;
    m_groups.remove(key);
    reload();
}

void Tdetailgroupeform::move(bool up) {
    const qint64 key = selectedKey();
    // reload runs only when move reports a change, and it keeps the moved component selected.
    if (key && m_groups.move(key, up)) reload(key);
}

void Tdetailgroupeform::keypadOn(int column) {
    const int r = sgcomposants->currentRow();
    if (r < 0 || r >= m_components.size()) return;
    GroupComponent c = m_components.at(r);
    KeypadRequest k;
    k.pad = KeypadRequest::Pad::BackOffice;
    k.title = column == 0 ? QStringLiteral("Qte") : QStringLiteral("Prix");
    k.lgmax = 7;
    // The sign key is offered only when editing the price.
    k.signVisible = column == 2;
    // A quantity always starts from 1, whatever the current one; a price starts from the current
    // price.
    k.preset = column == 0 ? QStringLiteral("1") : NumberText::plain(c.price);
    const auto v = Keypad::current().ask(k);
    if (!v) return;
    (column == 0 ? c.quantity : c.price) = v->nb;
    try {
        m_groups.update(c);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
    // Reloads even after a UserError, so the table shows what is stored and not the refused value.
    reload(c.key);
}

} // namespace qor
