#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QSqlRecord;

namespace qor {

struct TillContext;
struct OpenOrder;

// What one production send did.
struct KitchenOutcome {
    QString order;        // the order whose lines were taken (tablet poll: the order sent)
    int lines = 0;        // lines taken by this send and now marked sent
    QStringList printed;  // destinations that received a ticket ("PROD1", "VEST1")
    QStringList failures; // one French message per printer that failed
    QStringList refusals; // tablet poll: why the order was not sent, in French
    int cloakroomNumber = -1;

    bool failed() const { return !failures.isEmpty() || !refusals.isEmpty(); }
    // The failures and what became of their lines, for the operator.
    QString message() const;
};

// Production and cloakroom tickets. Lines waiting for production (SA_KITCHEN 1 when
// entered at a till, 2 when entered on a tablet) are taken by one claim that marks
// exactly those lines sent (3), each only when it is still waiting, so that two sends
// at once (a double touch, two tills, two tills polling) never print a line twice.
// The tickets are then printed, one per production printer; a printer that fails gives
// back to waiting only the lines it did not print. A line keeps the printers of its
// article (SA_PRINTPROD1..3); SA_PRODSENT records those that printed it, so the next
// send prints it on the failed printer alone and a cancellation reaches every printer
// that printed the dish.
class KitchenSend {
  public:
    explicit KitchenSend(TillContext& ctx) : m_ctx(ctx) {}

    // The till's send of an order: its visible waiting lines as production tickets,
    // or as one cloakroom ticket in cloakroom mode; and, outside cloakroom mode, an
    // "ANNULÉ" ticket, once, for each line the kitchen received and that was deleted
    // since (marked 4 once printed). Raises UserError (nothing taken)
    // when the cloakroom counter cannot be used.
    KitchenOutcome sendOrder(const OpenOrder& order);
    // One poll for tablet orders: every waiting tablet order, lowest number first, its
    // visible lines as production tickets; one outcome per order this poll took. An
    // order whose room and table are not on the plan is not printed (no till could
    // bill it): its lines are set aside (5) and the outcome tells it, once.
    QList<KitchenOutcome> pollTablets();

    // The production ticket of one printer.
    static QStringList productionTicket(const QStringList& items, const QString& room, const QString& table,
                                        int covers, const QDateTime& now);
    // The cloakroom ticket: company name, TICKET, the number and the time, then items.
    static QStringList cloakroomTicket(const QStringList& items, const QString& company, int number,
                                       const QDateTime& now);
    // The number line of a cloakroom ticket (it starts with U+00A0: printed large).
    static QString cloakroomNumberLine(int number);

    // Runs before each destination prints ("PROD1".."PROD3", "VEST1"): tests stop a
    // send there, as a till killed in the middle of printing would.
    void setBeforePrint(std::function<void(const QString&)> hook) { m_beforePrint = std::move(hook); }

  private:
    // Printers as bits: 1, 2, 4 for production printers 1, 2, 3.
    struct Waiting {
        qint64 key = 0;
        int state = 1;
        QString item;
        int printers = 0; // the line's printers
        int holding = 0;  // those that printed it and not its cancellation
        int to = 0;       // those this send prints it on
    };
    static Waiting readLine(const QSqlRecord& r);
    // Moves each line still in its state to `to` (3 sent, 4 cancelled); the lines this
    // send took.
    QList<Waiting> claim(const QList<Waiting>& lines, int to);
    void production(KitchenOutcome& out, const QList<Waiting>& lines, const QString& room,
                    const QString& table, int covers, int claimed);
    void cloakroom(KitchenOutcome& out, const QList<Waiting>& lines);
    void cancellations(KitchenOutcome& out, const OpenOrder& order);
    void giveBack(const QList<Waiting>& lines, int failed, int claimed);
    QString ticketFile(const QStringList& lines, const QString& fixedName);

    TillContext& m_ctx;
    std::function<void(const QString&)> m_beforePrint;
};

} // namespace qor
