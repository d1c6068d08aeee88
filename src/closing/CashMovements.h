#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qor {

class Database;

// Cash put into the drawer (positive) or taken out of it (negative) outside of sales,
// one T_CASH row each, dated by the tickets' business-day rule.
struct CashMovement {
    qint64 id = 0;
    double value = 0;
    QDate date;
    QString label;
};

class CashMovements {
  public:
    explicit CashMovements(Database& db) : m_db(db) {}

    static constexpr int maxLabel = 20;

    // The movements of a business day, in the order they were recorded.
    QList<CashMovement> list(const QDate& day);

    // Records a movement at now and returns it. amountText is the amount as the
    // keypad left it ("-20.00"); empty when the keypad was never validated. An empty
    // or invalid amount, an empty label or one longer than maxLabel, and a business
    // day already closed are refused with a French UserError, and nothing is written.
    CashMovement add(const QString& amountText, const QString& label, const QDateTime& now,
                     const QString& heurefinjour);
    // The amount add() would record, or the French UserError it would raise for the
    // amount and the label (the dialog checks them before it closes).
    static double check(const QString& amountText, const QString& label);

    // Cash the drawer should hold: every cash payment of a numbered ticket and every
    // movement up to the day (inclusive) or before it. Carried on from the balance the
    // last daily closing stored (nothing before a closed day changes any more), so it
    // does not grow with the history.
    static double theoreticalCash(Database& db, const QDate& day, bool inclusive);
    // The same, every payment and movement summed again (checks, databases without closings).
    static double fullCash(Database& db, const QDate& day, bool inclusive);
    // Cash payments of the day's numbered tickets.
    static double cashTakings(Database& db, const QDate& day);

  private:
    Database& m_db;
};

} // namespace qor
