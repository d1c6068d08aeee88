#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qor {

struct TillContext;
class Skin;
class BackOfficeFrame;

// The cash movement dialog: an amount typed on the touch keypad (sign "-" at first:
// cash taken out) and a label of at most 20 characters. Both keep what they held from
// one use to the next. The caller runs exec() and reads ok, the amount and the label.
class Teditcashform : public QDialog {
    Q_OBJECT
  public:
    Teditcashform(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);
    ~Teditcashform() override;

    bool ok = false; // validated with a label and an amount
    QLineEdit* editmontant = nullptr;
    QLineEdit* editlibelle = nullptr;
    QPushButton* btnclavier = nullptr;
    QPushButton* btnvalider = nullptr;

    // The keypad " Prix TTC": a validated entry replaces the amount; a keypad closed
    // without validating leaves it as it was.
    void btnclavierClick();
    // Refuses, in French, an empty label or amount and stays open; otherwise closes with ok.
    void btnvaliderClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TillContext& m_ctx;
    std::unique_ptr<BackOfficeFrame> m_frame;
};

} // namespace qor
