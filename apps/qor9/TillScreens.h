#pragma once
#include "core/ui/Screens.h"

#include <memory>

namespace qor {

struct TillContext;
class Tmainform;
class Tsaisiefmx;
class Tpaiementform;
class Tstatsform;
class KeypadDialogs;
class TouchPrompt;
class Taboutfmx;
class Taidefmx;

// The till's screens, built once and reused, and the way they open one another:
// the room screen opens order entry, order entry the payment; the back-office
// screens of the menu bar are wired here as they are built. While it lives,
// questions and messages go through the touch dialogs and numbers through the keypads.
class TillScreens {
  public:
    explicit TillScreens(TillContext& ctx);
    ~TillScreens();

    Tmainform& main() { return *m_main; }
    // Built on first use: order entry over the room screen, the payment over order entry.
    Tsaisiefmx& orderEntry();
    Tpaiementform& payment();
    KeypadDialogs& keypads() { return *m_keypads; }
    const Screens& screens() const { return m_screens; }

  private:
    TillContext& m_ctx;
    Screens m_screens;
    std::unique_ptr<Tmainform> m_main;
    // Declared after the room screen: gone before the windows they live in.
    std::unique_ptr<KeypadDialogs> m_keypads;
    std::unique_ptr<TouchPrompt> m_prompt;
    Tsaisiefmx* m_orderEntry = nullptr;
    Tpaiementform* m_payment = nullptr;
    Taboutfmx* m_about = nullptr;
    Taidefmx* m_help = nullptr;
    Tstatsform* m_statistics = nullptr;
};

} // namespace qor
