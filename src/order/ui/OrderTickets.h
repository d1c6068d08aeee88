#pragma once
#include <QString>

class QPushButton;
class QWidget;

namespace qor {

struct TillContext;
struct OpenOrder;
class Tapercuticketfmx;

// What order entry prints of the open order: the production send of its "Prod"
// button and the provisional bill of its "Addition" button, with the preview.
class OrderTickets {
  public:
    OrderTickets(TillContext& ctx, QWidget* window) : m_ctx(ctx), m_window(window) {}

    // Sends the order's waiting lines to production. The button stays disabled while
    // the send prints, so a second touch waits and then finds nothing new. A printer
    // that failed is told in French, naming it; its lines stay waiting.
    void imageprodClick(QPushButton* button, const OpenOrder& order);
    // The provisional bill: written, shown in the preview, printed when confirmed.
    // True when it was printed (the order's lines are then marked billed).
    bool btnimprimeClick(const OpenOrder& order, const QString& totalText);

    Tapercuticketfmx& preview();

  private:
    TillContext& m_ctx;
    QWidget* m_window;
    Tapercuticketfmx* m_preview = nullptr;
};

} // namespace qor
