/*
 * Runs order entry's line buttons through a LineOperations on the store's open order, with keypad
 * supplying numbers from the touch keypad. Each button wraps its call in guarded, which turns a
 * UserError into a shown message and the refused value. The screen therefore sees false or
 * Cancelled when nothing changed.
 */
#include "order/ui/LineActions.h"

#include "core/DbError.h"
#include "core/Keypad.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "order/OrderStore.h"

namespace qor {

namespace {

// The touch keypad set up as the operation asks; nothing when it was closed.
std::optional<double> keypad(const KeypadSetup& s) {
    // Copies each setting of the operation onto a touch keypad request; only the number of the
    // answer is kept.
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::Touch;
    r.title = s.title;
    r.lgmax = s.lgmax;
    r.signVisible = s.signVisible;
    r.signEnabled = s.signEnabled;
    r.negative = s.negative;
    r.quickAmounts = s.quickKeys;
    const std::optional<KeypadValue> v = Keypad::current().ask(r);
    if (!v) return std::nullopt;
    return v->nb;
}

} // namespace

LineOperations LineActions::operations() {
    // A new LineOperations on each call, built on the order the store holds at that moment.
    return LineOperations(*m_ctx.db, m_store.order());
}

template <class F> auto LineActions::guarded(F&& f, decltype(f()) refused) -> decltype(f()) {
    try {
        return f();
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        // Only UserError is caught; any other exception goes on to the caller.
        return refused;
    }
}

bool LineActions::btnchangetexteClick(qint64 key) {
    return guarded([&] { return operations().changeText(key); }, false);
}

bool LineActions::btnchangeprixClick(qint64 key) {
    return guarded([&] { return operations().addAmount(key, keypad); }, false);
}

bool LineActions::btnremiseligneClick(qint64 key) {
    return guarded([&] { return operations().addLineDiscount(key, keypad); }, false);
}

bool LineActions::btnrgClick() {
    // True when setGlobalPercent returns a value, false when it returns none.
    return guarded([&] { return operations().setGlobalPercent(keypad).has_value(); }, false);
}

bool LineActions::btnoffrirClick(qint64 key) {
    return guarded([&] { return operations().offer(key); }, false);
}

DeleteOutcome LineActions::btnsupligneClick(qint64 key) {
    return guarded([&] { return operations().deleteLine(key); }, DeleteOutcome::Cancelled);
}

QStringList LineActions::vatMemo() {
    return operations().vatBreakdown().memoLines();
}

} // namespace qor
