#pragma once
#include "core/OpenOrder.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace qor {

struct TillContext;
class Skin;
class PaymentCorrection;

// The payment screen: payments of one order in one or several methods, the
// customer's loyalty credit, and the three ways to record the ticket. The opener
// prepares it for an order (normal or correction), runs exec() and reads modifok.
class Tpaiementform : public QDialog {
    Q_OBJECT
  public:
    Tpaiementform(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);
    ~Tpaiementform() override;

    // Set by the opener through prepareNormal / prepareCorrection
    const OpenOrder& order() const { return m_order; }
    QLabel* labeltotal = nullptr; // amount due, two decimals
    double mtcreditfidelite = 0;
    bool correctionok = false;
    // Read by the opener: a ticket was recorded during this showing
    bool modifok = false;
    // The touch list of the split-bill labels, set by the program (the order
    // subsystem's screen); without it a split bill counts the file's first label.
    std::function<QString(const QStringList& labels)> splitBillLabel;

    // State of the screen
    QLabel* LabelFact = nullptr;         // "En cours": sum of the payments
    QLabel* LabelRendu = nullptr;        // "Reste": paid - due
    int nbreglement = 1;                 // multiplier 1..9
    double fidelite = 0;                 // loyalty balance, then the amount used
    QPushButton* btnbrouillon = nullptr; // its caption is the draft state
    QPushButton* LabelP[16] = {};
    QPushButton* Q[9] = {};
    QTableWidget* sgreglement = nullptr;
    QWidget* PanelFidelite = nullptr;
    QLabel* LabelFideliteSolde = nullptr;
    QPushButton* LabelFidelite = nullptr; // "Utiliser"
    QPushButton* BtnClose = nullptr;
    QPushButton* btnsupligne = nullptr;
    QPushButton* Btnsuptout = nullptr;
    QPushButton* Imagesave = nullptr;
    QPushButton* Imagesaveandprint = nullptr;
    QPushButton* Imagesaveandprint2 = nullptr;

    bool draft() const;
    void setDraft(bool draft);
    double total() const; // the amount due the opener handed over
    double paid() const;  // every payment of the order
    // Opens the screen in normal mode (close, delete and draft buttons shown).
    void prepareNormal(const OpenOrder& order, double total, double credit);
    // Opens the screen to correct the payments of a recorded ticket: only new
    // payments (a negative amount takes one back), "Enregistrer" and the close button,
    // which leaves the ticket as it was, remain. The payments entered are written
    // together when "Enregistrer" is touched, or not at all.
    void prepareCorrection(const QString& order);

    // Operations, as the buttons run them (tests call them too).
    void CalculMontant();
    void enterPayment(int method, const QString& amountText); // nbreglement rows, then back to 1
    void enterLoyalty(const QString& amountText);
    void setMultiplier(int n);
    void deleteSelected();
    void deleteAll();
    // Records with print mode 0, 1 or 2; false when the payments do not match or the
    // operator declined. Closes the screen as soon as the ticket is recorded, then
    // shows what failed afterwards (receipt, drawer, archive, log).
    bool record(int impnum);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void LabelP1Click(int index);
    void LabelFideliteClick();
    QString askAmount(const QString& title, int maxLength, bool sign, const QString& preset);
    QPushButton* button(const QString& text, const QString& name, const QString& accessible);
    void fitScreen();

    TillContext& m_ctx;
    const Skin* m_skin;
    OpenOrder m_order;
    int m_methodIds[16] = {};
    double m_total = 0;
    std::unique_ptr<PaymentCorrection> m_correction; // correction mode
};

} // namespace qor
