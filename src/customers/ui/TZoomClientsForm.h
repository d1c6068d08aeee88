#pragma once
#include "customers/ui/CustomerSearch.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qor {

struct TillContext;
class Tclientform;

// The management list of the customers (" Gestion des clients"): search as you type
// by surname or first name, add, modify, delete softly, export the selection and
// prepare an e-mail file.
class TZoomClientsForm : public QDialog {
    Q_OBJECT
  public:
    TZoomClientsForm(TillContext& ctx, Tclientform& record, QWidget* parent = nullptr);

    // The customer choice the record reads, and how the list was opened.
    int idclient = 0;
    QString nomCli;
    QString origine = QStringLiteral("menu");

    // Opens an exported file with the desktop's program for it (tests record it).
    std::function<void(const QString& path)> openFile;

    void reload();
    void search();
    void btnajouterClick();
    void btnmodifierClick();
    void btnsupprimerClick();
    void btnexporterClick();
    void btnemailClick();

    QLineEdit* editrecherche = nullptr;
    QPushButton* btnnom = nullptr;
    QPushButton* btnprenom = nullptr;
    QTableView* grille = nullptr;
    CustomerModel* model() const { return m_search.model; }
    const CustomerList& list() const { return m_search.list(); }
    // Selects the customer's row, the rows before it handed to the grid.
    void select(int id);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TillContext& m_ctx;
    Tclientform& m_record;
    CustomerSearch m_search;
};

} // namespace qor
