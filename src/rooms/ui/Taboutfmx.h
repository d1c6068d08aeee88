#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTextEdit;
class QLabel;

namespace qor {

struct TillContext;
class Skin;

// "Informations logiciel": the version, the two idle lines of the customer display
// (saved to every settings row when the screen closes), and the buttons that start
// the configuration program or the updater, which end the till.
class Taboutfmx : public QDialog {
    Q_OBJECT
  public:
    Taboutfmx(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);

    QTextEdit* Memo1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* btnconfig = nullptr;
    QPushButton* btnmaj = nullptr;
    QPushButton* btnintegrite = nullptr;
    QPushButton* btncalc = nullptr;
    QPushButton* btnclose = nullptr;

    // Reads the idle lines and shows the screen until it is closed.
    void FormShow();
    // How the till ends after starting the configuration program or the updater.
    std::function<void()> endTill;

  protected:
    void showEvent(QShowEvent* e) override;
    void reject() override; // Escape saves the lines as the close button does

  private:
    void closeAndSave();
    void startAndEnd(const QString& program, const QStringList& arguments);
    void integrity();

    TillContext& m_ctx;
    QLabel* m_logo = nullptr;
};

} // namespace qor
