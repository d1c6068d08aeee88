#pragma once
#include "customers/TechNotes.h"
#include "customers/ui/TechNoteEditor.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace qor {

struct TillContext;

// The touch technical notes of order entry, for the customer of the open order: the
// list of the customer's notes (the last one shown first), the title and text of the
// note shown, and add, validate, print, delete, keyboard and close. With no note, the
// fields are empty and nothing can be validated or printed until one is added.
class Tfichetechfmx : public QDialog {
    Q_OBJECT
  public:
    Tfichetechfmx(TillContext& ctx, QWidget* parent = nullptr);

    void run(int idcli);
    void FormShow(int idcli);
    void btnajouterClick();
    void btnvaliderClick();
    void btnimprimerClick();
    void btnsupprimerClick();
    // The note shown, as it is stored; nothing when the customer has none.
    const std::optional<TechNote>& current() const { return m_editor.current(); }

    QListWidget* lbfiches = nullptr;
    QLineEdit* edittitre = nullptr;
    QPlainTextEdit* memodescriptif = nullptr;

    static constexpr int designWidth = 940;
    static constexpr int designHeight = 640;

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    // Reads the customer's notes again and shows the one with this number (the last
    // one when 0 or gone).
    void reload(qint64 show = 0);
    void display(int row);

    TillContext& m_ctx;
    TechNoteEditor m_editor;
    QList<QPushButton*> m_buttons;
    QLabel* m_title = nullptr;
};

} // namespace qor
