#pragma once
#include <QString>

namespace qor {

// Scanners that type as a French AZERTY keyboard without shift send the symbols
// of its digit row in place of digits: "&é\"'(-è_çà" stand for "1234567890".
// Every other character passes unchanged, so a scanner set as QWERTY works too.
namespace BarcodeKeys {

QChar translate(QChar typed);
QString translate(const QString& typed);

} // namespace BarcodeKeys
} // namespace qor
