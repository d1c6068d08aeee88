#include "reports/SalesSums.h"

#include "core/Database.h"
#include "core/Money.h"

#include <algorithm>
#include <map>

namespace qor::SalesSums {

double Rate::tva() const {
    return roundMoney(ttc - ht);
}

Split byRateAndFamily(Database& db, const QDate& first, const QDate& last) {
    // The journal is read once, summed by VAT code and family; the rates and the
    // families are made from those sums with the two small tables. The inner sums go
    // day by day in the order of the journal's covering index (IX_JNL_SPLIT), so the
    // engine adds them up as it reads, without sorting a year of lines.
    std::map<int, double> rateOf;
    for (const QSqlRecord& r : db.select(QStringLiteral("select CODETVA, TAUXTVA from T_TVA")))
        rateOf.emplace(r.value(0).toInt(), r.value(1).toDouble());
    std::map<int, QString> familyOf;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES from FAMILLES")))
        familyOf.emplace(r.value(0).toInt(), r.value(1).toString());
    std::map<double, double> byRate;
    std::map<std::pair<int, double>, double> byFamily;
    for (const QSqlRecord& r : db.select(
             QStringLiteral(
                 "select CODE_TVA, FAMILLE, sum(MONTANT) from (select CODETVAARTICLE_JNL as CODE_TVA, "
                 "FAMARTICLE_JNL as FAMILLE, sum(JN_TOTALLIGNETTCRG) as MONTANT from JNL join HISTORIQUE "
                 "on NOSAISIE_JNL = HI_NOSAISIE where HI_NOTICKET > 0 and DATEJNL_JNL >= ? and "
                 "DATEJNL_JNL <= ? group by DATEJNL_JNL, CODETVAARTICLE_JNL, FAMARTICLE_JNL) as JOURS "
                 "group by CODE_TVA, FAMILLE"),
             {first, last})) {
        if (r.value(0).isNull()) continue;
        const auto rate = rateOf.find(r.value(0).toInt());
        if (rate == rateOf.end()) continue;
        const double amount = r.value(2).toDouble();
        byRate[rate->second] += amount;
        if (!r.value(1).isNull() && familyOf.count(r.value(1).toInt()))
            byFamily[{r.value(1).toInt(), rate->second}] += amount;
    }
    Split split;
    for (const auto& [rateValue, amount] : byRate) {
        Rate rate;
        rate.rate = rateValue;
        rate.ttc = roundMoney(amount);
        rate.ht = roundMoney(amount / (1 + rate.rate / 100));
        split.rates << rate;
    }
    QList<std::pair<double, Family>> families;
    for (const auto& [key, amount] : byFamily)
        families.append({amount, Family{familyOf.at(key.first), roundMoney(amount), key.second}});
    std::stable_sort(families.begin(), families.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.name < b.second.name;
    });
    for (const auto& f : families)
        split.families << f.second;
    return split;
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
    // Summed by method over the period's tickets first (covering indexes
    // IX_HISTORIQUE_PERIOD and IX_PAYMENT_METHOD), then named: joined inside, the
    // short list of methods would drive the reading, once over the period per method.
    QList<Payment> list;
    for (const QSqlRecord& r : db.select(
             QStringLiteral(
                 "select PL_NAME, sum(NOMBRE), sum(MONTANT) from (select PA_PAYMENT_LIST_ID as MODE, "
                 "count(*) as NOMBRE, sum(PA_VALUE) as MONTANT from T_PAYMENT join HISTORIQUE on "
                 "PA_NOSAISIE = HI_NOSAISIE where HI_NOTICKET > 0 and DATEHISTO >= ? and DATEHISTO <= ? "
                 "group by PA_PAYMENT_LIST_ID) as MODES join T_PAYMENT_LIST on MODE = PL_ID group by "
                 "PL_NAME order by sum(MONTANT) desc, PL_NAME"),
             {first, last}))
        list << Payment{r.value(0).toString(), r.value(1).toInt(), roundMoney(r.value(2).toDouble())};
    return list;
}

} // namespace qor::SalesSums
