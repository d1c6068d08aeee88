#pragma once
#include <QList>
#include <QString>

namespace qor {

class Database;

// The payments of one order (T_PAYMENT): what the payment screen enters,
// lists and deletes before the order is recorded as a ticket.
class Payments {
  public:
    struct Method {
        int id;
        QString name;
    };
    struct Entry {
        qint64 id; // PA_AUTOINC
        QString method;
        double value;
    };

    Payments(Database& db, const QString& order) : m_db(db), m_order(order) {}

    // The payment methods offered as buttons (loyalty credit, method 0, is not one).
    static QList<Method> methods(Database& db);

    const QString& order() const { return m_order; }
    // Sum of every payment of the order, recorded ones included ("En cours").
    double paid() const;
    // True when the order has at least one payment, recorded or not.
    bool any() const;
    // The payments not yet recorded, in entry order (the payments grid).
    QList<Entry> open() const;
    // True when the payments match the total to the cent.
    static bool matches(double total, double paid);

    // Enters count rows of amountText in the method; a zero amount does nothing.
    void add(int method, const QString& amountText, int count = 1);
    // Enters the loyalty payment: refused when the order already has one
    // ("Il y a déjà une ligne de fidélité !") or when it exceeds the balance.
    void addLoyalty(const QString& amountText, double balance);
    bool hasLoyalty() const;
    // Loyalty credit used by the order (sum of its method-0 payments).
    double loyaltyUsed() const;

    // Deletes one payment, or all, of those still being entered. Payments of a
    // recorded ticket (PA_FLAG 1) are never touched: they change only through the
    // correction of the ticket.
    void remove(qint64 id);
    void removeAll();

    static QString incompleteText() { return QStringLiteral("Le reglement est incomplet"); }
    static QString secondLoyaltyText() { return QStringLiteral("Il y a déjà une ligne de fidélité !"); }
    static QString loyaltyTooHighText() {
        return QStringLiteral("Vous ne pouvez pas dépasser le montant de la fidélité !");
    }
    // A draft ticket (number 0) counts in no closing: the payments would vanish with it.
    static QString draftWithPaymentsText() {
        return QStringLiteral("La commande a déjà des règlements : supprimez d'abord les règlements "
                              "pour en faire un brouillon.");
    }
    // The express payment pays the whole amount due: it never comes on top of others.
    static QString expressWithPaymentsText() {
        return QStringLiteral("La commande a déjà des règlements : le paiement express ne peut pas s'y "
                              "ajouter.\rComplétez-les depuis l'écran de paiement.");
    }

  private:
    Database& m_db;
    QString m_order;
};

} // namespace qor
