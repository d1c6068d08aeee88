#pragma once
#include "customers/Customer.h"

#include <QDateTime>
#include <optional>

namespace qor {

class Database;

// Writes of the customer screens: a customer added by name, a record saved,
// a customer deleted softly. Each runs in one transaction.
class CustomerStore {
  public:
    // idCliPassage: the walk-in customer of the settings, never deleted.
    explicit CustomerStore(Database& db, int idCliPassage = 1) : m_db(db), m_passage(idCliPassage) {}

    // The live or deleted customer, or nothing.
    std::optional<Customer> read(int id);
    // The record a screen shows when no customer is chosen: the first live customer
    // in name order, the walk-in customer and row 1 aside.
    std::optional<Customer> first();
    // Credit available to pay with (0 for an unknown customer).
    double loyaltyBalance(int id);

    // A new customer with this name: the next number, deleted customers included,
    // credit and visits 0. An empty name adds nothing and returns 0.
    int add(const QString& name);

    // Saves a record opened as `opened` and edited into `edited`. Only the fields
    // the manager changed are written, so that what other workstations wrote
    // meanwhile (a ticket's credit and visit) stays. A hand correction of the credit
    // or of the visits is refused when the stored value changed since the record was
    // opened. A record without number gets the next one. Returns the number.
    int save(const Customer& opened, Customer edited);

    // Deletes the customer softly after the operator's confirmation (through the
    // prompt); false when the operator said no. Customers 1 and 2, the walk-in
    // customer and customers of an open order are refused with a French message.
    bool remove(int id, const QDateTime& now);

    static QString undeletableText() { return QStringLiteral("Vous ne pouvez pas supprimer ce client !"); }
    static QString confirmDeleteText() {
        return QStringLiteral("Etes-vous sûr de vouloir supprimer ce client ?");
    }

  private:
    Database& m_db;
    int m_passage;
};

} // namespace qor
