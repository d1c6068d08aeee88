#pragma once
#include "core/Keypad.h"

#include <QPointer>

class QDialog;
class QWidget;

namespace qor {

struct TillContext;
class Skin;
class Tclaviernumfmx;
class TClavierNumForm;

// The program's number entry: the touch keypad and the back-office keypad, built
// once over the main window and reused for every entry.
class KeypadDialogs final : public Keypad {
  public:
    KeypadDialogs(TillContext& ctx, const Skin* skin, QWidget* parent);
    ~KeypadDialogs() override;

    // Sets up the keypad the request names, runs it modally and gives what it closed with.
    std::optional<KeypadValue> ask(const KeypadRequest& request) override;

    // The two steps of ask() apart, for a keypad shown without a modal loop:
    // the keypad set up as asked, then what it closed with.
    QDialog& prepare(const KeypadRequest& request);
    std::optional<KeypadValue> result(const KeypadRequest& request) const;

    Tclaviernumfmx& touch();
    TClavierNumForm& backOffice();

  private:
    QPointer<Tclaviernumfmx> m_touch;
    QPointer<TClavierNumForm> m_backOffice;
};

} // namespace qor
