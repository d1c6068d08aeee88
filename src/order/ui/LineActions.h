#pragma once
#include "order/LineOperations.h"

#include <QStringList>

namespace qor {

struct TillContext;
class OrderStore;

// The line buttons of order entry (Texte, ± €, Rem. %, RG %, Offrir, Suppr.) and the
// VAT memo of the total, on the open order of the store: numbers come from the touch
// keypad, texts from the touch text entry, questions and messages from the Prompt.
// A refused operation shows its French message and changes nothing. Each returns true
// when the order changed (the screen then re-reads its lines).
class LineActions {
  public:
    LineActions(TillContext& ctx, OrderStore& store) : m_ctx(ctx), m_store(store) {}

    bool btnchangetexteClick(qint64 key);
    bool btnchangeprixClick(qint64 key);
    bool btnremiseligneClick(qint64 key);
    bool btnrgClick();
    bool btnoffrirClick(qint64 key);
    // Deleted, cancelled, or the order is to be recorded as a draft ticket.
    DeleteOutcome btnsupligneClick(qint64 key);
    // The lines of the VAT memo of the open order.
    QStringList vatMemo();

  private:
    LineOperations operations();
    // Runs an operation; a French refusal is shown and counts as "nothing changed".
    template <class F> auto guarded(F&& f, decltype(f()) refused) -> decltype(f());

    TillContext& m_ctx;
    OrderStore& m_store;
};

} // namespace qor
