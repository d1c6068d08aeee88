#pragma once
#include "customers/ui/CustomerSearch.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qor {

struct TillContext;
class Tclientform;
class Tinfoclientfmx;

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
    CustomerModel* model() const { return m_search.model; }
    void select(int id);

    // What the search edit accepts: at most 20 of these characters.
    static QString searchCharacters() {
        return QStringLiteral("/*-+ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.");
    }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TillContext& m_ctx;
    Tclientform& m_record;
    Tinfoclientfmx& m_card;
    CustomerSearch m_search;
};

} // namespace qor
