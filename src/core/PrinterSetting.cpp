/*
 * Parses a printer setting's fixed-position text each time the text is set, by the constructor or
 * by assignment. Numeric parts never throw while parsing: number stores either the value or a
 * French message, and Number::get throws that message as a UserError only when the part is read.
 */
#include "core/PrinterSetting.h"

#include "core/DbError.h"

namespace qor {

namespace {

// Characters from..to (counted from 1) of a setting, blanks trimmed.
QString chars(const QString& s, int from, int to) {
    // Both bounds count. chars("COM1 128 9600", 10, 14) takes mid(9, 5) and gives "9600"; a range
    // past the end of the text gives an empty string.
    return s.mid(from - 1, to - from + 1).trimmed();
}

} // namespace

PrinterSetting::PrinterSetting(QString key, const QString& text) : m_key(std::move(key)), m_text(text) {
    parse();
}

PrinterSetting& PrinterSetting::operator=(const QString& text) {
    m_text = text;
    parse();
    return *this;
}

int PrinterSetting::Number::get() const {
    if (!error.isEmpty()) throw UserError(error);
    return value;
}

PrinterSetting::Number PrinterSetting::number(int from, int to, const QString& meaning) const {
    const QString text = chars(m_text, from, to);
    bool ok = false;
    Number n;
    n.value = text.toInt(&ok);
    // An empty part fails toInt and so gets the message too. Negative numbers are refused as well.
    if (!ok || n.value < 0)
        n.error = QStringLiteral("Le réglage %1 (« %2 ») est incorrect : les caractères %3 à %4 "
                                 "doivent donner %5 en chiffres, et non « %6 ».\r"
                                 "Corrigez ce réglage dans la configuration de la caisse.")
                      .arg(m_key, m_text)
                      .arg(from)
                      .arg(to)
                      .arg(meaning, text);
    return n;
}

void PrinterSetting::parse() {
    const QString k = m_text.left(3);
    m_kind = k == u"COM" ? Kind::Serial : k == u"USB" ? Kind::Installed : Kind::None;
    m_serialName = chars(m_text, 1, 4);
    m_drawerName = chars(m_text, 9, 49);

    // An empty baud field means 9600 with no error. A zero parses as a valid number, so it gets
    // its own message.
    if (chars(m_text, 10, 14).isEmpty()) {
        m_baud = {9600, {}};
    } else {
        m_baud = number(10, 14, QStringLiteral("la vitesse du port série (bauds)"));
        if (m_baud.error.isEmpty() && m_baud.value == 0)
            m_baud.error = QStringLiteral("Le réglage %1 (« %2 ») donne une vitesse de port série nulle.\r"
                                          "Corrigez ce réglage dans la configuration de la caisse.")
                               .arg(m_key, m_text);
    }
    // An empty euro code means the plain letter E, as code 69 does.
    if (chars(m_text, 6, 8).isEmpty()) {
        m_euro = {69, {}};
    } else {
        m_euro = number(6, 8, QStringLiteral("le code du caractère euro"));
        // Only the low byte is kept: 300 becomes 44.
        m_euro.value &= 0xFF;
    }
    // The index is parsed for every kind of setting. Its error surfaces only if installedIndex()
    // is called.
    m_index = number(4, 5, QStringLiteral("le numéro de l'imprimante installée"));
}

QChar PrinterSetting::euroCharacter(quint8 code) {
    switch (code) {
    case 101:
        return u'e';
    case 128:
        return QChar(0x20AC);
    case 213:
        return QChar(0x00D5);
    default:
        return u'E';
    }
}

} // namespace qor
