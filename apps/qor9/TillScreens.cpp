#include "TillScreens.h"

#include "checkout/ui/PayOperation.h"
#include "checkout/ui/Tpaiementform.h"
#include "core/Keypad.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/KeypadDialogs.h"
#include "core/ui/TouchPrompt.h"
#include "order/ui/Tsaisiefmx.h"
#include "reports/ui/Tstatsform.h"
#include "rooms/ui/Taboutfmx.h"
#include "rooms/ui/Taidefmx.h"
#include "rooms/ui/Tmainform.h"

namespace qor {

TillScreens::TillScreens(TillContext& ctx) : m_ctx(ctx) {
    m_screens.orderEntry = [this](OpenOrder& order) { return orderEntry().run(order); };
    m_screens.pay = [this](const PayRequest& request) { return payOrder(m_ctx, payment(), request); };
    // The back-office screens of the menu bar (catalogue, statistics, history,
    // customers, information, help) are wired here as they are built; until then
    // their buttons say that they are not available.
    m_screens.information = [this] {
        if (!m_about) m_about = new Taboutfmx(m_ctx, &m_main->skin(), m_main.get());
        m_about->FormShow();
    };
    m_screens.help = [this] {
        if (!m_help) m_help = new Taidefmx(m_ctx, &m_main->skin(), m_main.get());
        m_help->exec();
    };
    m_screens.statistics = [this] {
        if (!m_statistics) m_statistics = new Tstatsform(m_ctx, &m_main->skin(), m_main.get());
        m_statistics->exec();
    };

    m_main = std::make_unique<Tmainform>(ctx, m_screens);
    m_main->loadSkin(ctx.cmd.compare(u"/nopic", Qt::CaseInsensitive) == 0);
    m_keypads = std::make_unique<KeypadDialogs>(ctx, &m_main->skin(), m_main.get());
    Keypad::install(m_keypads.get());
    // Once the screens exist, questions and messages use the touch dialogs.
    m_prompt = std::make_unique<TouchPrompt>(m_main->ouinonfmx(), m_main->showmessagefmx());
    Prompt::install(m_prompt.get());
}

TillScreens::~TillScreens() {
    Prompt::install(nullptr);
    Keypad::install(nullptr);
}

Tsaisiefmx& TillScreens::orderEntry() {
    if (!m_orderEntry) m_orderEntry = new Tsaisiefmx(m_ctx, m_screens, m_main.get());
    return *m_orderEntry;
}

Tpaiementform& TillScreens::payment() {
    // Over order entry, which stays the modal window underneath it.
    if (!m_payment) m_payment = new Tpaiementform(m_ctx, &m_main->skin(), &orderEntry());
    return *m_payment;
}

} // namespace qor
