#pragma once
#include "catalogue/Articles.h"
#include "catalogue/Families.h"
#include "catalogue/ui/BackOfficeLook.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qor {

struct TillContext;
class Teditarticleform;
class Teditfamilleform;

// The catalogue screen " Gestion des familles et des articles": the families in their
// order on the left, the articles of the chosen family (or of a search) on the right,
// with their price and stock; creating, editing, moving and deleting both.
class Tfamilleform : public QDialog {
    Q_OBJECT
  public:
    Tfamilleform(TillContext& ctx, QWidget* parent = nullptr);
    ~Tfamilleform() override;

    // Runs the screen modally until it is closed.
    void run();
    // A line of text typed by the operator (title, prompt); nothing when cancelled.
    std::function<std::optional<QString>(const QString& title, const QString& prompt)> askText;
    // How the screen and its editors are shown; tests act on them while they are up.
    void setShowModal(const BackOfficeLook::ShowModal& show);

    Teditarticleform& articleEditor();
    Teditfamilleform& familyEditor();

    // The screen's own state, as its controls show it.
    void FormShow();
    void viewfamily(int select = 0);
    void viewarticle(int select = 0);
    int selectedFamily() const;
    int selectedArticle() const;
    QString rechercheart() const { return m_search; }

    QTableWidget* gridfamille = nullptr;
    QTableWidget* sgarticle = nullptr;
    QCheckBox* cbstock = nullptr;

  private:
    void addFamily();
    void editFamily();
    void deleteFamily();
    void moveFamily(bool up);
    void addArticle();
    void duplicateArticle();
    void editArticle(int id);
    void deleteArticle();
    void moveArticle(bool up);
    void search();
    void searchBarcode();
    void refreshButtons();

    TillContext& m_ctx;
    Families m_families;
    Articles m_articles;
    BackOfficeLook::ShowModal m_showModal = BackOfficeLook::defaultShowModal();
    QList<Family> m_familyRows;
    QList<ArticleRow> m_articleRows;
    QString m_search;
    int m_shownFamily = 0;
    QLabel* m_shown = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    Teditarticleform* m_articleEditor = nullptr;
    Teditfamilleform* m_familyEditor = nullptr;
};

} // namespace qor
