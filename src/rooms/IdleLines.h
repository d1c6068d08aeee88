#pragma once
#include <QString>

namespace qor {

class Database;

// The two lines the customer display shows while no order is being entered
// (CO_DISPLAYLCD1, CO_DISPLAYLCD2 of T_CONFIG).
struct IdleLines {
    QString line1, line2;

    static constexpr int maxLength = 20;
    // What the display can show: letters without accents, digits, blank and "/*-+.".
    static const QString& allowedCharacters();
    // The text with every character the display cannot show left out, cut to maxLength.
    static QString clean(const QString& text);

    // The lines of the first settings row, whichever row this till reads its settings from.
    static IdleLines read(Database& db);
    // Writes the lines to every settings row, so that every till shows the same text.
    static void save(Database& db, const IdleLines& lines);
};

} // namespace qor
