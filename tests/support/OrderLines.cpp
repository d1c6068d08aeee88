/*
 * Test helpers that write order lines straight into SAISIES and record a paid sale. writeOrderAt
 * inserts one row per Line, writeOrder places them in room 1, table 3, and sellCoffees writes two
 * coffees with their payment before recording a ticket at a given time.
 */
#include "OrderLines.h"

#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"

namespace qortest {

void writeOrder(qor::Database& db, const QString& order, const QList<Line>& lines, int idcli) {
    writeOrderAt(db, order, 1, 3, lines, idcli);
}

void writeOrderAt(qor::Database& db, const QString& order, int nosalle, int notable, const QList<Line>& lines,
                  int idcli) {
    // Visible lines get row numbers 1, 2, … in list order; hidden lines get row 0 and do not use
    // up a number.
    int row = 0;
    for (const Line& l : lines) {
        // For example, qty 3 × price 1.9 gives 5.7.
        const double total = l.qty * l.price;
        // The discounted total is total × (100 + rg) / 100, so a 10 with rg -10 stores 9. Hidden
        // lines store 0, get SA_HIDE '1' and get a print flag of "0".
        db.exec(QStringLiteral(
                    "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, SA_ROOMNAME, "
                    "SA_TABLENAME, FAMARTICLE_SAISIE, SA_ARTICLE_ID, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, "
                    "PRIXARTICLETTC_SAISIE, SA_PURCHASEPRICE, TOTALLIGNETTC_SAISIE, RG, SA_TOTALLIGNETTCRG, "
                    "CODETVAARTICLE_SAISIE, SA_TAXRATE, SA_LOYALTY, COUVERTS, ID_CLI_SAISIE, SA_USER_ID, "
                    "SA_INFO, "
                    "SA_PRINTTICKET, SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_KITCHEN, SA_HIDE, "
                    "SA_TIMECTRL) "
                    "values (?, ?, ?, ?, '\rSalle', ?, 3, ?, ?, ?, ?, 1.5, ?, ?, ?, ?, ?, ?, 2, ?, 2, 0, "
                    "?, 0, 0, "
                    "0, 0, ?, ?)"),
                {order, l.hidden ? 0 : ++row, nosalle, notable, QString::number(notable), l.article, l.label,
                 l.qty, l.price, total, l.rg, l.hidden ? 0.0 : total * (100 + l.rg) / 100, l.vat, l.rate,
                 l.loyalty, idcli, l.hidden ? "0" : "1", l.hidden ? "1" : "0", l.stamp});
    }
}

void sellCoffees(qor::Database& db, const QString& order, const QDateTime& at, double price) {
    // The lines and the payment of twice the price, as text with two decimals (1.9 gives "3.80"),
    // are written inside one db.write call.
    db.write([&] {
        writeOrder(db, order, {{QStringLiteral("Café <noir>"), 2, price}});
        qor::Payments(db, order).add(1, QString::number(2 * price, 'f', 2));
    });
    qor::TicketRequest r;
    r.order = order;
    r.total = 2 * price;
    r.couvert = 2;
    // The ticket is recorded for two covers with an end-of-day hour of 04:00:00.
    r.heurefinjour = QStringLiteral("04:00:00");
    qor::TicketRecorder(db).record(r, at);
}

} // namespace qortest
