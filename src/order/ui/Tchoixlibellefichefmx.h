#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace qor {

struct TillContext;
class Skin;

// The touch list of the split-bill labels (the lines of "libelleFiche.txt"), shown when
// a split bill is printed at recording or from the history and the file holds several.
// The first label is selected; the OK picture confirms the selected one.
class Tchoixlibellefichefmx : public QDialog {
    Q_OBJECT
  public:
    Tchoixlibellefichefmx(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);

    // Shows the labels and gives the one confirmed; the first when the list is closed
    // any other way. One label or none is answered without showing the list.
    QString choose(const QStringList& labels);

    QListWidget* ListBox1 = nullptr;
    QPushButton* Image1 = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    const TillContext& m_ctx;
    QString m_chosen;
};

} // namespace qor
