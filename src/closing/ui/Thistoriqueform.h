#pragma once
#include "closing/TicketHistory.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qor {

struct TillContext;
struct Screens;
class Skin;

// The ticket history: the tickets of one business day with their lines and payments,
// the day's count and total and the cash the drawer should hold. From it the manager
// reprints a ticket or a split bill as a duplicate, makes the A4 invoice, corrects the
// payments or the covers of a ticket of a day not closed, and opens the cash movements
// and the Z report. The highlighted ticket is always the one shown and the one every
// button acts on.
class Thistoriqueform : public QDialog {
    Q_OBJECT
  public:
    Thistoriqueform(TillContext& ctx, const Screens& screens, const Skin* skin, QWidget* parent = nullptr);

    // State of the screen
    QString hinosaisie; // order number of the highlighted ticket; empty on a day without ticket
    bool clotureok = false;
    bool duplicataok = false;
    double fdc = 0;

    QDateEdit* date = nullptr;
    QTableWidget* grid1 = nullptr; // tickets
    QTableWidget* grid2 = nullptr; // lines of the highlighted ticket
    QTableWidget* grid3 = nullptr; // its payments
    QLabel* labelnb = nullptr;
    QLabel* labeltotal = nullptr;
    QLabel* labelfdc = nullptr;
    QPushButton* btncouvert = nullptr;
    QPushButton* BtnListeCash = nullptr;
    QPushButton* btnz = nullptr;
    QPushButton* btnpdf = nullptr;
    QPushButton* btnimprimer = nullptr;
    QPushButton* btncorrection = nullptr;
    QPushButton* btnveille = nullptr;    // previous day
    QPushButton* btnlendemain = nullptr; // next day

    // Opens a produced document (the invoice's PDF); the desktop's viewer by default.
    std::function<void(const QString& path)> openDocument;

    // Operations, as the controls run them (tests call them too).
    void showDay(const QDate& day); // picks a day: trouver_x
    void trouver_x();
    void selectTicket(int row);
    void btnimprimerClick();
    void btncorrectionClick();
    void btncouvertClick();
    void btnpdfClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void highlight(int row); // the ticket every button acts on; -1: none
    void selection();        // reads and shows the highlighted ticket's lines and payments
    void showTicket(const QList<HistoryLine>& lines, const QList<HistoryPayment>& payments);
    bool ticketChosen();
    QPushButton* button(const QString& text, const QString& name, const QString& accessible);
    void fitScreen();

    TillContext& m_ctx;
    const Screens& m_screens;
    const Skin* m_skin;
    HistoryDay m_day;
};

} // namespace qor
