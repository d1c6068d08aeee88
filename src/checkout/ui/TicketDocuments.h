#pragma once
#include "checkout/SplitBill.h"

#include <QString>

class QWidget;

namespace qor {

struct TillContext;

// Prints a recorded ticket as the operator asks: when the settings offer the choice
// (CHOIXTICKET), the receipt, the split bill by parts or by amounts; otherwise the
// receipt. The split bills ask their name on chooseLabel (the touch list) when there are
// several. Printer failures are thrown (UserError).
void printTicketWithChoice(TillContext& ctx, const QString& order, bool duplicate, QWidget* parent,
                           const SplitBill::LabelChooser& chooseLabel);

} // namespace qor
