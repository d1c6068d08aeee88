#pragma once
#include "reports/SalesSums.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qor {

class Database;

// The figures of one business day that the Z report shows and the closing stores,
// every amount rounded to the cent. Turnover counts numbered tickets only
// (HI_NOTICKET > 0); the ticket list includes drafts.
struct DayFigures {
    using VatRow = SalesSums::Rate;
    using Payment = SalesSums::Payment;
    using Family = SalesSums::Family;
    struct Article {
        QString label;
        double quantity = 0;
        double amount = 0;
    };
    struct Ticket {
        int number = 0;
        QString hour; // "HHMM"
        QString customer;
        int discount = 0;
        double amount = 0;
    };

    QDate day;
    int ticketCount = 0; // every ticket of the day, drafts included
    QList<VatRow> vat;   // by rate, the amount without tax rounded per rate
    double ttc = 0;      // sum of the rates' amounts
    double ht = 0;
    QList<Payment> payments;
    // Cash of the drawer: balance before the day, cash takings, cash put in (positive),
    // cash taken out (negative).
    double cashBefore = 0, cashTakings = 0, cashIn = 0, cashOut = 0;
    double cashBalance() const;
    QList<Article> articles;
    QList<Article> offered; // counter-lines of offered articles ("¤"), negative
    QList<Family> families;
    int covers = 0;
    double turnover = 0; // sum of the numbered tickets' totals
    double averageCover() const;
    QList<Ticket> tickets;

    // Reads the day's figures.
    static DayFigures read(Database& db, const QDate& day);
};

} // namespace qor
