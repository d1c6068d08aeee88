#pragma once
#include "customers/TechNotes.h"
#include "customers/ui/TechNoteEditor.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace qor {

struct TillContext;

// The back-office technical notes of a customer, opened from the customer record: a
// grid of the notes (date and title), the title and text of the selected note, and
// add, copy, validate, print, delete and close. Copy is offered once the customer has
// a note; add and copy are offered again once the new note is validated.
class Tfichetechform : public QDialog {
    Q_OBJECT
  public:
    Tfichetechform(TillContext& ctx, QWidget* parent = nullptr);

    void run(int idcli);
    void FormShow(int idcli);
    void btnajouterClick();
    void btncopierClick();
    void btnvaliderClick();
    void btnimprimerClick();
    void btnsupprimerClick();
    const std::optional<TechNote>& current() const { return m_editor.current(); }

    QTableWidget* grille = nullptr;
    QLineEdit* edittitre = nullptr;
    QPlainTextEdit* memodescriptif = nullptr;
    QPushButton* btnajouter = nullptr;
    QPushButton* btncopier = nullptr;
    QPushButton* btnvalider = nullptr;
    QPushButton* btnimprimer = nullptr;
    QPushButton* btnsupprimer = nullptr;
    QPushButton* btnfermer = nullptr;

    static constexpr int designWidth = 880;
    static constexpr int designHeight = 600;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void reload(qint64 show = 0);
    void display(int row);
    QPushButton* button(const QString& name, const QString& text, const QString& accessible);

    TillContext& m_ctx;
    TechNoteEditor m_editor;
    bool m_adding = false; // a new note waits for its title and text
};

} // namespace qor
