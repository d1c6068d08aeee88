#pragma once
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace qortest {

// Runs action once on the modal window of type T as soon as it is up: a screen shown
// with exec() holds the test until it closes, so what the operator does in it is
// set up before the touch that opens it.
template <class T> void whenModal(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// A finger on a control: it must be there, shown and enabled.
void touch(QWidget* control);
// A finger on the button of the window with this object name.
void touch(QWidget* window, const QString& name);
// The article button of order entry that shows this designation; nullptr when none.
QPushButton* articleButton(QWidget* entry, const QString& designation);
// A finger on that article button, which must be there.
void touchArticle(QWidget* entry, const QString& designation);
// What a barcode scanner sends: one key press and release per character, then Enter.
void scan(QObject* target, const QString& typed);

} // namespace qortest
