#pragma once
#include "customers/CustomerList.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qor {

struct TillContext;
class CustomerModel;
class Tclientform;
class Tinfoclientfmx;
class TouchKeyboard;

// The touch customer list order entry opens ("Liste clients"): the waiter finds a
// customer as they type, adds or modifies one, or takes the walk-in customer; the
// chosen customer's card is shown, then the list hands the customer back.
class Tlisteclientfmx : public QDialog {
    Q_OBJECT
  public:
    Tlisteclientfmx(TillContext& ctx, Tclientform& record, Tinfoclientfmx& card, QWidget* parent = nullptr);

    // Runs the list for an order whose customer is current; returns the chosen
    // customer, or current when the list was closed without a choice.
    int choose(int current);

    int idclient = 0;
    QString nomCli;

    void search();
    void btnajouterClick();
    void btnmodifierClick();
    void btnpassageClick();
    void btnvaliderClick();

    QLineEdit* editrecherche = nullptr;
    QPushButton* btnnom = nullptr;
    QPushButton* btnprenom = nullptr;
    QTableView* grille = nullptr;
    CustomerModel* model() const { return m_model; }
    void select(int id);

    // What the search edit accepts: at most 20 of these characters.
    static QString searchCharacters() {
        return QStringLiteral("/*-+ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.");
    }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void chooseField(bool prenom);
    const Customer* selected() const;

    TillContext& m_ctx;
    Tclientform& m_record;
    Tinfoclientfmx& m_card;
    CustomerList m_list;
    CustomerModel* m_model = nullptr;
    TouchKeyboard* m_keyboard = nullptr;
};

} // namespace qor
