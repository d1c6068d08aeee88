#include "reports/PeriodFigures.h"

#include "core/Database.h"
#include "core/Money.h"

#include <algorithm>
#include <cmath>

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
    const QString lines =
        QStringLiteral(" from JNL join HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE join T_TVA on "
                       "CODETVAARTICLE_JNL = CODETVA where HI_NOTICKET > 0 and DATEJNL_JNL >= ? "
                       "and DATEJNL_JNL <= ? ");
    for (const QSqlRecord& r : db.select(QStringLiteral("select TAUXTVA, sum(JN_TOTALLIGNETTCRG)") + lines +
                                             QStringLiteral("group by TAUXTVA order by TAUXTVA"),
                                         period)) {
        Rate rate;
        rate.rate = r.value(0).toDouble();
        rate.ttc = roundMoney(r.value(1).toDouble());
        rate.ht = roundMoney(r.value(1).toDouble() / (1 + rate.rate / 100));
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
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select DESFAMILLE_FAMILLES, sum(JN_TOTALLIGNETTCRG), TAUXTVA") +
                       lines.left(lines.indexOf(QStringLiteral(" where "))) +
                       QStringLiteral(" join FAMILLES on FAMARTICLE_JNL = IDFAMILLE_FAMILLES") +
                       lines.mid(lines.indexOf(QStringLiteral(" where "))) +
                       QStringLiteral("group by FAMARTICLE_JNL, DESFAMILLE_FAMILLES, TAUXTVA order by "
                                      "sum(JN_TOTALLIGNETTCRG) desc, DESFAMILLE_FAMILLES"),
                   period))
        p.families << Family{r.value(0).toString(), roundMoney(r.value(1).toDouble()), r.value(2).toDouble()};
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
