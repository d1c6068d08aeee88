#pragma once
#include "core/TextEntry.h"

#include <QList>

namespace qortest {

// Answers text entries in advance, as an operator would type: each answer goes
// through the request's limits (unless keepsLimits is off), then is validated; no
// value closes the entry. Records every request.
class ScriptedTextEntry final : public qor::TextEntry {
  public:
    ScriptedTextEntry() { qor::TextEntry::install(this); }
    ~ScriptedTextEntry() override { qor::TextEntry::install(nullptr); }
    ScriptedTextEntry(const ScriptedTextEntry&) = delete;
    ScriptedTextEntry& operator=(const ScriptedTextEntry&) = delete;

    QList<std::optional<QString>> typed; // taken in order; closed once used up
    QList<qor::TextEntryRequest> asked;
    // Off: answers reach the caller as written, over the request's limits too, to
    // show what the caller does with a text no entry should have let through.
    bool keepsLimits = true;

    std::optional<QString> ask(const qor::TextEntryRequest& r) override {
        asked << r;
        if (typed.isEmpty()) return std::nullopt;
        const std::optional<QString> t = typed.takeFirst();
        if (!t) return std::nullopt;
        return keepsLimits ? accepted(r, *t) : *t;
    }
};

} // namespace qortest
