/*
 * Drives widgets the way a finger or a barcode scanner would, and fails the current test through
 * QtTest checks when a control is missing, hidden or disabled.
 */
#include "support/Touch.h"

#include <QKeyEvent>
#include <QtTest>

namespace qortest {

void touch(QWidget* control) {
    QVERIFY(control);
    QVERIFY2(control->isVisible() && control->isEnabled(), qPrintable(control->objectName()));
    QTest::mouseClick(control, Qt::LeftButton);
}

void touch(QWidget* window, const QString& name) {
    auto* b = window->findChild<QPushButton*>(name);
    // A failed check records the failure and returns from this helper, naming the button that was
    // looked for.
    QVERIFY2(b, qPrintable(name));
    touch(b);
}

QPushButton* articleButton(QWidget* entry, const QString& designation) {
    for (QPushButton* b : entry->findChildren<QPushButton*>())
        if (b->objectName().startsWith(u"btna") && b->property("designation").toString() == designation)
            return b;
    return nullptr;
}

void touchArticle(QWidget* entry, const QString& designation) {
    QPushButton* b = articleButton(entry, designation);
    QVERIFY2(b, qPrintable(designation));
    touch(b);
}

void scan(QObject* target, const QString& typed) {
    // Events go straight to target and are handled before sendEvent returns, with no need for
    // focus. Each character is sent as Key_unknown carrying its text.
    const auto key = [target](int code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    };
    for (const QChar c : typed)
        key(Qt::Key_unknown, QString(c));
    key(Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace qortest
