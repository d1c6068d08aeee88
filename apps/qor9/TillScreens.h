#pragma once
#include "core/ui/Screens.h"

#include <QDate>

#include <memory>

namespace qor {

struct TillContext;
class Tmainform;
class Tsaisiefmx;
class Tpaiementform;
class Thistoriqueform;
class Tstatsform;
class Tchoixlibellefichefmx;
class KeypadDialogs;
class TouchPrompt;
class Tclaviertextefmx;
class TFusionfmx;
class Tfichetechfmx;
class Tfichetechform;
class Tclotureform;
class Tlistecashform;
class TouchTextEntry;
class Tclientform;
class Tinfoclientfmx;
class TZoomClientsForm;
class Tlisteclientfmx;
class Tfamilleform;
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
    // The customer screens: the management list over the room screen, the touch list
    // and the card over order entry, and the record over either.
    TZoomClientsForm& customerList();
    Tlisteclientfmx& customerChoice();
    Tclientform& customerRecord();
    // The ticket history, over the room screen.
    Thistoriqueform& history();
    KeypadDialogs& keypads() { return *m_keypads; }
    // The catalogue, built on first use over the room screen.
    Tfamilleform& catalogue();
    const Screens& screens() const { return m_screens; }
    // Tests replace an entry to see that a screen opens it.
    Screens& screens() { return m_screens; }
    // Built on first use, over the room screen: the day's closing and its cash movements.
    Tclotureform& closing();
    Tlistecashform& cashMovements();

  private:
    TillContext& m_ctx;
    Screens m_screens;
    std::unique_ptr<Tmainform> m_main;
    // Declared after the room screen: gone before the windows they live in.
    std::unique_ptr<KeypadDialogs> m_keypads;
    std::unique_ptr<TouchPrompt> m_prompt;
    TouchTextEntry* m_textEntry = nullptr;
    Tsaisiefmx* m_orderEntry = nullptr;
    Tpaiementform* m_payment = nullptr;
    Tclotureform* m_closing = nullptr;
    Tlistecashform* m_cash = nullptr;
    Tclientform* m_record = nullptr;
    Tinfoclientfmx* m_card = nullptr;
    TZoomClientsForm* m_customerList = nullptr;
    Tlisteclientfmx* m_customerChoice = nullptr;
    Thistoriqueform* m_history = nullptr;
    Tfamilleform* m_catalogue = nullptr;
    Taboutfmx* m_about = nullptr;
    Taidefmx* m_help = nullptr;
    Tstatsform* m_statistics = nullptr;
    Tclaviertextefmx* m_text = nullptr;
    TFusionfmx* m_merge = nullptr;
    Tfichetechfmx* m_notesTouch = nullptr;
    Tfichetechform* m_notes = nullptr;
    Tchoixlibellefichefmx* m_labels = nullptr;
};

} // namespace qor
