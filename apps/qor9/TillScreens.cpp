/*
 * Builds the till's screens on first use and wires them together through the Screens table of
 * callbacks. The constructor fills each entry with a lambda that creates its screen once and
 * reuses it afterwards. It then creates the room screen with that table and installs the keypads,
 * text input, touch prompt and touch text entry as the process-wide services; the destructor
 * uninstalls them. Each accessor creates its form on the first call, over the room screen or over
 * order entry, and returns the same object afterwards. So forms are built in the order they are
 * first used, and building one may build another it sits on.
 */
#include "TillScreens.h"

#include "catalogue/ui/Tfamilleform.h"
#include "checkout/ui/PayOperation.h"
#include "checkout/ui/TicketDocuments.h"
#include "checkout/ui/Tpaiementform.h"
#include "closing/ui/Tclotureform.h"
#include "closing/ui/Thistoriqueform.h"
#include "closing/ui/Tlistecashform.h"
#include "core/Keypad.h"
#include "core/Prompt.h"
#include "core/TextInput.h"
#include "core/TillContext.h"
#include "core/ui/KeypadDialogs.h"
#include "core/ui/Tclaviertextefmx.h"
#include "core/ui/TouchPrompt.h"
#include "core/ui/TouchTextEntry.h"
#include "customers/ui/TZoomClientsForm.h"
#include "customers/ui/Tclientform.h"
#include "customers/ui/Tfichetechfmx.h"
#include "customers/ui/Tfichetechform.h"
#include "customers/ui/Tinfoclientfmx.h"
#include "customers/ui/Tlisteclientfmx.h"
#include "order/ui/Tchoixlibellefichefmx.h"
#include "order/ui/Tsaisiefmx.h"
#include "reports/ui/PieChart.h"
#include "reports/ui/Tstatsform.h"
#include "rooms/ui/TFusionfmx.h"
#include "rooms/ui/Taboutfmx.h"
#include "rooms/ui/Taidefmx.h"
#include "rooms/ui/Tmainform.h"

namespace qor {

// These lambdas read m_main only when called, and it is created further down, so no entry may be
// called before the room screen exists.
TillScreens::TillScreens(TillContext& ctx) : m_ctx(ctx) {
    m_screens.orderEntry = [this](OpenOrder& order) { return orderEntry().run(order); };
    // payment() builds order entry too on its first call, since the payment form opens over it.
    m_screens.pay = [this](const PayRequest& request) { return payOrder(m_ctx, payment(), request); };
    // Built once on first use, over the screen that opens them.
    m_screens.tableMerge = [this](const OpenOrder& order) {
        // The merge screen opens over order entry, so its first use also builds order entry if
        // that has not happened yet.
        if (!m_merge) m_merge = new TFusionfmx(m_ctx, &orderEntry());
        m_merge->run(order);
    };
    m_screens.technicalNotesTouch = [this](int idcli) {
        if (!m_notesTouch) m_notesTouch = new Tfichetechfmx(m_ctx, &orderEntry());
        m_notesTouch->run(idcli);
    };
    m_screens.technicalNotes = [this](int idcli) {
        // Unlike the touch version just above, this notes form opens over the room screen.
        if (!m_notes) m_notes = new Tfichetechform(m_ctx, m_main.get());
        m_notes->run(idcli);
    };
    // The back-office screens of the menu bar.
    m_screens.customers = [this] { customerList().exec(); };
    m_screens.chooseCustomer = [this](int current) { return customerChoice().choose(current); };
    m_screens.history = [this] { history().exec(); };
    // Reuses the one payment form: it is put into correction mode for this order, shown modally,
    // and its modifok flag is read once exec returns.
    m_screens.correctPayments = [this](const QString& order) {
        Tpaiementform& p = payment();
        p.prepareCorrection(order);
        p.exec();
        return p.modifok;
    };
    m_screens.printTicket = [this](const QString& order, bool duplicate) {
        // m_screens.splitBillLabel is read when a ticket is printed, not here, so it is set later
        // in the constructor and can still be replaced.
        printTicketWithChoice(m_ctx, order, duplicate, &history(), m_screens.splitBillLabel);
    };
    m_screens.catalogue = [this] { catalogue().run(); };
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
    // The history's Z and cash buttons (the history asked the PIN of its menu entry):
    // both open on the day the history shows.
    m_screens.closing = [this](const QDate& day) { closing().run(day); };
    m_screens.cashMovements = [this](const QDate& day) { cashMovements().run(day); };

    // The room screen is given the table while splitBillLabel is still unset; that entry is
    // assigned below, after the prompt is installed.
    m_main = std::make_unique<Tmainform>(ctx, m_screens);
    // A command line of exactly /nopic, in any case, passes true.
    m_main->loadSkin(ctx.cmd.compare(u"/nopic", Qt::CaseInsensitive) == 0);
    m_keypads = std::make_unique<KeypadDialogs>(ctx, &m_main->skin(), m_main.get());
    // From here Keypad calls go to these dialogs, which use the room screen's skin.
    Keypad::install(m_keypads.get());
    m_text = new Tclaviertextefmx(ctx, m_main.get());
    TextInput::install(m_text);
    // Once the screens exist, questions and messages use the touch dialogs.
    m_prompt = std::make_unique<TouchPrompt>(m_main->ouinonfmx(), m_main->showmessagefmx());
    Prompt::install(m_prompt.get());
    m_screens.splitBillLabel = [this](const QStringList& labels) {
        if (!m_labels) m_labels = new Tchoixlibellefichefmx(m_ctx, &m_main->skin(), m_main.get());
        return m_labels->choose(labels);
    };
    m_textEntry = new TouchTextEntry(ctx, m_main.get());
    TextEntry::install(m_textEntry);
}

// Each global service is cleared before the members are destroyed, so none of them is left
// pointing at a dialog of this object.
TillScreens::~TillScreens() {
    TextEntry::install(nullptr);
    Prompt::install(nullptr);
    Keypad::install(nullptr);
    TextInput::install(nullptr);
}

Tsaisiefmx& TillScreens::orderEntry() {
    // Order entry receives the table itself, so it can open payment, the merge and the notes
    // through it.
    if (!m_orderEntry) m_orderEntry = new Tsaisiefmx(m_ctx, m_screens, m_main.get());
    return *m_orderEntry;
}

Tclotureform& TillScreens::closing() {
    if (!m_closing) {
        m_closing = new Tclotureform(m_ctx, &m_main->skin(), m_main.get());
        // The chart drawer is attached once, when the closing form is created.
        m_closing->charts = PieChart::drawer(m_ctx);
    }
    return *m_closing;
}

Tlistecashform& TillScreens::cashMovements() {
    if (!m_cash) m_cash = new Tlistecashform(m_ctx, &m_main->skin(), m_main.get());
    return *m_cash;
}

Thistoriqueform& TillScreens::history() {
    if (!m_history) m_history = new Thistoriqueform(m_ctx, m_screens, &m_main->skin(), m_main.get());
    return *m_history;
}

Tpaiementform& TillScreens::payment() {
    // Over order entry, which stays the modal window underneath it.
    if (!m_payment) {
        // The parent is order entry, so its first call builds order entry first.
        m_payment = new Tpaiementform(m_ctx, &m_main->skin(), &orderEntry());
        // Forwards to the table entry at call time rather than copying it, so a later replacement
        // of splitBillLabel reaches the payment form too.
        m_payment->splitBillLabel = [this](const QStringList& labels) {
            return m_screens.splitBillLabel(labels);
        };
    }
    return *m_payment;
}

Tclientform& TillScreens::customerRecord() {
    if (!m_record) {
        m_record = new Tclientform(m_ctx, m_main.get());
        // The notes entry is assigned once, when the record is created; replacing it in the table
        // later does not reach a record that already exists.
        m_record->openTechnicalNotes = m_screens.technicalNotes;
    }
    return *m_record;
}

TZoomClientsForm& TillScreens::customerList() {
    // Builds the customer record first if needed, since the list opens it.
    if (!m_customerList) m_customerList = new TZoomClientsForm(m_ctx, customerRecord(), m_main.get());
    return *m_customerList;
}

Tlisteclientfmx& TillScreens::customerChoice() {
    // The card is created before the choice list because the list is handed a reference to it;
    // both sit over order entry.
    if (!m_card) m_card = new Tinfoclientfmx(m_ctx, &orderEntry());
    if (!m_customerChoice)
        m_customerChoice = new Tlisteclientfmx(m_ctx, customerRecord(), *m_card, &orderEntry());
    return *m_customerChoice;
}

Tfamilleform& TillScreens::catalogue() {
    if (!m_catalogue) m_catalogue = new Tfamilleform(m_ctx, m_main.get());
    return *m_catalogue;
}

} // namespace qor
