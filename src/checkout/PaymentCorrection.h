#pragma once
#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace qor {

class Database;

// The correction of the payments of a recorded ticket. The ticket's payments stay
// as they are while the operator works: what is entered (a negative amount takes a
// payment back, a positive one adds a method) is held here, and commit writes it in
// one transaction. A till that stops before or during commit leaves the ticket
// exactly as it was; nothing is ever deleted, so every recorded payment keeps its
// row and its digest.
class PaymentCorrection {
  public:
    struct Entry {
        int method = 0;
        QString name;       // PL_NAME
        QString amountText; // as typed: the text its digest is computed from
        double value = 0;
    };

    // Reads the ticket of the order: its total and its payments as they stand now.
    // Refused in French for an order that has no ticket.
    PaymentCorrection(Database& db, const QString& order);

    const QString& order() const { return m_order; }
    double total() const { return m_total; }
    int number() const { return m_number; }
    // The payments recorded with the ticket, in entry order.
    const QList<Payments::Entry>& recorded() const { return m_recorded; }
    // What this correction adds.
    const QList<Entry>& added() const { return m_added; }
    // Every payment once the correction is written.
    double paid() const;
    bool matches() const { return Payments::matches(m_total, paid()); }

    // Adds count payments of amountText in the method; a zero amount does nothing,
    // a text that is no amount is refused in French.
    void add(int method, const QString& amountText, int count = 1);
    // Takes back one entry of this correction (index in added()).
    void removeAdded(int index);

    // Writes the added payments with PA_FLAG 1, PA_CTRL the digest of the amount as
    // typed and PA_TIMECTRL now, all or none. Refused in French, writing nothing, when
    // the payments do not match the ticket's total, when the day is closed, and when
    // the ticket's payments changed since this correction read them (a correction of
    // the same ticket finished on another till). Returns the ticket; false in written
    // when there was nothing to write.
    RecordedTicket commit(const QDateTime& now, bool* written = nullptr);

    static QString changedElsewhereText() {
        return QStringLiteral("Les règlements de ce ticket ont été changés sur un autre poste pendant votre "
                              "correction.\rRien n'a été enregistré : reprenez la correction depuis "
                              "l'historique.");
    }

    // Steps of commit, named so that a test can make one fail or stop there.
    enum class Step { Payment, Written };
    void setAfterStep(std::function<void(Step)> hook) { m_afterStep = std::move(hook); }

  private:
    QList<qint64> currentIds();
    void step(Step s) {
        if (m_afterStep) m_afterStep(s);
    }

    Database& m_db;
    QString m_order;
    double m_total = 0;
    int m_number = 0;
    QList<Payments::Entry> m_recorded;
    QList<qint64> m_ids; // the ticket's payments when the correction started
    QList<Entry> m_added;
    std::function<void(Step)> m_afterStep;
};

} // namespace qor
