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

CashMovement CashMovements::add(const QString& amountText, const QString& label, const QDateTime& now,
                                const QString& heurefinjour) {
    const QString text = amountText.trimmed();
    if (text.isEmpty()) throw UserError(QStringLiteral("Vous devez saisir un montant"));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) >= 1e9)
        throw UserError(QStringLiteral("Le montant « %1 » n'est pas un montant valide.").arg(text));
    if (label.trimmed().isEmpty()) throw UserError(QStringLiteral("Vous devez saisir un libellé"));
    if (label.size() > maxLabel)
        throw UserError(QStringLiteral("Le libellé ne peut dépasser %1 caractères.").arg(maxLabel));

    CashMovement m;
    m.value = roundMoney(value);
    m.label = label;
    m.date = TicketRecorder::businessDate(now, heurefinjour).first;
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

double CashMovements::theoreticalCash(Database& db, const QDate& day, bool inclusive) {
    const QString cmp = inclusive ? QStringLiteral("<=") : QStringLiteral("<");
    const double paid = db.scalar(QStringLiteral("select sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on "
                                                 "PA_NOSAISIE = HI_NOSAISIE where PA_PAYMENT_LIST_ID = 1 and "
                                                 "HI_NOTICKET > 0 and DATEHISTO %1 ?")
                                      .arg(cmp),
                                  {day})
                            .toDouble();
    const double moved =
        db.scalar(QStringLiteral("select sum(CA_VALUE) from T_CASH where CA_DATE %1 ?").arg(cmp), {day})
            .toDouble();
    return roundMoney(roundMoney(paid) + roundMoney(moved));
}

} // namespace qor
