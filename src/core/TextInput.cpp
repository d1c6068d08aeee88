/*
 * Keeps the installed TextInput. current falls back to a built-in entry whose ask always returns
 * no value, as if it were closed.
 */
#include "core/TextInput.h"

namespace qor {

namespace {
class ClosedTextInput final : public TextInput {
  public:
    std::optional<QString> ask(const TextRequest&) override { return std::nullopt; }
};
ClosedTextInput closed;
TextInput* installed = nullptr;
} // namespace

TextInput& TextInput::current() {
    return installed ? *installed : closed;
}
void TextInput::install(TextInput* t) {
    installed = t;
}

} // namespace qor
