/*
 * Event filter that lets a band drag its window: a left press records the touch point relative to
 * the window's frame, and each move with the left button held places the window so that point
 * stays under the finger.
 */
#include "core/ui/TitleDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace qor {

TitleDrag::TitleDrag(QWidget* band, QWidget* window) : QObject(band), m_window(window) {}

void TitleDrag::install(QWidget* band, QWidget* window) {
    band->installEventFilter(new TitleDrag(band, window));
}

bool TitleDrag::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) return false;
        // E.g. frame at (100,50), press at (130,60): offset (30,10); a move to (200,80) puts the
        // window at (170,70).
        m_from = m->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!(m->buttons() & Qt::LeftButton)) return false;
        m_window->move(m->globalPosition().toPoint() - m_from);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qor
