/*
 * Runs the catalogue screen: families on the left, articles on the right, with buttons that call
 * Families and Articles to add, edit, duplicate, delete, move and search. Two cached lists,
 * m_familyRows and m_articleRows, back the grids. selectedFamily and selectedArticle map the
 * current grid row to an id through them, so each view call refills a list and its grid together.
 * m_search switches the article grid from the chosen family to a name search. Clicking a family or
 * adding one clears it, and article moves are refused while it is set. The two editor dialogs are
 * created on first use and take the current showModal. askText and setShowModal can be replaced so
 * the screen can run without real dialogs.
 */
#include "catalogue/ui/Tfamilleform.h"

#include "catalogue/ui/Teditarticleform.h"
#include "catalogue/ui/Teditfamilleform.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/TouchStyle.h"
#include "order/BarcodeKeys.h"
#include "order/NumberText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qor {

namespace {

// Read-only grid with single-row selection, no headers and no horizontal scrollbar. It starts with
// no rows; the view functions set the row count.
QTableWidget* grid(QWidget* parent, const char* name, const QString& accessible, int columns) {
    auto* g = new QTableWidget(0, columns, parent);
    g->setObjectName(QLatin1String(name));
    g->setAccessibleName(accessible);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->hide();
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return g;
}

} // namespace

Tfamilleform::Tfamilleform(TillContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_families(*ctx.db), m_articles(*ctx.db) {
    setObjectName(QStringLiteral("Tfamilleform"));
    setWindowTitle(QStringLiteral(" Gestion des familles et des articles"));
    // The default prompt is a QInputDialog. It returns nothing when cancelled and the typed text,
    // possibly empty, otherwise.
    askText = [this](const QString& title, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return t;
    };
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral(" Gestion des familles et des articles"), this);
    title->setObjectName(QStringLiteral("titre"));
    root->addWidget(title);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);
    // Creates a named back-office button, connects its click to fn and adds it to the given
    // layout. It returns the button so callers can keep it, as for m_up and m_down.
    auto button = [this](QBoxLayout* into, const char* name, const QString& text, const QString& accessible,
                         auto fn) {
        QPushButton* b = BackOfficeLook::button(this, name, text, accessible);
        connect(b, &QPushButton::clicked, this, fn);
        into->addWidget(b);
        return b;
    };

    auto* left = new QVBoxLayout;
    columns->addLayout(left, 2);
    gridfamille = grid(this, "gridfamille", QStringLiteral("Familles"), 2);
    gridfamille->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    gridfamille->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Clicking a family leaves any search and shows that family's articles.
    connect(gridfamille, &QTableWidget::cellClicked, this, [this] {
        m_search.clear();
        viewarticle();
    });
    left->addWidget(gridfamille, 1);
    auto* familyButtons = new QHBoxLayout;
    auto* familyMoves = new QHBoxLayout;
    left->addLayout(familyButtons);
    left->addLayout(familyMoves);
    button(familyButtons, "btnajoutfamille", QStringLiteral("Ajouter"), QStringLiteral("Ajouter une famille"),
           [this] { addFamily(); });
    button(familyButtons, "btnmodiffamille", QStringLiteral("Modifier"),
           QStringLiteral("Modifier la famille"), [this] { editFamily(); });
    button(familyButtons, "btnsupfamille", QStringLiteral("Suppr."), QStringLiteral("Supprimer la famille"),
           [this] { deleteFamily(); });
    button(familyMoves, "btnmontefamille", QStringLiteral("▲"), QStringLiteral("Monter la famille"),
           [this] { moveFamily(true); });
    button(familyMoves, "btndescendfamille", QStringLiteral("▼"), QStringLiteral("Descendre la famille"),
           [this] { moveFamily(false); });

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 3);
    m_shown = new QLabel(this);
    m_shown->setObjectName(QStringLiteral("labelliste"));
    right->addWidget(m_shown);
    sgarticle = grid(this, "sgarticle", QStringLiteral("Articles"), 4);
    // Column 0 holds the id but stays hidden. Selection ids are read from m_articleRows, not from
    // this cell.
    sgarticle->setColumnHidden(0, true);
    sgarticle->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sgarticle->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    sgarticle->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    connect(sgarticle, &QTableWidget::cellDoubleClicked, this, [this] { editArticle(selectedArticle()); });
    right->addWidget(sgarticle, 1);
    auto* articleButtons = new QHBoxLayout;
    right->addLayout(articleButtons);
    button(articleButtons, "btnajoutarticle", QStringLiteral("Ajouter"), QStringLiteral("Ajouter un article"),
           [this] { addArticle(); });
    button(articleButtons, "btndupliquerarticle", QStringLiteral("Dupliquer"),
           QStringLiteral("Dupliquer l'article"), [this] { duplicateArticle(); });
    button(articleButtons, "btnmodifarticle", QStringLiteral("Modifier"),
           QStringLiteral("Modifier l'article"), [this] { editArticle(selectedArticle()); });
    button(articleButtons, "btnsuparticle", QStringLiteral("Suppr."), QStringLiteral("Supprimer l'article"),
           [this] { deleteArticle(); });
    m_up = button(articleButtons, "btnmontearticle", QStringLiteral("▲"), QStringLiteral("Monter l'article"),
                  [this] { moveArticle(true); });
    m_down = button(articleButtons, "btndescendarticle", QStringLiteral("▼"),
                    QStringLiteral("Descendre l'article"), [this] { moveArticle(false); });
    auto* tools = new QHBoxLayout;
    right->addLayout(tools);
    QPushButton* find =
        button(tools, "btnrecherche", QStringLiteral("Rechercher"),
               QStringLiteral("Rechercher un article par sa désignation"), [this] { search(); });
    find->setToolTip(QStringLiteral("Rechercher un article par sa désignation"));
    QPushButton* ean =
        button(tools, "btnrechercheean", QStringLiteral("Code barre"),
               QStringLiteral("Rechercher un article par son code barres"), [this] { searchBarcode(); });
    ean->setToolTip(QStringLiteral("Rechercher un article par son code barres"));
    cbstock = new QCheckBox(QStringLiteral("Voir le stock"), this);
    cbstock->setObjectName(QStringLiteral("cbstock"));
    // Redraws the grid with or without the stock column while keeping the selected article.
    connect(cbstock, &QCheckBox::toggled, this, [this] { viewarticle(selectedArticle()); });
    tools->addWidget(cbstock);
    tools->addStretch();
    button(tools, "btncalculatrice", QStringLiteral("Calculatrice"), QStringLiteral("Ouvrir la calculatrice"),
           [] { TouchStyle::startCalculator(); });
    button(tools, "btnfermer", QStringLiteral("Fermer"), QStringLiteral("Fermer le catalogue"),
           [this] { accept(); });
}

Tfamilleform::~Tfamilleform() = default;

// Passes the function on to both editors. Calling articleEditor and familyEditor here creates them
// if they do not exist yet.
void Tfamilleform::setShowModal(const BackOfficeLook::ShowModal& show) {
    m_showModal = show;
    articleEditor().showModal = show;
    familyEditor().showModal = show;
}

// Created once, with this screen as parent, so Qt deletes it together with the screen; later calls
// reuse the same dialog.
Teditarticleform& Tfamilleform::articleEditor() {
    if (!m_articleEditor) {
        m_articleEditor = new Teditarticleform(m_ctx, this);
        m_articleEditor->showModal = m_showModal;
    }
    return *m_articleEditor;
}

Teditfamilleform& Tfamilleform::familyEditor() {
    if (!m_familyEditor) {
        m_familyEditor = new Teditfamilleform(m_ctx, this);
        m_familyEditor->showModal = m_showModal;
    }
    return *m_familyEditor;
}

// FormShow fills the grids before the modal loop starts.
void Tfamilleform::run() {
    FormShow();
    m_showModal(*this);
}

void Tfamilleform::FormShow() {
    m_articles.renumberIfNeeded();
    BackOfficeLook::fit(this, 0.96, 0.96);
    // On the first run no row is current, so selectedFamily is 0 and viewfamily falls back to the
    // first row. On a later run the previously chosen family stays selected.
    viewfamily(selectedFamily());
    viewarticle();
}

int Tfamilleform::selectedFamily() const {
    const int r = gridfamille->currentRow();
    // A row outside the cached list, including -1 when nothing is current, gives 0. Every caller
    // treats 0 as no selection.
    return r >= 0 && r < m_familyRows.size() ? m_familyRows.at(r).id : 0;
}

int Tfamilleform::selectedArticle() const {
    const int r = sgarticle->currentRow();
    return r >= 0 && r < m_articleRows.size() ? m_articleRows.at(r).id : 0;
}

void Tfamilleform::viewfamily(int select) {
    // Reloaded on every call. Grid row i always stands for m_familyRows[i], which is what
    // selectedFamily relies on.
    m_familyRows = m_families.list();
    gridfamille->setRowCount(int(m_familyRows.size()));
    // The first row is the default selection, and a row whose id matches select overrides it. With
    // an empty list nothing is selected; e.g. select 0 and three families selects row 0.
    int at = m_familyRows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_familyRows.size(); ++i) {
        const Family& f = m_familyRows.at(i);
        const QString cells[] = {f.name, f.parentName};
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Top-level families in grey, sub-families in black.
            item->setForeground(f.parent == 0 ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
            gridfamille->setItem(i, c, item);
        }
        if (f.id == select) at = i;
    }
    if (at >= 0) gridfamille->selectRow(at);
    refreshButtons();
}

void Tfamilleform::viewarticle(int select) {
    // Without a search, the articles are those of the selected family, or none if no family is
    // selected, and the label shows the family name. With a search, the results span families and
    // m_shownFamily keeps its old value.
    if (m_search.isEmpty()) {
        m_shownFamily = selectedFamily();
        m_articleRows = m_shownFamily ? m_articles.ofFamily(m_shownFamily) : QList<ArticleRow>{};
        const int r = gridfamille->currentRow();
        m_shown->setText(r >= 0 && r < m_familyRows.size() ? m_familyRows.at(r).name : QString());
    } else {
        m_articleRows = m_articles.search(m_search);
        m_shown->setText(QStringLiteral("Recherche : « %1 »").arg(m_search));
    }
    sgarticle->setRowCount(int(m_articleRows.size()));
    int at = -1;
    for (int i = 0; i < m_articleRows.size(); ++i) {
        const ArticleRow& a = m_articleRows.at(i);
        // The stock column is filled only when the box is checked and the stock is non-zero, as
        // "x" followed by NumberText::plain of the stock. Otherwise it is blank.
        const QString stock =
            cbstock->isChecked() && a.stock != 0 ? u'x' + NumberText::plain(a.stock) : QString();
        const QString cells[] = {QString::number(a.id), a.name,
                                 NumberText::padLeft(NumberText::fixed2(a.price), 8), stock};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgarticle->setItem(i, c, item);
        }
        // Unlike viewfamily there is no default row. selectRow is called only when an article with
        // the requested id is listed.
        if (a.id == select) at = i;
    }
    if (at >= 0) sgarticle->selectRow(at);
    refreshButtons();
}

void Tfamilleform::refreshButtons() {
    // Positions belong to one family: no moves while a search across families is shown.
    m_up->setEnabled(m_search.isEmpty());
    m_down->setEnabled(m_search.isEmpty());
}

void Tfamilleform::addFamily() {
    const std::optional<QString> name =
        askText(QStringLiteral("Ajouter une famille"), QStringLiteral("Nom de la famille :"));
    // A cancelled prompt or a blank name does nothing.
    if (!name || name->trimmed().isEmpty()) return;
    const int r = gridfamille->currentRow();
    // Passes the position of the selected family, or 0 when none is selected, to Families::add.
    const int position = r >= 0 && r < m_familyRows.size() ? m_familyRows.at(r).position : 0;
    try {
        const int id = m_families.add(*name, position, 0);
        // Shows the new family selected, then drops any search so that its empty article list
        // appears.
        viewfamily(id);
        m_search.clear();
        viewarticle();
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
}

void Tfamilleform::editFamily() {
    const int id = selectedFamily();
    if (!id) return;
    // The family grid is refreshed only when the editor reports a save.
    if (familyEditor().edit(id)) viewfamily(id);
}

void Tfamilleform::deleteFamily() {
    const int id = selectedFamily();
    // The confirmation is asked only when a family is selected.
    if (!id || !Prompt::current().ask(QStringLiteral("Etes-vous sûr de vouloir supprimer cette famille ?")))
        return;
    try {
        m_families.remove(id);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    // Called without an id, so the first family becomes selected after the deletion.
    viewfamily();
}

void Tfamilleform::moveFamily(bool up) {
    const int id = selectedFamily();
    // Redraws and keeps the family selected only when move returns true.
    if (id && m_families.move(id, up)) viewfamily(id);
}

void Tfamilleform::addArticle() {
    // A search spans families, so there is no family to give the new article and creation is
    // refused with a message.
    const int family = m_search.isEmpty() ? m_shownFamily : 0;
    if (!family) {
        Prompt::current().inform(QStringLiteral("Choisissez d'abord la famille du nouvel article."));
        return;
    }
    int id = 0;
    try {
        // The article exists in the database before the editor opens, and the editor is then
        // opened on its new id.
        id = m_articles.create(family);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    editArticle(id);
}

void Tfamilleform::duplicateArticle() {
    const int id = selectedArticle();
    if (!id || !Prompt::current().ask(QStringLiteral("Etes-vous sûr de vouloir dupliquer cet article ?")))
        return;
    // The copy is opened straight in the editor under the id returned by duplicate.
    editArticle(m_articles.duplicate(id));
}

void Tfamilleform::editArticle(int id) {
    if (!id) return;
    const bool saved = articleEditor().edit(id);
    // After a save the edited article is selected. Otherwise the article selected before the edit
    // is kept, its id read before the grid is refilled.
    viewarticle(saved ? id : selectedArticle());
}

void Tfamilleform::deleteArticle() {
    const int id = selectedArticle();
    if (!id) return;
    try {
        // The question text comes from Articles. It sits inside the try, so a UserError raised
        // while building it is reported the same way as one from remove.
        if (!Prompt::current().ask(m_articles.deleteQuestion(id))) return;
        m_articles.remove(id);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    viewarticle();
}

void Tfamilleform::moveArticle(bool up) {
    const int id = selectedArticle();
    // Checked here as well as by the disabled buttons, because positions belong to one family and
    // a search mixes families.
    if (!m_search.isEmpty() || !id) return;
    if (m_articles.move(id, up)) viewarticle(id);
}

void Tfamilleform::search() {
    const std::optional<QString> text =
        askText(QStringLiteral("Rechercher un article"), QStringLiteral("Nom de l'article :"));
    if (!text || text->trimmed().isEmpty()) return;
    // Stored trimmed. It drives viewarticle until a family click or a new family clears it.
    m_search = text->trimmed();
    viewarticle();
}

void Tfamilleform::searchBarcode() {
    const std::optional<QString> code =
        askText(QStringLiteral("Rechercher un article"), QStringLiteral("Code barre :"));
    if (!code || code->trimmed().isEmpty()) return;
    // The typed code goes through BarcodeKeys::translate before the lookup. A match opens the
    // editor directly; no match does nothing.
    if (const std::optional<int> id = m_articles.findBarcode(BarcodeKeys::translate(*code))) editArticle(*id);
}

} // namespace qor
