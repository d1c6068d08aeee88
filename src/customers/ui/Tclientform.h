#pragma once
#include "customers/Customer.h"
#include "customers/CustomerJournal.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace qor {

struct TillContext;

// The customer record: contact data, loyalty credit and visits, memo, and the
// journal of the customer's tickets. Nothing is written until "Valider la fiche en
// cours", which writes only what was changed here.
class Tclientform : public QDialog {
    Q_OBJECT
  public:
    Tclientform(TillContext& ctx, QWidget* parent = nullptr);

    // Shows the record of the customer modally (0: the first customer), and returns
    // the customer's number once validated, 0 when closed without validating.
    int edit(int idclient);
    // Fills the screen with the customer (without showing it).
    void load(int idclient);
    // "Valider la fiche en cours": true when the record was saved.
    bool valider();

    // Opens the technical notes of a customer; empty when they are not available.
    std::function<void(int idcli)> openTechnicalNotes;

    QLineEdit* field(const QString& column) const { return m_fields.value(column); }
    QCheckBox* PrixAchat = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QTabWidget* Onglets = nullptr;
    QTableWidget* GridJournal = nullptr;
    QLabel* LabelDateTicket = nullptr;
    QLabel* LabelTotalTicket = nullptr;
    QPushButton* btnvalider = nullptr;
    QPushButton* btnfichetechnique = nullptr;
    // The ticket on show in the journal (-1 when the customer has none).
    int currentTicket() const { return m_ticket; }
    void showTicket(int index);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    Customer edited() const;
    QLineEdit* addField(QGridLayout* grid, int row, int col, const QString& column, const QString& label,
                        const QString& accessible);

    TillContext& m_ctx;
    Customer m_opened;
    QMap<QString, QLineEdit*> m_fields;
    QMap<QString, QLabel*> m_labels;
    QList<CustomerJournal::Ticket> m_tickets;
    int m_ticket = -1;
    int m_saved = 0;
};

} // namespace qor
