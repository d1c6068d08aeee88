#include "reports/SalesSums.h"

#include "core/Database.h"
#include "core/Money.h"

namespace qor::SalesSums {

namespace {

const QString lines = QStringLiteral(" from JNL join HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE join T_TVA on "
                                     "CODETVAARTICLE_JNL = CODETVA ");
const QString linesWhere =
    QStringLiteral(" where HI_NOTICKET > 0 and DATEJNL_JNL >= ? and DATEJNL_JNL <= ? ");

} // namespace

double Rate::tva() const {
    return roundMoney(ttc - ht);
}

QList<Rate> byRate(Database& db, const QDate& first, const QDate& last) {
    QList<Rate> list;
    for (const QSqlRecord& r : db.select(QStringLiteral("select TAUXTVA, sum(JN_TOTALLIGNETTCRG)") + lines +
                                             linesWhere + QStringLiteral("group by TAUXTVA order by TAUXTVA"),
                                         {first, last})) {
        Rate rate;
        rate.rate = r.value(0).toDouble();
        rate.ttc = roundMoney(r.value(1).toDouble());
        rate.ht = roundMoney(r.value(1).toDouble() / (1 + rate.rate / 100));
        list << rate;
    }
    return list;
}

double totalTtc(const QList<Rate>& rates) {
    double sum = 0;
    for (const Rate& r : rates)
        sum += r.ttc;
    return roundMoney(sum);
}

double totalHt(const QList<Rate>& rates) {
    double sum = 0;
    for (const Rate& r : rates)
        sum += r.ht;
    return roundMoney(sum);
}

QList<Payment> byPayment(Database& db, const QDate& first, const QDate& last) {
    QList<Payment> list;
    for (const QSqlRecord& r : db.select(
             QStringLiteral(
                 "select PL_NAME, count(*), sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on PA_NOSAISIE "
                 "= HI_NOSAISIE join T_PAYMENT_LIST on PA_PAYMENT_LIST_ID = PL_ID where HI_NOTICKET > 0 "
                 "and DATEHISTO >= ? and DATEHISTO <= ? group by PL_NAME order by sum(PA_VALUE) desc, "
                 "PL_NAME"),
             {first, last}))
        list << Payment{r.value(0).toString(), r.value(1).toInt(), roundMoney(r.value(2).toDouble())};
    return list;
}

QList<Family> byFamily(Database& db, const QDate& first, const QDate& last) {
    QList<Family> list;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select DESFAMILLE_FAMILLES, sum(JN_TOTALLIGNETTCRG), TAUXTVA") + lines +
                       QStringLiteral("join FAMILLES on FAMARTICLE_JNL = IDFAMILLE_FAMILLES") + linesWhere +
                       QStringLiteral("group by FAMARTICLE_JNL, DESFAMILLE_FAMILLES, TAUXTVA order by "
                                      "sum(JN_TOTALLIGNETTCRG) desc, DESFAMILLE_FAMILLES"),
                   {first, last}))
        list << Family{r.value(0).toString(), roundMoney(r.value(1).toDouble()), r.value(2).toDouble()};
    return list;
}

} // namespace qor::SalesSums
