#pragma once
#include "catalogue/Families.h"
#include "catalogue/ui/BackOfficeLook.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {

struct TillContext;

// The family editor " Fiche famille": designation, parent, category, discount for
// everybody or customers only, button colour. Saves on "Valider" only; a refused
// entry keeps the window open with the reason.
class Teditfamilleform : public QDialog {
    Q_OBJECT
  public:
    Teditfamilleform(TillContext& ctx, QWidget* parent = nullptr);

    BackOfficeLook::ShowModal showModal = BackOfficeLook::defaultShowModal();
    // Edits a family; true when it was saved.
    bool edit(int id);

    QLineEdit* editdesignation = nullptr;
    QComboBox* cbparent = nullptr;
    QLineEdit* editcategorie = nullptr;
    QLineEdit* editremise = nullptr;
    QCheckBox* cbclients = nullptr;
    QLineEdit* editcouleur = nullptr;

  private:
    void valider();
    TillContext& m_ctx;
    Families m_families;
    Family m_family;
    QLabel* m_title = nullptr;
};

} // namespace qor
