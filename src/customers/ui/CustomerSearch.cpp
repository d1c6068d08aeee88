/*
 * Builds the search widgets as children of the screen, wires the Nom and Prenom buttons to
 * chooseField, and has the model read customer details page by page through m_list.complete. A
 * search runs m_list.search with the chosen field and text, puts the result in the model, selects
 * the first row and refits the columns. The lambdas capture this, so this object must live as long
 * as the screen whose signals call them.
 */
#include "customers/ui/CustomerSearch.h"

#include "core/TextEntry.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "core/ui/TouchKeyboard.h"
#include "customers/CustomerStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScroller>
#include <QTableView>

namespace qor {

CustomerSearch::CustomerSearch(TillContext& ctx, QWidget* screen, QList<CustomerModel::Column> columns,
                               QList<int> widths, const QString& gridName)
    : m_ctx(ctx), m_screen(screen), m_widths(std::move(widths)), m_list(*ctx.db) {
    searchRow = new QHBoxLayout;
    btnnom = TouchForm::button(screen, QStringLiteral("Nom"), QStringLiteral("btnnom"),
                               QStringLiteral("Chercher par nom"));
    btnprenom = TouchForm::button(screen, QStringLiteral("Prenom"), QStringLiteral("btnprenom"),
                                  QStringLiteral("Chercher par prénom"));
    // Checkable and auto-exclusive, the two buttons behave like radio buttons. Nom is checked
    // first, so field() starts on Nom.
    for (QPushButton* b : {btnnom, btnprenom}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        searchRow->addWidget(b);
    }
    btnnom->setChecked(true);
    QObject::connect(btnnom, &QPushButton::clicked, screen,
                     [this] { chooseField(CustomerList::Field::Nom); });
    QObject::connect(btnprenom, &QPushButton::clicked, screen,
                     [this] { chooseField(CustomerList::Field::Prenom); });
    editrecherche = new QLineEdit(screen);
    editrecherche->setObjectName(QStringLiteral("editrecherche"));
    editrecherche->setAccessibleName(QStringLiteral("Rechercher un client"));
    searchRow->addWidget(editrecherche, 1);

    model = new CustomerModel(std::move(columns), screen);
    // Details are read only for the customers of each page as it is handed to the grid.
    model->beforeShow = [this](const QList<const Customer*>& page) { m_list.complete(page); };
    grille = new QTableView(screen);
    grille->setObjectName(QStringLiteral("grille"));
    grille->setAccessibleName(gridName);
    grille->setModel(model);
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setSelectionMode(QAbstractItemView::SingleSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->verticalHeader()->hide();
    grille->horizontalHeader()->setStretchLastSection(true);
    // Lets a finger drag scroll the grid.
    QScroller::grabGesture(grille->viewport(), QScroller::LeftMouseButtonGesture);

    keyboard = new TouchKeyboard(editrecherche, TouchKeyboard::Keys::Letters, screen);
}

// The field is not stored; it is read from whichever button is checked.
CustomerList::Field CustomerSearch::field() const {
    return btnprenom->isChecked() ? CustomerList::Field::Prenom : CustomerList::Field::Nom;
}

// Checking the button here keeps the buttons in step when the call comes from code rather than a
// click. The search line is emptied before searching, so the new field starts from the full list.
void CustomerSearch::chooseField(CustomerList::Field f) {
    (f == CustomerList::Field::Prenom ? btnprenom : btnnom)->setChecked(true);
    clearSearch();
    search();
}

// With signals blocked, a textChanged handler on the line (TZoomClientsForm has one) does not
// start a search.
void CustomerSearch::clearSearch() {
    editrecherche->blockSignals(true);
    editrecherche->clear();
    editrecherche->blockSignals(false);
}

// A search with no result leaves the grid with no row and no selection.
void CustomerSearch::search() {
    model->setCustomers(m_list.search(field(), editrecherche->text()));
    if (model->rowCount() > 0) grille->selectRow(0);
    CustomerModel::fitColumns(grille, m_widths, DesignScale::factor(m_screen));
}

void CustomerSearch::reload() {
    m_list.reload();
    search();
}

// rowOf may add pages to the model first. An unlisted customer leaves the selection unchanged.
void CustomerSearch::select(int id) {
    const int row = model->rowOf(id);
    if (row < 0) return;
    grille->selectRow(row);
    grille->scrollTo(model->index(row, 0));
}

// A missing selection model or selection gives nullptr, and model->at gives nullptr for a row not
// shown.
const Customer* CustomerSearch::selected() const {
    const QModelIndexList rows =
        grille->selectionModel() ? grille->selectionModel()->selectedRows() : QModelIndexList{};
    return rows.isEmpty() ? nullptr : model->at(rows.first().row());
}

// A cancelled entry returns 0 without touching the store. The search is emptied before reload so
// that the list reloaded and searched includes the new customer, who is then selected.
int CustomerSearch::addCustomer() {
    TextEntryRequest r;
    r.title = QStringLiteral("Ajouter un client");
    r.label = QStringLiteral("Nom du client :");
    const std::optional<QString> name = TextEntry::current().ask(r);
    if (!name) return 0;
    const int id = CustomerStore(*m_ctx.db, m_ctx.idCliPassage).add(*name);
    if (id == 0) return 0; // an empty name adds nothing
    clearSearch();
    reload();
    select(id);
    return id;
}

} // namespace qor
