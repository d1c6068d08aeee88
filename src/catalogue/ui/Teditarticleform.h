#pragma once
#include "catalogue/Articles.h"
#include "catalogue/VatRates.h"
#include "catalogue/ui/BackOfficeLook.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace qor {

struct TillContext;
class Tdetailgroupeform;

// The article editor " Fiche article": designations, family, VAT rate and prices
// (the price without VAT follows the price including VAT), purchase price and
// coefficient, stock correction with its reason, barcodes and shelf labels, printing
// routes, loyalty, colour and the composition of a composed article. "Valider" checks
// and saves everything in one transaction; closing saves nothing (a new article then
// stays out of sale).
class Teditarticleform : public QDialog {
    Q_OBJECT
  public:
    Teditarticleform(TillContext& ctx, QWidget* parent = nullptr);
    ~Teditarticleform() override;

    BackOfficeLook::ShowModal showModal = BackOfficeLook::defaultShowModal();
    // Shows the label page once written (the system's default viewer by default).
    std::function<void(const QString& page)> openLabel;
    // Edits an article, new or not; true when it was saved.
    bool edit(int id);
    Tdetailgroupeform& groupEditor();

    QLineEdit* editdesignation = nullptr;
    QLineEdit* editlongue = nullptr;
    QComboBox* cbfamille = nullptr;
    QComboBox* cbtva = nullptr;
    QLineEdit* editprixttc = nullptr;
    QLineEdit* editprixht = nullptr;
    QLineEdit* editprixachat = nullptr;
    QCheckBox* cbcoef = nullptr;
    QLineEdit* editcoef = nullptr;
    QLineEdit* editstock = nullptr;
    QLineEdit* editvariation = nullptr;
    QLineEdit* editnouveaustock = nullptr;
    QComboBox* cbmotif = nullptr;
    QLineEdit* editstockmini = nullptr;
    std::array<QLineEdit*, 3> editean{};
    QLineEdit* editcompta = nullptr;
    QCheckBox* cbticket = nullptr;
    std::array<QCheckBox*, 3> cbprod{};
    QLineEdit* editfidelite = nullptr;
    QLineEdit* editcouleur = nullptr;

  private:
    void build();
    void priceTtc();
    void purchase();
    void variation();
    void label();
    void refreshHt();
    void valider();
    QLineEdit* keyField(const char* name, const QString& accessible, const char* button,
                        const QString& caption, const std::function<void()>& onTouch);

    TillContext& m_ctx;
    Articles m_articles;
    QList<VatRate> m_rates;
    ArticleRecord m_record;
    QLabel* m_title = nullptr;
    QLayout* m_left = nullptr;
    QLayout* m_right = nullptr;
    QPushButton* m_groups = nullptr;
    QPushButton* m_label = nullptr;
    QWidget* m_accountRow = nullptr;
    QWidget* m_loyaltyRow = nullptr;
    QWidget* m_eanRow = nullptr;
    Tdetailgroupeform* m_groupEditor = nullptr;
};

} // namespace qor
