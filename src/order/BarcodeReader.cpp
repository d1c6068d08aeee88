/*
 * Builds the code from key presses and consumes every key except Escape; Enter passes the trimmed
 * code on and starts a new one.
 */
#include "order/BarcodeReader.h"

#include "order/BarcodeKeys.h"

#include <QKeyEvent>

namespace qor {

bool BarcodeReader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) return false; // the dialog's own key
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const QString code = m_text.trimmed();
        m_text.clear();
        // onText is told of the now-empty text before onCode runs.
        if (onText) onText(m_text);
        if (onCode) onCode(code);
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        // Chopping an empty code leaves it empty.
        m_text.chop(1);
    } else {
        // Control characters (tab, escape) are not part of a code.
        for (const QChar c : key->text())
            if (c.isPrint()) m_text += BarcodeKeys::translate(c);
    }
    if (onText) onText(m_text);
    return true;
}

} // namespace qor
