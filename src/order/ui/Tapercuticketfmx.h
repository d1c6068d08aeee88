#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qor {

struct TillContext;

// The preview of a ticket text before it is printed (the provisional bill): the
// text in a fixed-pitch font, a close button and a print button. retour tells which
// closed it. The skin's close.png and print.png, when they exist, replace the buttons' look.
class Tapercuticketfmx : public QDialog {
    Q_OBJECT
  public:
    Tapercuticketfmx(TillContext& ctx, QWidget* parent = nullptr);

    // Shows the ticket text of the file until one of the buttons closes the preview;
    // true when the operator chose to print. Raises UserError when the file is missing.
    bool run(const QString& file);

    bool retour = false;
    QPlainTextEdit* memo = nullptr;
    QPushButton* btnferme = nullptr;
    QPushButton* btnimprime = nullptr;

    static constexpr int designWidth = 378;
    static constexpr int designHeight = 700;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    const TillContext& m_ctx;
};

} // namespace qor
