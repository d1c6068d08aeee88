/*
 * Records cash put into or taken from the drawer as T_CASH rows, and works out how much cash the
 * drawer should hold. add validates through check, dates the movement with the tickets'
 * business-day rule, and writes it in one database write after confirming the day is not closed.
 * The cash totals add cash payments of numbered tickets to T_CASH amounts. theoreticalCash starts
 * from the cash stored by the latest closing and adds only what followed it; fullCash sums from
 * the beginning.
 */
#include "closing/CashMovements.h"

#include "checkout/TicketRecorder.h"
#include "closing/ClosedDays.h"
#include "core/Database.h"
#include "core/Money.h"

#include <cmath>

namespace qor {

QList<CashMovement> CashMovements::list(const QDate& day) {
    QList<CashMovement> list;
    for (const QSqlRecord& r :
         m_db.select(QStringLiteral(
                         "select CA_AUTOINC, CA_VALUE, CA_DATE, CA_INFO from T_CASH where CA_DATE = ? order "
                         "by CA_AUTOINC"),
                     {day}))
        list.append(
            {r.value(0).toLongLong(), r.value(1).toDouble(), r.value(2).toDate(), r.value(3).toString()});
    return list;
}

// Only the amount is trimmed before parsing. The label is trimmed just to test whether it is
// empty, so its length limit counts surrounding spaces. Example: " -20 " with "Banque" returns
// -20; a text that is not a number, or a magnitude of 1e9 or more, is refused.
double CashMovements::check(const QString& amountText, const QString& label) {
    const QString text = amountText.trimmed();
    if (text.isEmpty()) throw UserError(QStringLiteral("Vous devez saisir un montant"));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) >= 1e9)
        throw UserError(QStringLiteral("Le montant « %1 » n'est pas un montant valide.").arg(text));
    if (label.trimmed().isEmpty()) throw UserError(QStringLiteral("Vous devez saisir un libellé"));
    if (label.size() > maxLabel)
        throw UserError(QStringLiteral("Le libellé ne peut dépasser %1 caractères.").arg(maxLabel));
    return roundMoney(value);
}

CashMovement CashMovements::add(const QString& amountText, const QString& label, const QDateTime& now,
                                const QString& heurefinjour) {
    const double value = check(amountText, label);
    CashMovement m;
    m.value = value;
    m.label = label;
    m.date = TicketRecorder::businessDate(now, heurefinjour).first;
    // The closed-day check, the insert and the id lookup run inside the same write. The id read
    // back as the largest CA_AUTOINC is therefore taken right after this insert.
    m_db.write([&] {
        ClosedDays::ensureOpen(m_db, m.date, QStringLiteral("y enregistrer un mouvement de caisse"));
        m_db.exec(QStringLiteral("insert into T_CASH (CA_VALUE, CA_DATE, CA_INFO) values (?, ?, ?)"),
                  {m.value, m.date, m.label});
        m.id = m_db.scalar(QStringLiteral("select max(CA_AUTOINC) from T_CASH")).toLongLong();
    });
    return m;
}

double CashMovements::cashTakings(Database& db, const QDate& day) {
    return roundMoney(db.scalar(QStringLiteral("select sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on "
                                               "PA_NOSAISIE = HI_NOSAISIE where PA_PAYMENT_LIST_ID = 1 and "
                                               "HI_NOTICKET > 0 and DATEHISTO = ?"),
                                {day})
                          .toDouble());
}

namespace {

// Cash payments of numbered tickets and movements after a day (none: from the start)
// up to the day given (inclusive or not).
double cashBetween(Database& db, const QDate& after, const QDate& day, bool inclusive) {
    const QString cmp = inclusive ? QStringLiteral("<=") : QStringLiteral("<");
    const auto from = [&](const char* column) {
        return after.isValid() ? QStringLiteral(" and %1 > ?").arg(QLatin1String(column)) : QString();
    };
    QVariantList params{day};
    // day binds the first placeholder of each query. after, when valid, binds the second one,
    // which from appends.
    if (after.isValid()) params << after;
    const double paid =
        db.scalar(QStringLiteral(
                      "select sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on PA_NOSAISIE = "
                      "HI_NOSAISIE where PA_PAYMENT_LIST_ID = 1 and HI_NOTICKET > 0 and DATEHISTO %1 ?")
                          .arg(cmp) +
                      from("DATEHISTO"),
                  params)
            .toDouble();
    const double moved =
        db.scalar(QStringLiteral("select sum(CA_VALUE) from T_CASH where CA_DATE %1 ?").arg(cmp) +
                      from("CA_DATE"),
                  params)
            .toDouble();
    // Each sum is rounded on its own, then their total is rounded again.
    return roundMoney(roundMoney(paid) + roundMoney(moved));
}

} // namespace

double CashMovements::fullCash(Database& db, const QDate& day, bool inclusive) {
    return cashBetween(db, QDate(), day, inclusive);
}

double CashMovements::theoreticalCash(Database& db, const QDate& day, bool inclusive) {
    const Rows last =
        db.select(QStringLiteral("select CD_DATE, CD_CASH from T_CLOSE_DATA where CD_NOC = 1 and "
                                 "CD_CASH is not null and CD_DATE %1 ? order by CD_DATE desc limit 1")
                      .arg(inclusive ? QStringLiteral("<=") : QStringLiteral("<")),
                  {day});
    // With no closing that stored a cash balance up to the day, everything is summed from the
    // start.
    if (last.isEmpty()) return fullCash(db, day, inclusive);
    const QDate closed = last.at(0).value(0).toDate();
    // Rows dated on the closing day itself are excluded, since its stored balance already holds
    // them. Example: a closing stored 150.00; later cash payments of 80.00 and a movement of
    // -20.00 give 210.00.
    return roundMoney(last.at(0).value(1).toDouble() + cashBetween(db, closed, day, inclusive));
}

} // namespace qor
