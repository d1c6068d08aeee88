#include "core/Keypad.h"

namespace qor {

namespace {
class ClosedKeypad final : public Keypad {
  public:
    std::optional<KeypadValue> ask(const KeypadRequest&) override { return std::nullopt; }
};
ClosedKeypad closed;
Keypad* installed = nullptr;
} // namespace

Keypad& Keypad::current() {
    return installed ? *installed : closed;
}
void Keypad::install(Keypad* k) {
    installed = k;
}

} // namespace qor
