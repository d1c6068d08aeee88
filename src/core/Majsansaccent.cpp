#include "core/Majsansaccent.h"

namespace qor {

QString majsansaccent(const QString& text) {
    // Most names are plain ASCII: upper case is all they need.
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toUpper();
    // Canonical decomposition puts every accent after its letter as a mark of its own.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c == u'œ' || c == u'Œ')
            out += QStringLiteral("OE");
        else if (c == u'æ' || c == u'Æ')
            out += QStringLiteral("AE");
        else
            out += c;
    }
    return out.toUpper();
}

} // namespace qor
