/*
 * Gathers a period's figures from numbered tickets. read counts the tickets and covers, takes the
 * rate and family split and the payments from SalesSums, and lists the offered articles. The four
 * averages only divide totals that read has already stored, so they give 0 on a PeriodFigures that
 * read has not filled.
 */
#include "reports/PeriodFigures.h"

#include "core/Database.h"
#include "core/Money.h"

#include <algorithm>
#include <cmath>

namespace qor {

namespace {
// Gives zero when nothing was counted, so an empty period shows 0 instead of dividing by zero.
// Otherwise the quotient is rounded to the cent: 100.00 over 3 covers gives 33.33.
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
    const Rows counts =
        db.select(QStringLiteral("select count(*), sum(COUVERTS) from HISTORIQUE where HI_NOTICKET > 0 and "
                                 "DATEHISTO >= ? and DATEHISTO <= ?"),
                  period);
    // When no ticket falls in the period, sum(COUVERTS) is null and reads as 0, as does a missing
    // row.
    p.tickets = counts.value(0).value(0).toInt();
    p.covers = counts.value(0).value(1).toInt();
    const SalesSums::Split split = SalesSums::byRateAndFamily(db, first, last);
    p.rates = split.rates;
    p.families = split.families;
    // These totals add up the rates after each was rounded, so the rate rows shown always sum
    // exactly to them.
    p.ttc = SalesSums::totalTtc(p.rates);
    p.ht = SalesSums::totalHt(p.rates);
    p.payments = SalesSums::byPayment(db, first, last);
    // Offered articles: the "¤" counter-lines order entry adds (as the Z report reads
    // them), and the zero-total lines marked "*" of older records; counted positive.
    // The condition is written as the partial index IX_JNL_OFFERED has it, so that
    // only those few lines are read.
    for (const QSqlRecord& r :
         db.select(QStringLiteral(
                       "select DESARTICLE_JNL, sum(QTEARTICLE_JNL), sum(QTEARTICLE_JNL * PRIXARTICLETTC_JNL) "
                       "from JNL join HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE where HI_NOTICKET > 0 and "
                       "DATEJNL_JNL >= ? and DATEJNL_JNL <= ? and (DESARTICLE_JNL like '¤%' or "
                       "(JN_TOTALLIGNETTCRG = 0 and DESARTICLE_JNL like '%*%')) group by DESARTICLE_JNL"),
                   period))
        p.offered << Offered{r.value(0).toString(), std::abs(r.value(1).toDouble()),
                             std::abs(roundMoney(r.value(2).toDouble()))};
    // Most offered first, equal quantities by label: quantities 2 "B", 5 "A", 2 "A" come out as 5
    // "A", 2 "A", 2 "B".
    std::stable_sort(p.offered.begin(), p.offered.end(), [](const Offered& a, const Offered& b) {
        return a.quantity != b.quantity ? a.quantity > b.quantity : a.label < b.label;
    });
    return p;
}

} // namespace qor
