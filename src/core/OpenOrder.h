#pragma once
#include <QString>

namespace qor {

// The order the operator works on: the table it belongs to, its number, covers,
// customer and global percentage. The room screen starts it when a table is opened,
// order entry fills it from the order's lines, and it is handed on explicitly to
// the payment and the recording of the ticket.
struct OpenOrder {
    int nosalle = 1;
    QString nomsalle; // as the room button shows it: "\r" + room name
    int notable = 0;  // 0 in shop mode
    QString nomtable;
    QString nosaisie; // "YYMMDDHHMMSS"; empty until order entry opens the order
    int couvert = 0;
    int idcli = 1;
    QString nomclidetail;
    qint16 remiseglobale = 0; // percentage of the order's lines (negative = discount)
    int idutilisateur = 0;    // the user entering the lines (line operations stamp it)
};

} // namespace qor
