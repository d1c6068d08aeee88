#pragma once
#include "customers/CustomerList.h"
#include "customers/ui/CustomerModel.h"

#include <QList>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace qor {

struct TillContext;
class TouchKeyboard;

// What the customer screens share to find a customer: the "Nom" and "Prenom"
// buttons, the search line, the grid of the customers found and the letter keyboard,
// over the list read once and filtered at each key. The widgets are children of the
// screen, which places them; a touch of "Nom" or "Prenom" empties the search.
class CustomerSearch {
  public:
    // columns and widths (design units) of the grid; gridName is its accessible name.
    CustomerSearch(TillContext& ctx, QWidget* screen, QList<CustomerModel::Column> columns, QList<int> widths,
                   const QString& gridName);

    QPushButton* btnnom = nullptr;
    QPushButton* btnprenom = nullptr;
    QLineEdit* editrecherche = nullptr;
    QTableView* grille = nullptr;
    CustomerModel* model = nullptr;
    TouchKeyboard* keyboard = nullptr;
    // The two buttons, then the search line.
    QHBoxLayout* searchRow = nullptr;

    CustomerList& list() { return m_list; }
    const CustomerList& list() const { return m_list; }
    CustomerList::Field field() const;
    // Checks the field's button, empties the search and searches again.
    void chooseField(CustomerList::Field field);
    // Empties the search line without searching.
    void clearSearch();
    // Shows the customers the search finds, the first one selected.
    void search();
    // Reads the customers again, then searches.
    void reload();
    // Selects the customer's row, the rows before it handed to the grid.
    void select(int id);
    const Customer* selected() const;
    // Asks a new customer's name on the text entry and adds the customer: the list is
    // read again, the search emptied and the new customer selected. Its number, or 0
    // when nothing was added.
    int addCustomer();

  private:
    TillContext& m_ctx;
    QWidget* m_screen;
    QList<int> m_widths;
    CustomerList m_list;
};

} // namespace qor
