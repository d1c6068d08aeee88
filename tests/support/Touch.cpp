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

void scan(QWidget* target, const QString& typed) {
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
    QTest::keyClick(target, Qt::Key_Return);
}

} // namespace qortest
