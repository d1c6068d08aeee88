#pragma once
#include <QList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace qor {

// An on-screen keyboard of large keys (AZERTY rows of letters, optionally digits and
// a space) with "<-" to remove the last character. It types into a line edit, which
// keeps its own limits (validator, maximum length).
class TouchKeyboard : public QWidget {
  public:
    enum class Keys { Letters, Text };
    TouchKeyboard(QLineEdit* target, Keys keys, QWidget* parent = nullptr);

    // Key sizes in pixels (the window scales them to its screen).
    void setKeySize(int width, int height, int fontPixels);
    QPushButton* key(const QString& text) const;

  private:
    void type(const QString& text);
    QLineEdit* m_target;
    QList<QPushButton*> m_keys;
};

} // namespace qor
