#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

namespace qor {

struct TillContext;
class Skin;

// The help screen: how to reach the reseller (about.txt of the data folder) and the
// button that starts the remote-support program.
class Taidefmx : public QDialog {
    Q_OBJECT
  public:
    Taidefmx(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);

    QTextEdit* Memo1 = nullptr;
    QPushButton* btntelemaintenance = nullptr;
    QPushButton* btnclose = nullptr;

    // The reseller's text shown when the data folder has no about.txt.
    static QString builtInText();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TillContext& m_ctx;
    QList<QLabel*> m_labels;
};

} // namespace qor
