#pragma once
#include <QDate>
#include <QString>
#include <functional>

namespace qor {

struct OpenOrder;
struct PayRequest;

// How order entry was left: with the close button or with the hourglass (the table waits).
enum class OrderEntryExit { Closed, Waiting };

// How one screen opens another. A screen never includes another subsystem's screen:
// it calls the entry it needs here, and the program fills the entries at start-up.
struct Screens {
    // Order entry on the order of a table; the order comes back as it was left.
    std::function<OrderEntryExit(OpenOrder& order)> orderEntry;
    // Pays an order: the payment screen, or the express payment. True when a ticket was recorded.
    std::function<bool(const PayRequest& request)> pay;

    // The back-office screens of the room screen's menu bar, set as they are built. An
    // empty entry is a screen not built yet: its button says so, without asking a PIN.
    std::function<void()> catalogue;
    std::function<void()> statistics;
    std::function<void()> history;
    std::function<void()> customers;
    std::function<void()> information;
    std::function<void()> help;
    // The merge dialog over order entry: pulls lines of other tables into the order,
    // which may get its number then.
    std::function<void(const OpenOrder& order)> tableMerge;
    // The technical notes of a customer: the touch screen of order entry, and the
    // back-office screen of the customer record.
    std::function<void(int idcli)> technicalNotesTouch;
    std::function<void(int idcli)> technicalNotes;

    // The touch list of the split-bill labels (the lines of libelleFiche.txt), used by
    // recording and the history when the file holds several: the label chosen.
    std::function<QString(const QStringList& labels)> splitBillLabel;

    // Order entry's customer: the touch customer list; returns the chosen customer, or
    // current when the list was closed without a choice.
    std::function<int(int current)> chooseCustomer;

    // The closing screens of the history, on the day it shows: Z report and closing,
    // cash movements.
    std::function<void(const QDate& day)> closing;
    std::function<void(const QDate& day)> cashMovements;

    // Corrects the payments of a recorded ticket on the payment screen; true when a
    // correction was written.
    std::function<bool(const QString& order)> correctPayments;
    // Prints a recorded ticket's receipt, or a split bill when the receipt chooser is
    // on and the operator picks one; duplicate marks reprints. Printer failures are thrown.
    std::function<void(const QString& order, bool duplicate)> printTicket;
};

} // namespace qor
