#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace qor {

class Database;

// The global figures of a period (first to last day inclusive), read from numbered
// tickets only, every amount rounded to the cent: what the statistics show and what
// the monthly closing's report holds.
struct PeriodFigures {
    struct Rate {
        double rate = 0;
        double ttc = 0;
        double ht = 0; // rounded once per rate
    };
    struct Payment {
        QString name;
        int count = 0;
        double amount = 0;
    };
    struct Family {
        QString name;
        double amount = 0;
        double rate = 0;
    };
    struct Offered {
        QString label;
        double quantity = 0;
        double value = 0;
    };

    QDate first, last;
    int tickets = 0;
    double ttc = 0, ht = 0;
    QList<Rate> rates;
    QList<Payment> payments;
    QList<Family> families;
    // The "¤" counter-lines of offered articles, and old zero-total lines whose label
    // holds "*"; quantities and values as positive numbers, the most offered first.
    QList<Offered> offered;
    int covers = 0;
    double averageCoverTtc() const;
    double averageCoverHt() const;
    double averageTicketTtc() const;
    double averageTicketHt() const;

    static PeriodFigures read(Database& db, const QDate& first, const QDate& last);
};

} // namespace qor
