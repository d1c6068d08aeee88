#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace qor {

class Database;

// The "Journal" tab of a customer record: the customer's tickets, oldest first,
// and the lines of one of them with their total.
class CustomerJournal {
  public:
    struct Ticket {
        QString order; // HI_NOSAISIE
        QDate date;
        QString hour;
        QString comment;
    };
    struct Line {
        double quantity = 0;
        QString label;
        double total = 0;
    };

    static QList<Ticket> tickets(Database& db, int customer);
    static QList<Line> lines(Database& db, const QString& order);
    // Sum of the ticket's line totals, rounded to the cent.
    static double total(Database& db, const QString& order);
};

} // namespace qor
