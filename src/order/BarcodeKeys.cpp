/*
 * Replaces a character found in the AZERTY table by the digit at the same position and leaves
 * others unchanged; the string overload does this per character.
 */
#include "order/BarcodeKeys.h"

namespace qor::BarcodeKeys {

QChar translate(QChar typed) {
    static const QString azerty = QStringLiteral("&é\"'(-è_çà");
    static const QString digits = QStringLiteral("1234567890");
    const qsizetype at = azerty.indexOf(typed);
    return at < 0 ? typed : digits.at(at);
}

QString translate(const QString& typed) {
    QString out = typed;
    for (QChar& c : out)
        c = translate(c);
    return out;
}

} // namespace qor::BarcodeKeys
