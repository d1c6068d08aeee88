#pragma once
#include "catalogue/ArticleGroups.h"
#include "catalogue/ui/BackOfficeLook.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace qor {

struct TillContext;

// The group editor " Article composé": the live articles of a family on the left,
// the components of the group on the right with their quantity, label and price;
// add, remove, move, and whether order entry asks the composition. Every change is
// written at once.
class Tdetailgroupeform : public QDialog {
    Q_OBJECT
  public:
    Tdetailgroupeform(TillContext& ctx, QWidget* parent = nullptr);

    BackOfficeLook::ShowModal showModal = BackOfficeLook::defaultShowModal();
    // Edits the components of the article `group`; gives back the state of
    // "Demander en saisie" (started at ask).
    bool edit(int group, const QString& groupName, bool ask);

    QComboBox* cbfamille = nullptr;
    QTableWidget* sgarticles = nullptr;
    QTableWidget* sgcomposants = nullptr;
    QCheckBox* cbdemander = nullptr;

  private:
    void showFamily();
    void reload(qint64 select = 0);
    qint64 selectedKey() const;
    void add();
    void remove();
    void move(bool up);
    void keypadOn(int column);

    TillContext& m_ctx;
    ArticleGroups m_groups;
    int m_group = 0;
    QList<GroupComponent> m_components;
    QLabel* m_title = nullptr;
    bool m_loading = false;
};

} // namespace qor
