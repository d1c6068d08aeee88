#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qor {

class Updater;

// The updater's window: the warning to have a backup, one button per program
// to update, the progress label and bar. A finished update closes the window;
// a failed one shows why and leaves the window open for another try.
class UpdaterWindow : public QWidget {
    Q_OBJECT
  public:
    explicit UpdaterWindow(Updater* updater, QWidget* parent = nullptr);
    QPushButton* button(int tag) const;
    QLabel* progressLabel() const { return m_label; }
    QProgressBar* progressBar() const { return m_bar; }

  private:
    void Button1Click();
    void onDone(bool ok, const QString& message);

    Updater* m_updater;
    QList<QPushButton*> m_buttons;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
};

} // namespace qor
