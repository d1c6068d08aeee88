#pragma once
#include <QString>
#include <optional>

namespace qor {

// How a number is asked: which keypad, its title and length, the sign tile, the
// preset entry, masked digits and the quick amounts of the touch keypad.
struct KeypadRequest {
    enum class Pad { Touch, BackOffice };
    Pad pad = Pad::Touch;
    QString title;
    int lgmax = 7;
    QString preset;           // the entry shown when the keypad opens
    bool signVisible = false; // the sign tile is shown (it starts at "+")
    bool signEnabled = true;  // ... and can be changed
    bool negative = false;    // the sign starts at "-"
    bool quickAmounts = true; // touch keypad: the 10 15 20 25 tiles
    bool masked = false;      // one "*" per digit (PINs, passwords)
};

// What the operator validated: the value, and the text typed with a leading "-"
// when the sign was "-".
struct KeypadValue {
    double nb = 0;
    QString nbtxt;
};

// The one seam through which screens and logic ask the operator for a number. The
// program installs the keypad dialogs; tests install answers given in advance.
class Keypad {
  public:
    virtual ~Keypad() = default;
    // The validated entry; no value when the keypad was closed without validating.
    virtual std::optional<KeypadValue> ask(const KeypadRequest& request) = 0;

    static Keypad& current();
    // Installs k (not owned); nullptr restores the default, which is closed at once.
    static void install(Keypad* k);
};

} // namespace qor
