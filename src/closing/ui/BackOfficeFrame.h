#pragma once
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qor {

struct TillContext;
class Skin;

// The frame the closing windows share: a borderless modal dialog whose title band
// (dragging it moves the window) carries its caption, a calculator and a close button in the skin's border
// and title colours, and a style sheet sized for fingers on the screen the window is on.
class BackOfficeFrame {
  public:
    // Builds the title band at the top of window's layout, which it returns.
    BackOfficeFrame(QDialog* window, const TillContext& ctx, const Skin* skin, const QString& caption,
                    const QString& closeName);

    QVBoxLayout* body() const { return m_body; }
    QLabel* caption() const { return m_caption; }
    QPushButton* closeButton() const { return m_close; }

    // A touch button with its name for tests and screen readers.
    QPushButton* button(const QString& text, const QString& name, const QString& accessible) const;
    // Sizes the window to design (in design units) on its screen, with its style, and
    // centres it. Call when it is shown.
    void fit(qreal designWidth, qreal designHeight) const;

  private:
    QDialog* m_window;
    const TillContext& m_ctx;
    QVBoxLayout* m_body = nullptr;
    QLabel* m_caption = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace qor
