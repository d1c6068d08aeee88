/*
 * Gathers one business day's figures for the Z report and the closing. read fills a DayFigures
 * from separate queries on HISTORIQUE, JNL and T_CASH and from the SalesSums and CashMovements
 * helpers, rounding each amount with roundMoney as it is taken. The two member functions only
 * combine fields that read has already filled.
 */
#include "closing/DayFigures.h"

#include "closing/CashMovements.h"
#include "core/Database.h"
#include "core/Money.h"

namespace qor {

double DayFigures::cashBalance() const {
    // cashOut is stored negative, so a plain sum gives the drawer's balance: 100 before, 250
    // takings, 20 in and -50 out give 320.
    return roundMoney(cashBefore + cashTakings + cashIn + cashOut);
}

double DayFigures::averageCover() const {
    // A day without covers gives 0 instead of dividing by zero.
    return covers > 0 ? roundMoney(turnover / covers) : 0.0;
}

namespace {

// Journal lines of the day's numbered tickets.
const QString dayLines = QStringLiteral(" from JNL join HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE ");
// Only numbered tickets count here; drafts (HI_NOTICKET 0) and other days drop out.
const QString dayLinesWhere = QStringLiteral(" where HI_NOTICKET > 0 and DATEJNL_JNL = ? ");

// Builds one grouped query per article label. amount is the SQL expression summed as the amount,
// filter is extra where text, and extra holds its bound values, which come after the day. Rows
// come biggest quantity first, with ties sorted by label.
QList<DayFigures::Article> articleRows(Database& db, const QDate& day, const QString& amount,
                                       const QString& filter, const QVariantList& extra) {
    QList<DayFigures::Article> list;
    QVariantList params{day};
    params << extra;
    const Rows rows =
        db.select(QStringLiteral("select DESARTICLE_JNL, sum(QTEARTICLE_JNL), sum(%1)").arg(amount) +
                      dayLines + dayLinesWhere + filter +
                      QStringLiteral(" group by DESARTICLE_JNL order by sum(QTEARTICLE_JNL) desc, "
                                     "DESARTICLE_JNL"),
                  params);
    for (const QSqlRecord& r : rows)
        list.append({r.value(0).toString(), r.value(1).toDouble(), roundMoney(r.value(2).toDouble())});
    return list;
}

} // namespace

DayFigures DayFigures::read(Database& db, const QDate& day) {
    DayFigures f;
    f.day = day;
    // There is no HI_NOTICKET filter here, so drafts are counted too.
    f.ticketCount =
        db.scalar(QStringLiteral("select count(*) from HISTORIQUE where DATEHISTO = ?"), {day}).toInt();

    // VAT by rate (the amount without tax rounded once per rate, the day's totals the
    // sums of the rounded rates, so that every row adds up), payments, families: the
    // sums the statistics show, over this one day.
    const SalesSums::Split split = SalesSums::byRateAndFamily(db, day, day);
    f.vat = split.rates;
    f.families = split.families;
    f.ttc = SalesSums::totalTtc(f.vat);
    f.ht = SalesSums::totalHt(f.vat);
    f.payments = SalesSums::byPayment(db, day, day);
    f.cashBefore = CashMovements::theoreticalCash(db, day, false);
    f.cashTakings = CashMovements::cashTakings(db, day);
    f.cashIn = roundMoney(
        db.scalar(QStringLiteral("select sum(CA_VALUE) from T_CASH where CA_VALUE > 0 and CA_DATE = ?"),
                  {day})
            .toDouble());
    f.cashOut = roundMoney(
        db.scalar(QStringLiteral("select sum(CA_VALUE) from T_CASH where CA_VALUE < 0 and CA_DATE = ?"),
                  {day})
            .toDouble());

    f.articles = articleRows(db, day, QStringLiteral("JN_TOTALLIGNETTCRG"), {}, {});
    // Only lines whose label starts with "¤" are taken, and their amount is quantity times unit
    // price rather than the line total.
    f.offered = articleRows(db, day, QStringLiteral("QTEARTICLE_JNL * PRIXARTICLETTC_JNL"),
                            QStringLiteral(" and DESARTICLE_JNL like ? "), {QStringLiteral("¤%")});

    const Rows covers =
        db.select(QStringLiteral("select sum(COUVERTS), sum(HI_TOTALTTC) from HISTORIQUE where "
                                 "HI_NOTICKET > 0 and DATEHISTO = ?"),
                  {day});
    // An aggregate without group by always returns one row, so at(0) exists. With no numbered
    // ticket both sums are null and read as 0.
    f.covers = covers.at(0).value(0).toInt();
    // turnover sums the tickets' HI_TOTALTTC, apart from ttc, which comes from the rounded rate
    // rows.
    f.turnover = roundMoney(covers.at(0).value(1).toDouble());

    // Every ticket, drafts (number 0) first; a customer row gone leaves the name empty.
    for (const QSqlRecord& r :
         db.select(QStringLiteral(
                       "select HI_NOTICKET, HI_TIMECTRL, NOM, RG, HI_TOTALTTC from HISTORIQUE h left join "
                       "CLIENTS c on h.IDCLIENT = c.IDTXT where DATEHISTO = ? order by HI_NOTICKET, "
                       "HI_TIMECTRL"),
                   {day}))
        f.tickets.append({r.value(0).toInt(), r.value(1).toString().mid(6, 4), r.value(2).toString(),
                          r.value(3).toInt(), roundMoney(r.value(4).toDouble())});
    return f;
}

} // namespace qor
