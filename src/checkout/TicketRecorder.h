#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace qor {

class Database;
struct OpenOrder;
struct TillContext;

// What recording an order needs to know, taken from the payment screen and the
// till context when the operator records it.
struct TicketRequest {
    QString order;      // order number
    double total = 0;   // amount due, as the payment screen shows it
    bool draft = false; // draft ticket: number 0, no stock, no loyalty
    int idcli = 1;      // used when the order's lines carry no customer
    int couvert = 0;
    int nosalle = 0;
    int notable = 0;
    QString nomtable;
    int remiseglobale = 0;
    bool countVisit = true; // the customer's visit counter goes up
    QString heurefinjour;   // end of the business day after midnight, "HH:MM:SS"
    // Express payment: the whole total paid in this method (PL_ID), written with the
    // ticket. Refused when the order already has payments.
    std::optional<int> expressMethod;

    // The request for an open order: its number, table, customer, covers and
    // percentage, and the end-of-day hour of the settings.
    static TicketRequest from(const TillContext& ctx, const OpenOrder& order, double total,
                              bool draft = false);
};

struct RecordedTicket {
    QString order;
    int number = 0; // 0 for a draft
    QDate date;     // business date
    QString hour;   // "HH:MM:SS" (23:59:59 after midnight before the end-of-day hour)
    QString stamp;  // HI_TIMECTRL
};

// Records a paid order as a ticket, in one transaction: the express payment if any,
// every payment flagged,
// the HISTORIQUE row, one JNL row per order line with its control digest, stock
// movements, loyalty credit and visit, and the order's lines removed. Either all
// of it is written or none of it, and ticket numbers stay one sequence without
// duplicates when several workstations record at once. A draft is refused while
// the order has payments.
class TicketRecorder {
  public:
    explicit TicketRecorder(Database& db) : m_db(db) {}

    RecordedTicket record(const TicketRequest& request, const QDateTime& now);

    // Business date and hour of a ticket recorded at now.
    static std::pair<QDate, QString> businessDate(const QDateTime& now, const QString& heurefinjour);

    // Steps of the recording, named so that a test can make one fail.
    enum class Step { Payments, Header, Journal, Stock, Loyalty, Lines, Chain };
    // Called after each step inside the transaction (tests only).
    void setAfterStep(std::function<void(Step)> hook) { m_afterStep = std::move(hook); }
    // Every ticket adds its link to the chain of the sales
    // (closing/SalesChain.h); the benchmark turns it off to measure what it costs.
    void setChained(bool chained) { m_chained = chained; }

  private:
    void step(Step s) {
        if (m_afterStep) m_afterStep(s);
    }
    Database& m_db;
    std::function<void(Step)> m_afterStep;
    bool m_chained = true;
};

} // namespace qor
