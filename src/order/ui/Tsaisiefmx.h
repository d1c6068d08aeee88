#pragma once
#include "core/Keypad.h"
#include "core/ui/Screens.h"
#include "order/EntryCatalog.h"
#include "order/OrderStore.h"
#include "order/ui/LineActions.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <optional>

namespace qor {

// The touch order-entry screen: family and article buttons fill the open order of
// a table, the ticket grid shows its lines and the total block the amount due.
// Built once and shown modally for every table; it opens the payment through screens.
class Tsaisiefmx : public QDialog {
    Q_OBJECT
  public:
    Tsaisiefmx(TillContext& ctx, const Screens& screens, QWidget* parent = nullptr);

    // Opens the order of the table and runs the screen until it is left; order
    // comes back as it was left (number, covers, customer).
    OrderEntryExit run(OpenOrder& order);

    OrderStore& store() { return m_store; }
    const QStringList& lbidfam() const { return m_lbidfam; }
    QString selidfamille() const { return m_selidfamille; }
    qint16 paiementexpress() const { return m_paiementexpress; }
    bool reglementok() const { return m_reglementok; }

    // Handlers, named after their controls. FormShow opens the order of the table.
    void FormShow(const OpenOrder& table);
    void majbarretitre();
    void affichefamille();
    void familleClic(QWidget* sender);
    void initarticle();
    void Q2Click(QWidget* sender);
    void imagefamille0Click();
    void ImageReculfamilleClick();
    void LabelqteClick();
    void btnpmClick();
    void btncouvertClick();
    void btnutilisateurClick();
    void btnexpress1Click(QWidget* sender);
    void btnexpress4Click();
    void btncloseClick(int tag);
    void btnpaiementClick();
    void btntiroirClick();
    // The line buttons, the VAT memo of the total, the merge and the technical notes.
    void btnchangetexteClick();
    void btnchangeprixClick();
    void btnremiseligneClick();
    void btnrgClick();
    void btnoffrirClick();
    void btnsupligneClick();
    void LabelTotalClick();
    void imagesplitClick();
    void imagefichetechniqueClick();
    void fermefenetre();
    void ouvrefenetre();
    // Re-reads the lines into the grid and shows the totals.
    void litsaisie();

    // Design size of the screen; every control is placed in these units and scaled.
    static constexpr int designWidth = 992;
    static constexpr int designHeight = 692;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    QPushButton* toolButton(QWidget* parent, const QString& name, const QString& accessible,
                            const QString& text, const QString& skinFile, QRectF design);
    void later(QPushButton* b);
    void affichearticle(const QList<EntryArticle>& articles);
    void scroll(QScrollArea* area, int designUnits);
    void applyScale(QWidget* root);
    void fitGrid();
    void fitArticleFont();
    void fitScreen();
    void showError(const QString& text);
    // The touch keypad, as order entry asks numbers.
    static std::optional<KeypadValue> askKeypad(KeypadRequest r);
    // Key of the line selected in the grid, 0 when none is.
    qint64 selectedKey() const;
    // Re-reads the lines when a line button changed the order.
    void lineDone(bool changed);

    TillContext& m_ctx;
    const Screens& m_screens;
    OrderStore m_store;
    EntryCatalog m_catalog;
    CurrentArticle m_current;
    QString m_selidfamille = QStringLiteral("0");
    QString m_couleur1;
    QStringList m_lbidfam;
    qint16 m_paiementexpress = 0;
    bool m_reglementok = true;
    int m_largeur = 0;
    bool m_waiting = false;
    QString m_displayError;
    int m_articleCount = 0;
    LineActions m_lineActions{m_ctx, m_store};
    bool m_draft = false; // the pay button records the order as a draft ticket

    QLabel* BarreTitre = nullptr;
    QTableWidget* sg1 = nullptr;
    QLabel* LabelRg = nullptr;
    QLabel* LabelMrg = nullptr;
    QLabel* LabelTotal = nullptr;
    QLabel* MemoTicket = nullptr;
    QWidget* RectangleExpress = nullptr;
    QWidget* Recrouge = nullptr;
    QWidget* RectangleBtn = nullptr;
    QScrollArea* vsbfamille = nullptr;
    QScrollArea* vsbarticle = nullptr;
    QWidget* familyContent = nullptr;
    QWidget* articleContent = nullptr;
    QPushButton* btnpm = nullptr;
    QPushButton* Labelqte = nullptr;
    QPushButton* btnbougefenetre = nullptr;
    QPushButton* btnimprimantetxt = nullptr;
    QList<QPushButton*> m_express;
};

} // namespace qor
