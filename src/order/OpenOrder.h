#pragma once
#include <QString>

namespace qor {

struct TillContext;

// The order being entered: which order, on which table, for whom. Handed to the
// line operations and the table merge as a value.
struct OpenOrder {
    QString nosaisie;
    int nosalle = 0;
    int notable = 0;
    QString nomsalle; // "\r" + room name, as the lines store it
    QString nomtable;
    int couvert = 0;
    int idcli = 1;
    int idutilisateur = 0;

    static OpenOrder of(const TillContext& ctx);
};

class Database;

// Before the first line of a new order is written: the table's order when another
// workstation opened it meanwhile, else the order's own number, moved on to the next
// second while it is already taken by another table or a recorded ticket. Runs inside
// the write transaction; returns the number to write.
QString claimOrderNumber(Database& db, const OpenOrder& order);

} // namespace qor
