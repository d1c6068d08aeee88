#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace qor {

class Database;

// One recorded ticket as the history lists it.
struct HistoryTicket {
    QString order; // HI_NOSAISIE
    int number = 0;
    QDate date;
    QString heure; // hour and minute, "HHMM", from the time stamp
    QString stamp; // HI_TIMECTRL
    int idcli = 1;
    QString nom, prenom;
    QString adr1, adr2, adr3, cp, ville;
    int nosalle = 0, notable = 0;
    QString room, table; // as they are now; a deleted table keeps the journal's name
    double total = 0;
    int rg = 0;
    int covers = 0;
};

struct HistoryLine {
    double qty = 0;
    QString label;
    double total = 0;
    int user = 0;
    double price = 0;
    bool printed = true; // JN_PRINTTICKET
    int vat = 0;
};

struct HistoryPayment {
    QString method;
    double value = 0;
};

// A business day of the history: its tickets in recording order, drafts included, with
// what the list shows (ticket() reads the rest: customer, room and table numbers, the
// customer's first name and address).
struct HistoryDay {
    QDate day;
    bool closed = false;
    QList<HistoryTicket> tickets;
    double total = 0; // numbered tickets only
};

// What the history shows when a day is chosen: the day, and the lines and payments of
// its highlighted ticket. The highlighted ticket is the one asked for when the day has
// it, else the day's last; current is -1 on a day without ticket.
struct HistoryView {
    HistoryDay day;
    int current = -1;
    QList<HistoryLine> lines;
    QList<HistoryPayment> payments;
};

// The recorded tickets, read for the history screen and its documents.
namespace TicketHistory {

// The day's tickets and total. The cash the drawer should hold sums the whole history
// (CashMovements::theoreticalCash): the screen shows it once the list is up.
HistoryDay day(Database& db, const QDate& day);
// The day with its highlighted ticket's lines and payments, as the screen opens it.
HistoryView open(Database& db, const QDate& day, const QString& keep = {});
// One ticket by order number; UserError in French when there is none.
HistoryTicket ticket(Database& db, const QString& order);
QList<HistoryLine> lines(Database& db, const QString& order);
QList<HistoryPayment> payments(Database& db, const QString& order);

// Writes the covers of a ticket: the whole part taken modulo 256, 0 counting as 1.
// Refused in French on a closed day. Returns the number written.
int setCovers(Database& db, const QString& order, double covers);

} // namespace TicketHistory
} // namespace qor
