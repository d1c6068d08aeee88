#pragma once
#include <QObject>
#include <QPoint>

class QWidget;

namespace qor {

// The title band of a borderless window: pressing on it and dragging moves the window,
// as a title bar does. The band's own buttons keep their touches.
class TitleDrag : public QObject {
    Q_OBJECT
  public:
    // Makes band drag window; the filter lives as long as the band.
    static void install(QWidget* band, QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TitleDrag(QWidget* band, QWidget* window);
    QWidget* m_window;
    QPoint m_from; // where the band was touched, from the window's top-left corner
};

} // namespace qor
