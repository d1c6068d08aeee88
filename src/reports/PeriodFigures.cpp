#include "reports/PeriodFigures.h"

#include "core/Database.h"
#include "core/Money.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qor {

namespace {
double ratio(double amount, int n) {
    return n > 0 ? roundMoney(amount / n) : 0.0;
}
} // namespace

double PeriodFigures::averageCoverTtc() const {
    return ratio(ttc, covers);
}
double PeriodFigures::averageCoverHt() const {
    return ratio(ht, covers);
}
double PeriodFigures::averageTicketTtc() const {
    return ratio(ttc, tickets);
}
double PeriodFigures::averageTicketHt() const {
    return ratio(ht, tickets);
}

PeriodFigures PeriodFigures::read(Database& db, const QDate& first, const QDate& last) {
    PeriodFigures p;
    p.first = first;
    p.last = last;
    const QVariantList period{first, last};
    p.tickets =
        db.scalar(QStringLiteral("select count(*) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO >= ? "
                                 "and DATEHISTO <= ?"),
                  period)
            .toInt();
    p.covers =
        db.scalar(QStringLiteral("select sum(COUVERTS) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO "
                                 ">= ? and DATEHISTO <= ?"),
                  period)
            .toInt();
    // The journal is read once, summed by VAT code and family; the rates and the
    // families are made from those sums with the two small tables.
    std::map<int, double> rateOf;
    for (const QSqlRecord& r : db.select(QStringLiteral("select CODETVA, TAUXTVA from T_TVA")))
        rateOf.emplace(r.value(0).toInt(), r.value(1).toDouble());
    std::map<int, QString> familyOf;
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES from FAMILLES")))
        familyOf.emplace(r.value(0).toInt(), r.value(1).toString());
    std::map<double, double> byRate;
    std::map<std::pair<int, double>, double> byFamily;
    for (const QSqlRecord& r :
         db.select(QStringLiteral(
                       "select CODETVAARTICLE_JNL, FAMARTICLE_JNL, sum(JN_TOTALLIGNETTCRG) from JNL join "
                       "HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE where HI_NOTICKET > 0 and DATEJNL_JNL >= ? "
                       "and DATEJNL_JNL <= ? group by CODETVAARTICLE_JNL, FAMARTICLE_JNL"),
                   period)) {
        if (r.value(0).isNull()) continue;
        const auto rate = rateOf.find(r.value(0).toInt());
        if (rate == rateOf.end()) continue;
        const double amount = r.value(2).toDouble();
        byRate[rate->second] += amount;
        if (!r.value(1).isNull() && familyOf.count(r.value(1).toInt()))
            byFamily[{r.value(1).toInt(), rate->second}] += amount;
    }
    for (const auto& [rateValue, amount] : byRate) {
        Rate rate;
        rate.rate = rateValue;
        rate.ttc = roundMoney(amount);
        rate.ht = roundMoney(amount / (1 + rate.rate / 100));
        p.rates << rate;
        p.ttc += rate.ttc;
        p.ht += rate.ht;
    }
    p.ttc = roundMoney(p.ttc);
    p.ht = roundMoney(p.ht);
    for (const QSqlRecord& r : db.select(
             QStringLiteral(
                 "select PL_NAME, count(*), sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on PA_NOSAISIE "
                 "= HI_NOSAISIE join T_PAYMENT_LIST on PA_PAYMENT_LIST_ID = PL_ID where HI_NOTICKET > 0 "
                 "and DATEHISTO >= ? and DATEHISTO <= ? group by PL_NAME order by sum(PA_VALUE) desc, "
                 "PL_NAME"),
             period))
        p.payments << Payment{r.value(0).toString(), r.value(1).toInt(), roundMoney(r.value(2).toDouble())};
    QList<std::pair<double, Family>> families;
    for (const auto& [key, amount] : byFamily)
        families.append({amount, Family{familyOf.at(key.first), roundMoney(amount), key.second}});
    std::stable_sort(families.begin(), families.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.name < b.second.name;
    });
    for (const auto& f : families)
        p.families << f.second;
    // Offered articles: the "¤" counter-lines order entry adds (as the Z report reads
    // them), and the zero-total lines marked "*" of older records; counted positive.
    for (const QSqlRecord& r :
         db.select(QStringLiteral(
                       "select DESARTICLE_JNL, sum(QTEARTICLE_JNL), sum(QTEARTICLE_JNL * PRIXARTICLETTC_JNL) "
                       "from JNL join HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE where HI_NOTICKET > 0 and "
                       "DATEJNL_JNL >= ? and DATEJNL_JNL <= ? and (DESARTICLE_JNL like ? or "
                       "(JN_TOTALLIGNETTCRG = 0 and DESARTICLE_JNL like ?)) group by DESARTICLE_JNL"),
                   {first, last, QStringLiteral("¤%"), QStringLiteral("%*%")}))
        p.offered << Offered{r.value(0).toString(), std::abs(r.value(1).toDouble()),
                             std::abs(roundMoney(r.value(2).toDouble()))};
    std::stable_sort(p.offered.begin(), p.offered.end(), [](const Offered& a, const Offered& b) {
        return a.quantity != b.quantity ? a.quantity > b.quantity : a.label < b.label;
    });
    return p;
}

} // namespace qor
