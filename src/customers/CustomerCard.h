#pragma once
#include <QString>

namespace qor {

class Database;

// The touch information card shown when a customer is chosen from order entry.
struct CustomerCard {
    QString title;                  // " Info client " + the name
    QString visitsText;             // "Nombre de passage(s) : 10"
    bool visitsHighlighted = false; // every tenth visit (0 included): red and larger
    QString totalText;              // "Total TTC : 123.40€" over the customer's numbered tickets
    QString birthdayText; // "Date anniversaire : 14 juillet 1985", nothing after the label without a date
    QString memo;

    static CustomerCard read(Database& db, int id, const QString& nomCli);
};

} // namespace qor
