#pragma once
#include "order/SplitBillLabels.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qor {

class Database;
struct TillContext;

// Split bills of a recorded ticket: sheets that each carry a share of the total, by
// equal parts or by amounts chosen one after the other, with the VAT scaled to the
// share. Each sheet names what it counts ("couverts", "repas"...: the lines of
// "libelleFiche.txt") and the ticket's own customer.
namespace SplitBill {

// Chooses one of several names (the touch list); an empty answer keeps the first.
using LabelChooser = SplitBillLabels::Chooser;

// What one sheet carries.
struct Sheet {
    double amount = 0;   // the share of the total
    double vatScale = 1; // VAT amounts are multiplied by it
    int count = 1;       // how many of the name the sheet counts
    QString name;
};

struct Options {
    bool clientok = false;        // the customer's line when not the walk-in customer
    int idCliPassage = 1;         // the walk-in customer
    bool impNoTicketOk = false;   // the ticket number
    bool divisionFicheOk = false; // the amount may be divided (by parts)
    bool duplicate = false;       // "Ce document est un duplicata."
    QString dataFolder;           // "ligne-numero-fiche.txt", "libelleFiche.txt"
    static Options from(const TillContext& ctx, bool duplicate);
};

// The text of one sheet of the ticket of order.
QStringList compose(Database& db, const Options& options, const QString& order, const Sheet& sheet);

// By parts: asks the name, the count, the divisor (when dividing is allowed) and
// the number of sheets through the keypad, then prints that many identical sheets.
// By amounts: asks an amount (the rest to cover at first), its name and count, and
// prints its sheet, until a zero amount, one above the rest, or a closed keypad.
// Both return the sheets printed. Printer failures are raised as UserError.
QList<QStringList> imprimefichediv(TillContext& ctx, const QString& order, bool duplicate,
                                   const LabelChooser& choose);
QList<QStringList> imprimefichemontant(TillContext& ctx, const QString& order, bool duplicate,
                                       const LabelChooser& choose);

// The text shown when the number of parts is negative.
inline QString negativeDivisorText() {
    return QStringLiteral("Le montant ne peut être divisé que par un nombre positif.");
}

} // namespace SplitBill
} // namespace qor
