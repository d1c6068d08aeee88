#pragma once
#include <QString>

namespace qor {

struct TillContext;

// The PIN prompts: a keypad titled " Utilisateur" with the sign hidden, then the
// check of the PIN with the right needed. A keypad closed without validation
// identifies nobody; a refused PIN shows nothing.
namespace PinPrompt {

// On the touch keypad: the menu bar (4 characters, masked) and the user of an order
// line (1 character, shown: the first digit validates). Quick amounts are off.
bool askTouch(TillContext& ctx, const QString& right, int maxLength = 4, bool masked = true);
// On the back-office keypad: opening a table (10 characters, masked).
bool askBackOffice(TillContext& ctx, const QString& right);

} // namespace PinPrompt
} // namespace qor
