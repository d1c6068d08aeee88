/*
 * Corrects the payments of a ticket that is already recorded. The constructor reads the ticket's
 * total, its number and its payments, and keeps their row ids as a snapshot. add and removeAdded
 * change only the in-memory list of added entries, and paid sums recorded and added values. commit
 * then works inside one database write: it rereads the ticket, checks its day, locks its
 * HISTORIQUE row, compares the current payment ids with the snapshot, checks the total and inserts
 * the added rows with PA_FLAG 1. After a successful write it reloads the snapshot and empties the
 * added list.
 */
#include "checkout/PaymentCorrection.h"

#include "closing/ClosedDays.h"
#include "closing/SalesChain.h"
#include "core/Database.h"
#include "core/Digest.h"
#include "core/Money.h"

namespace qor {

PaymentCorrection::PaymentCorrection(Database& db, const QString& order) : m_db(db), m_order(order) {
    const Rows h = m_db.select(
        QStringLiteral("select HI_TOTALTTC, HI_NOTICKET from HISTORIQUE where HI_NOSAISIE = ?"), {order});
    // No HISTORIQUE row means the order was never recorded, so the object is never built.
    if (h.isEmpty())
        throw UserError(QStringLiteral("La commande %1 n'a pas de ticket enregistré : il n'y a pas de "
                                       "règlement à corriger.")
                            .arg(order));
    m_total = h.first().value(0).toDouble();
    m_number = h.first().value(1).toInt();
    // The left join keeps a payment whose method has left T_PAYMENT_LIST; its name then comes back
    // empty.
    for (const QSqlRecord& r :
         m_db.select(QStringLiteral("select PA_AUTOINC, PL_NAME, PA_VALUE from T_PAYMENT left join "
                                    "T_PAYMENT_LIST on PA_PAYMENT_LIST_ID = PL_ID where PA_NOSAISIE = ? "
                                    "order by PA_AUTOINC"),
                     {order})) {
        m_recorded.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toDouble()});
        // commit compares these ids with the rows present at commit time to spot a correction
        // written elsewhere in between.
        m_ids.append(r.value(0).toLongLong());
    }
}

// Ordered by PA_AUTOINC, like the snapshot, so the two lists compare equal only when they hold the
// same rows.
QList<qint64> PaymentCorrection::currentIds() {
    QList<qint64> ids;
    for (const QSqlRecord& r : m_db.select(
             QStringLiteral("select PA_AUTOINC from T_PAYMENT where PA_NOSAISIE = ? order by PA_AUTOINC"),
             {m_order}))
        ids.append(r.value(0).toLongLong());
    return ids;
}

// A negative added amount lowers the sum. Example: total 20 paid 20 in cash; adding -20 cash and
// +20 card leaves 20, which still matches.
double PaymentCorrection::paid() const {
    double sum = 0;
    for (const Payments::Entry& e : m_recorded)
        sum += e.value;
    for (const Entry& e : m_added)
        sum += e.value;
    return sum;
}

// The value is read from the trimmed text, and that trimmed text is kept for the digest. A zero
// amount returns before the method is looked up. A method absent from Payments::methods is
// refused; that list leaves out method 0, so loyalty cannot be added here.
void PaymentCorrection::add(int method, const QString& amountText, int count) {
    bool ok = false;
    const QString text = amountText.trimmed();
    const double value = text.toDouble(&ok);
    if (!ok) throw UserError(QStringLiteral("Montant incorrect : « %1 ».").arg(amountText));
    if (value == 0) return;
    QString name;
    for (const Payments::Method& m : Payments::methods(m_db))
        if (m.id == method) name = m.name;
    if (name.isEmpty())
        throw UserError(
            QStringLiteral("Le mode de paiement %1 n'existe plus : choisissez-en un autre.").arg(method));
    // A count below 1 still adds one entry.
    for (int i = 0; i < std::max(1, count); ++i)
        m_added.append({method, name, text, value});
}

void PaymentCorrection::removeAdded(int index) {
    // An out-of-range index is ignored.
    if (index >= 0 && index < m_added.size()) m_added.removeAt(index);
}

RecordedTicket PaymentCorrection::commit(const QDateTime& now, bool* written) {
    bool done = false;
    RecordedTicket t;
    t.order = m_order;
    // One stamp is taken for the whole commit, so every inserted row gets the same PA_TIMECTRL.
    const QString stamp = now.toString(QStringLiteral("yyMMddHHmmss"));
    m_db.write([&] {
        // The ticket is read again inside the transaction, because it may have been removed or
        // changed since the constructor ran.
        const Rows h = m_db.select(QStringLiteral("select DATEHISTO, HEURE, HI_NOTICKET, HI_TIMECTRL, "
                                                  "HI_TOTALTTC from HISTORIQUE where HI_NOSAISIE = ?"),
                                   {m_order});
        if (h.isEmpty())
            throw UserError(QStringLiteral("Le ticket de la commande %1 n'existe plus : rien n'a été "
                                           "enregistré.")
                                .arg(m_order));
        t.date = h.first().value(0).toDate();
        t.hour = h.first().value(1).toString();
        t.number = h.first().value(2).toInt();
        t.stamp = h.first().value(3).toString();
        // The ticket's own date, not today's, is what is checked against closed days.
        ClosedDays::ensureOpen(m_db, t.date, QStringLiteral("corriger les règlements de ce ticket"));
        // Holds the ticket until commit: a correction of the same ticket on another
        // till waits here, then finds the payments changed.
        m_db.exec(QStringLiteral("update HISTORIQUE set HI_TIMECTRL = HI_TIMECTRL where HI_NOSAISIE = ?"),
                  {m_order});
        if (currentIds() != m_ids) throw UserError(changedElsewhereText());
        // The total is taken fresh, so matches() is judged against the ticket as it stands now.
        m_total = h.first().value(4).toDouble();
        // This check comes before the empty check, so even a commit with nothing added is refused
        // when the payments fall short of the total.
        if (!matches()) throw UserError(Payments::incompleteText());
        // With nothing added the write ends early, done stays false and nothing is inserted.
        if (m_added.isEmpty()) return;
        for (const Entry& e : m_added) {
            // PA_FLAG '1' marks these rows as recorded, so Payments::remove and removeAll never
            // delete them.
            m_db.exec(QStringLiteral("insert into T_PAYMENT (PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE, "
                                     "PA_FLAG, PA_CTRL, PA_TIMECTRL) values (?, ?, ?, '1', ?, ?)"),
                      {m_order, e.method, e.value, calculctrl(e.amountText), stamp});
            // The hook runs after each row; a throw from it abandons the whole write, in line with
            // the all-or-none rule.
            step(Step::Payment);
        }
        // Every row of the correction is written and the transaction is still open:
        // whatever must be recorded with the correction itself is written here, so
        // that it stands or falls with it: the chain's link of the corrected payments.
        SalesChain::recordCorrection(m_db, m_order, now);
        step(Step::Written);
        done = true;
    });
    // When the write throws, this line is never reached and *written keeps whatever the caller put
    // there.
    if (written) *written = done;
    // The snapshot is reloaded to include the rows just inserted; otherwise a second commit would
    // always find the ids changed and refuse.
    if (done) {
        m_ids = currentIds();
        m_recorded.clear();
        for (const QSqlRecord& r :
             m_db.select(QStringLiteral(
                             "select PA_AUTOINC, PL_NAME, PA_VALUE from T_PAYMENT left join T_PAYMENT_LIST "
                             "on PA_PAYMENT_LIST_ID = PL_ID where PA_NOSAISIE = ? order by PA_AUTOINC"),
                         {m_order}))
            m_recorded.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toDouble()});
        m_added.clear();
    }
    // t carries the ticket's own HISTORIQUE date, hour, number and HI_TIMECTRL, not the
    // correction's stamp.
    return t;
}

} // namespace qor
