/*
 * Reads and changes an order's T_PAYMENT rows while it is being paid. Rows entered here get
 * PA_FLAG '0', a PA_CTRL digest of the amount text and a clock stamp. Deletion touches only flag-0
 * rows, so rows written by a correction with flag 1 stay. Loyalty credit is stored as method 0,
 * kept out of the method list and limited to one row per order. Amounts are compared after
 * roundMoney.
 */
#include "checkout/Payments.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Digest.h"
#include "core/Money.h"

#include <cmath>

namespace qor {

namespace {

double parseAmount(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) throw UserError(QStringLiteral("Montant incorrect : « %1 ».").arg(text));
    return v;
}

const QString insertPayment = QStringLiteral(
    "insert into T_PAYMENT (PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE, PA_FLAG, PA_CTRL, PA_TIMECTRL) "
    "values (?, ?, ?, '0', ?, ?)");

} // namespace

// PL_ID 0 is loyalty credit and is left out. Methods with the same PL_ORDER fall back to PL_ID
// order.
QList<Payments::Method> Payments::methods(Database& db) {
    QList<Method> list;
    for (const QSqlRecord& r : db.select(QStringLiteral(
             "select PL_ID, PL_NAME from T_PAYMENT_LIST where PL_ID <> 0 order by PL_ORDER, PL_ID")))
        list.append({r.value(0).toInt(), r.value(1).toString()});
    return list;
}

// Recorded rows are included. With no rows the sum is null, which converts to 0.
double Payments::paid() const {
    return m_db.scalar(QStringLiteral("select sum(PA_VALUE) from T_PAYMENT where PA_NOSAISIE = ?"), {m_order})
        .toDouble();
}

bool Payments::any() const {
    return m_db.scalar(QStringLiteral("select count(*) from T_PAYMENT where PA_NOSAISIE = ?"), {m_order})
               .toInt() > 0;
}

// The inner join drops a row whose method has no T_PAYMENT_LIST entry.
QList<Payments::Entry> Payments::open() const {
    QList<Entry> list;
    for (const QSqlRecord& r :
         m_db.select(QStringLiteral("select PA_AUTOINC, PL_NAME, PA_VALUE from T_PAYMENT, T_PAYMENT_LIST "
                                    "where PA_NOSAISIE = ? and PA_PAYMENT_LIST_ID = PL_ID and PA_FLAG = '0' "
                                    "order by PA_AUTOINC"),
                     {m_order}))
        list.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toDouble()});
    return list;
}

bool Payments::matches(double total, double paid) {
    return roundMoney(total) == roundMoney(paid);
}

// The digest and the stamp are computed once, so the count rows are identical. They are inserted
// in one write, all or none, and a count below 1 still inserts one row.
void Payments::add(int method, const QString& amountText, int count) {
    const double value = parseAmount(amountText);
    if (value == 0) return;
    // The digest is computed from amountText as passed, while the value is parsed from its trimmed
    // form.
    const QString ctrl = calculctrl(amountText), stamp = Clock::stamp();
    m_db.write([&] {
        for (int i = 0; i < std::max(1, count); ++i)
            m_db.exec(insertPayment, {m_order, method, value, ctrl, stamp});
    });
}

bool Payments::hasLoyalty() const {
    return m_db.scalar(QStringLiteral("select count(*) from T_PAYMENT where PA_PAYMENT_LIST_ID = 0 and "
                                      "PA_NOSAISIE = ?"),
                       {m_order})
               .toInt() > 0;
}

double Payments::loyaltyUsed() const {
    return m_db
        .scalar(QStringLiteral("select sum(PA_VALUE) from T_PAYMENT where PA_PAYMENT_LIST_ID = 0 and "
                               "PA_NOSAISIE = ?"),
                {m_order})
        .toDouble();
}

// The checks run in this order: a second loyalty row is refused before the text is parsed, zero
// does nothing, a negative amount is refused, and the rounded amount must not exceed the rounded
// balance. Example: with a balance of 5.00, 5.01 is refused.
void Payments::addLoyalty(const QString& amountText, double balance) {
    if (hasLoyalty()) throw UserError(secondLoyaltyText());
    const double value = parseAmount(amountText);
    if (value == 0) return;
    if (value < 0) throw UserError(QStringLiteral("Le montant pris sur la fidélité doit être positif."));
    if (roundMoney(value) > roundMoney(balance)) throw UserError(loyaltyTooHighText());
    m_db.exec(insertPayment, {m_order, 0, value, calculctrl(amountText), Clock::stamp()});
}

// Matching on the order as well means an id belonging to another order deletes nothing.
void Payments::remove(qint64 id) {
    m_db.exec(
        QStringLiteral("delete from T_PAYMENT where PA_AUTOINC = ? and PA_NOSAISIE = ? and PA_FLAG = '0'"),
        {id, m_order});
}

void Payments::removeAll() {
    m_db.exec(QStringLiteral("delete from T_PAYMENT where PA_NOSAISIE = ? and PA_FLAG = '0'"), {m_order});
}

} // namespace qor
