#pragma once
#include "core/Keypad.h"
#include "core/ui/Screens.h"
#include "order/EntryCatalog.h"
#include "order/OrderStore.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <optional>

namespace qor {

class EntryCodes;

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
    void fermefenetre();
    void ouvrefenetre();
    // Re-reads the lines into the grid and shows the totals.
    void litsaisie();
    // Articles found by a search, on white buttons in the article area.
    void showFoundArticles(const QList<EntryArticle>& articles);
    // The sign and quantity shown, for the next line; they go back to "+" and "1".
    std::pair<QString, QString> takeQuantity();
    // The customer, card, search and barcode buttons, and the scanner.
    EntryCodes& codes() { return *m_codes; }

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

    QLabel* BarreTitre = nullptr;
    QTableWidget* sg1 = nullptr;
    QLabel* LabelRg = nullptr;
    QLabel* LabelMrg = nullptr;
    QLabel* LabelTotal = nullptr;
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
    EntryCodes* m_codes = nullptr;
};

} // namespace qor
