#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qor {

struct TillContext;
struct OpenOrder;

// The provisional bill of an open order ("*** DOCUMENT  PROVISOIRE ***"): its text is
// composed from the order's printable lines and written to the till's own copy of
// "impression_ticket.txt" for the preview; once the operator confirms, it is printed
// on the ticket printer and the table's lines are marked as billed (SA_LOCK 1).
class ProvisionalBill {
  public:
    ProvisionalBill(TillContext& ctx, const OpenOrder& order) : m_ctx(ctx), m_order(order) {}

    // The ticket text; totalText is the amount due as the total label shows it.
    QStringList text(const QString& totalText, const QDateTime& now) const;
    // Writes the text and returns the file the preview shows and print() prints.
    QString write(const QString& totalText, const QDateTime& now) const;
    // Prints the file on the ticket printer (a setting of no printer prints nothing),
    // then marks the table's lines not yet billed and logs the print. A printer that
    // fails raises UserError and marks nothing.
    void print(const QString& file) const;

  private:
    TillContext& m_ctx;
    const OpenOrder& m_order;
};

} // namespace qor
