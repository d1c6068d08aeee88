#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qor {

struct TillContext;
class Skin;

// The choice of the split-bill label among the lines of "libelleFiche.txt". The file's
// first line is the label until the operator picks another and confirms.
class Tchoixlibellefichefmx : public QDialog {
    Q_OBJECT
  public:
    Tchoixlibellefichefmx(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);

    // The label for the next split bill: asked only when the file holds more than one;
    // a missing or empty file gives the built-in label after a French warning.
    QString choose();

    QListWidget* ListBox1 = nullptr;
    QPushButton* Image1 = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    const TillContext& m_ctx;
};

} // namespace qor
