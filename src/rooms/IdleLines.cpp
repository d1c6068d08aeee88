/*
 * Keeps the text the customer display shows when idle: it filters typed text to what the display
 * can show, reads the two lines from the first T_CONFIG row, and writes them to every T_CONFIG
 * row.
 */
#include "rooms/IdleLines.h"

#include "core/Database.h"

namespace qor {

const QString& IdleLines::allowedCharacters() {
    static const QString chars =
        QStringLiteral("/*-+ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.");
    return chars;
}

QString IdleLines::clean(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (allowedCharacters().contains(c) && out.size() < maxLength) out += c;
    return out;
}

IdleLines IdleLines::read(Database& db) {
    const Rows r = db.select(QStringLiteral("select CO_DISPLAYLCD1, CO_DISPLAYLCD2 from T_CONFIG order by %1")
                                 .arg(db.dialect().configOrder()));
    if (r.isEmpty()) return {};
    return {r.first().value(0).toString(), r.first().value(1).toString()};
}

void IdleLines::save(Database& db, const IdleLines& lines) {
    db.write([&] {
        db.exec(QStringLiteral("update T_CONFIG set CO_DISPLAYLCD1 = ?, CO_DISPLAYLCD2 = ?"),
                {lines.line1, lines.line2});
    });
}

} // namespace qor
