/*
 * Filters the application's key events to tell scanner bursts from hand typing in guarded windows.
 * Printable presses arriving at a guarded window are held, and a single-shot timer is started. A
 * gap wider than burstMs, a non-printable key, a short Enter or the timer replays the held presses
 * to their receivers. An Enter after at least minimumLength held keys becomes a code for onScan
 * and is swallowed. start and stop install and remove the filter, and stop replays first.
 */
#include "order/ui/ScanGuard.h"

#include "order/BarcodeKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qor {

ScanGuard::ScanGuard(std::function<bool(QWidget*)> guarded, QObject* parent)
    : QObject(parent), m_guarded(std::move(guarded)) {
    m_timer.setSingleShot(true);
    // Ten ms beyond the burst gap, so the timer fires only once no further scanner key can belong
    // to the burst.
    m_timer.setInterval(burstMs + 10);
    connect(&m_timer, &QTimer::timeout, this, [this] { flush(); });
}

void ScanGuard::start() {
    qApp->installEventFilter(this);
}

void ScanGuard::stop() {
    flush();
    qApp->removeEventFilter(this);
}

void ScanGuard::flush() {
    m_timer.stop();
    // The list is emptied before replaying; m_replaying lets the replayed presses through the
    // filter instead of being held again.
    const auto held = std::exchange(m_held, {});
    m_replaying = true;
    for (const auto& h : held)
        if (h->receiver) {
            // Only presses are replayed; their releases were swallowed while keys were held.
            QKeyEvent again(h->press->type(), h->press->key(), h->press->modifiers(), h->press->text(),
                            h->press->isAutoRepeat(), ushort(h->press->count()));
            QApplication::sendEvent(h->receiver, &again);
        }
    m_replaying = false;
}

bool ScanGuard::eventFilter(QObject* watched, QEvent* event) {
    if (m_replaying || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for unguarded windows pass untouched.
    if (!widget || !widget->isWidgetType() || !m_guarded(widget->window()))
        return QObject::eventFilter(watched, event);
    // Text boxes take what is typed, a scan included.
    auto* line = qobject_cast<QLineEdit*>(widget);
    if ((line && !line->isReadOnly()) || qobject_cast<QPlainTextEdit*>(widget) ||
        qobject_cast<QTextEdit*>(widget))
        return QObject::eventFilter(watched, event);
    // Key events reach the focus widget (or the window when nothing in it has the
    // focus), then travel up to the window: each is read once, where it arrives.
    QWidget* focus = QApplication::focusWidget();
    const bool arrives =
        widget == focus || (widget == widget->window() && (!focus || focus->window() != widget));
    if (!arrives) return QObject::eventFilter(watched, event);
    // Releases are swallowed while presses are held.
    if (event->type() == QEvent::KeyRelease) return !m_held.isEmpty();

    auto* key = static_cast<QKeyEvent*>(event);
    const quint64 at = key->timestamp();
    // at >= m_last keeps the unsigned subtraction from wrapping when time stamps go back. With the
    // previous key at 1000, a key at 1025 is close and one at 1040 is not.
    const bool close = !m_held.isEmpty() && at >= m_last && at - m_last <= quint64(burstMs);
    if (!m_held.isEmpty() && !close) flush(); // typed by hand: the keys go on to the window
    m_last = at;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter) {
        // An Enter after fewer than 4 held characters, such as "12" then Enter, is typing: the
        // held keys are replayed and the Enter passes.
        if (m_held.size() < minimumLength) {
            flush();
            return QObject::eventFilter(watched, event);
        }
        QString code;
        for (const auto& h : std::as_const(m_held))
            code += BarcodeKeys::translate(h->press->text());
        m_held.clear();
        m_timer.stop();
        if (onScan) onScan(code);
        return true;
    }
    const QString text = key->text();
    // Arrows, function keys and control characters end a burst.
    if (text.isEmpty() || !text.at(0).isPrint()) {
        flush();
        return QObject::eventFilter(watched, event);
    }
    auto held = std::make_shared<Held>();
    held->receiver = watched;
    held->press = std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->text(),
                                              key->isAutoRepeat(), ushort(key->count()));
    m_held.append(held);
    m_timer.start();
    return true;
}

} // namespace qor
