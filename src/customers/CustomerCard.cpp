/*
 * Builds the texts of a customer's information card from two queries: the CLIENTS row and the sum
 * of the customer's numbered HISTORIQUE ticket totals. A missing customer row gives 0 visits, no
 * birthday and an empty memo rather than an error.
 */
#include "customers/CustomerCard.h"

#include "core/Database.h"
#include "core/Money.h"

#include <QDate>

namespace qor {

CustomerCard CustomerCard::read(Database& db, int id, const QString& nomCli) {
    static const char* const months[] = {"janvier",   "février", "mars",     "avril",
                                         "mai",       "juin",    "juillet",  "août",
                                         "septembre", "octobre", "novembre", "décembre"};
    CustomerCard card;
    card.title = QStringLiteral(" Info client ") + nomCli;
    const Rows rows =
        db.select(QStringLiteral("select CL_MOVE, DATENAISS, CL_MEMO from CLIENTS where IDTXT = ?"), {id});
    const int visits = rows.isEmpty() ? 0 : rows.first().value(0).toInt();
    card.visitsText = QStringLiteral("Nombre de passage(s) : %1").arg(visits);
    // Any multiple of ten is highlighted, 0 included: 0, 10 and 20 visits are, while 9 and 11 are
    // not.
    card.visitsHighlighted = visits % 10 == 0;
    // Drafts (number 0) are no sale.
    const double total =
        db.scalar(QStringLiteral(
                      "select sum(HI_TOTALTTC) from HISTORIQUE where IDCLIENT = ? and HI_NOTICKET > 0"),
                  {id})
            .toDouble();
    card.totalText = QStringLiteral("Total TTC : ") + moneyText(total) + QStringLiteral("€");
    const QDate birth = rows.isEmpty() ? QDate() : rows.first().value(1).toDate();
    card.birthdayText = QStringLiteral("Date anniversaire : ");
    // The month name comes from the table above by month number 1 to 12, and the day is padded to
    // two digits, so day 5 of month 3 of 1990 reads "05 mars 1990".
    if (birth.isValid())
        card.birthdayText += QStringLiteral("%1 %2 %3")
                                 .arg(birth.day(), 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromUtf8(months[birth.month() - 1]))
                                 .arg(birth.year());
    card.memo = rows.isEmpty() ? QString() : rows.first().value(2).toString();
    return card;
}

} // namespace qor
