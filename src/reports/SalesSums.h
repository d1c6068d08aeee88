#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace qor {

class Database;

// The sums of numbered tickets (HI_NOTICKET > 0) that the end-of-day report and the
// statistics both show, over a period of business days (first to last inclusive; a
// single day for the Z), every amount rounded to the cent.
namespace SalesSums {

struct Rate {
    double rate = 0;
    double ttc = 0;
    double ht = 0; // rounded once per rate, so that the rates add up to the totals
    double tva() const;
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

// Journal lines by VAT rate (lowest rate first) and by family and rate (largest
// amount first), from one reading of the journal.
struct Split {
    QList<Rate> rates;
    QList<Family> families;
};
Split byRateAndFamily(Database& db, const QDate& first, const QDate& last);
// The totals of the rates: sums of the rounded rows.
double totalTtc(const QList<Rate>& rates);
double totalHt(const QList<Rate>& rates);
// Payments by method, largest amount first.
QList<Payment> byPayment(Database& db, const QDate& first, const QDate& last);

} // namespace SalesSums
} // namespace qor
