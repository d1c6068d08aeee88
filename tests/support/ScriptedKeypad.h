#pragma once
#include "core/Keypad.h"
#include "core/KeypadEntry.h"

#include <QList>
#include <functional>
#include <optional>

namespace qortest {

// Answers keypads in advance, as an operator would type: each answer is typed on a
// keypad set up as the request says (preset entry, length limit, sign), then
// validated; no value closes the keypad without validating. On the touch keypad the
// keys follow the preset entry; on the back-office keypad the first key replaces it.
// A "-" is a touch of the sign. Records every request.
class ScriptedKeypad final : public qor::Keypad {
  public:
    ScriptedKeypad() { qor::Keypad::install(this); }
    ~ScriptedKeypad() override { qor::Keypad::install(nullptr); }
    ScriptedKeypad(const ScriptedKeypad&) = delete;
    ScriptedKeypad& operator=(const ScriptedKeypad&) = delete;

    // Taken in order; a keypad asked once they are used up is closed.
    QList<std::optional<QString>> typed;
    QList<qor::KeypadRequest> asked;
    // Runs while the keypad is open, before it is answered: what the operator's wait
    // lets happen (the till's state at that moment, another workstation's writes).
    std::function<void(const qor::KeypadRequest&)> whileOpen;

    std::optional<qor::KeypadValue> ask(const qor::KeypadRequest& r) override {
        asked << r;
        if (whileOpen) whileOpen(r);
        if (typed.isEmpty()) return std::nullopt;
        const std::optional<QString> keys = typed.takeFirst();
        if (!keys) return std::nullopt;
        qor::KeypadEntry entry;
        entry.lgmax = r.lgmax;
        entry.negative = r.negative;
        entry.text = r.preset;
        bool replacesPreset = r.pad == qor::KeypadRequest::Pad::BackOffice;
        for (QChar c : *keys) {
            if (c == u'-') {
                entry.toggleSign();
                continue;
            }
            if (replacesPreset) entry.clear();
            replacesPreset = false;
            entry.append(c);
        }
        const qor::KeypadEntry::Result v = entry.validate();
        return qor::KeypadValue{v.nb, v.nbtxt};
    }
};

} // namespace qortest
