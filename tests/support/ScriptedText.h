#pragma once
#include "core/TextInput.h"

#include <QList>
#include <optional>

namespace qortest {

// Answers text entries in advance: each answer is the text validated (the text shown
// first is replaced), no value closes the entry without validating. Records every
// request.
class ScriptedText final : public qor::TextInput {
  public:
    ScriptedText() { qor::TextInput::install(this); }
    ~ScriptedText() override { qor::TextInput::install(nullptr); }
    ScriptedText(const ScriptedText&) = delete;
    ScriptedText& operator=(const ScriptedText&) = delete;

    // Taken in order; an entry asked once they are used up is closed.
    QList<std::optional<QString>> typed;
    QList<qor::TextRequest> asked;

    std::optional<QString> ask(const qor::TextRequest& r) override {
        asked << r;
        if (typed.isEmpty()) return std::nullopt;
        return typed.takeFirst();
    }
};

} // namespace qortest
