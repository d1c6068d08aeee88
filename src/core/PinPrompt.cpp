/*
 * Reads a PIN from a keypad and checks it against a right through Users::userctrl. The two entry
 * points choose the pad, the maximum length and the masking, and ask applies the settings they
 * share.
 */
#include "core/PinPrompt.h"

#include "core/Keypad.h"
#include "core/Users.h"

namespace qor::PinPrompt {

namespace {

bool ask(TillContext& ctx, const QString& right, KeypadRequest r) {
    r.title = QStringLiteral(" Utilisateur");
    r.signVisible = false;
    r.quickAmounts = false;
    const std::optional<KeypadValue> pin = Keypad::current().ask(r);
    // A keypad closed without a value returns false before any PIN check.
    return pin && Users::userctrl(ctx, pin->nbtxt, right);
}

} // namespace

bool askTouch(TillContext& ctx, const QString& right, int maxLength, bool masked) {
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::Touch;
    r.lgmax = maxLength;
    r.masked = masked;
    return ask(ctx, right, r);
}

bool askBackOffice(TillContext& ctx, const QString& right) {
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::BackOffice;
    r.lgmax = 10;
    r.masked = true;
    return ask(ctx, right, r);
}

} // namespace qor::PinPrompt
