#pragma once
#include "core/TextEntry.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qor {

struct TillContext;
class TouchKeyboard;

// The program's text box: a title, a prompt, the entry and an on-screen keyboard,
// "Valider" and "Annuler". Built once over the main window and reused.
class TouchTextEntry final : public QDialog, public TextEntry {
    Q_OBJECT
  public:
    TouchTextEntry(TillContext& ctx, QWidget* parent);
    std::optional<QString> ask(const TextEntryRequest& request) override;

    QLineEdit* edit = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TillContext& m_ctx;
    QLabel* m_title = nullptr;
    QLabel* m_label = nullptr;
    TouchKeyboard* m_keyboard = nullptr;
};

} // namespace qor
