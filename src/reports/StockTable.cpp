/*
 * Reads the stock and margin table. One grouped query over the stock movements, joined to the
 * articles and their families, gives one row per article. read then derives each row's margin and
 * values and adds up the totals. families feeds the filter's choices, and exportCsv writes the
 * rows already read.
 */
#include "reports/StockTable.h"

#include "core/Database.h"
#include "core/Money.h"
#include "reports/CsvFile.h"

#include <QLocale>

namespace qor {

StockTable StockTable::read(Database& db, const Filter& f) {
    // The global view starts at a date earlier than any movement, so it counts everything up to
    // the end. The variation view starts at midnight of the first day.
    const QDateTime from =
        f.view == View::Global ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : QDateTime(f.first, QTime(0, 0));
    // The upper bound is midnight after the last day, compared with <=: with last day D, a
    // movement stamped D+1 at 00:00 still counts.
    const QDateTime to(f.last.addDays(1), QTime(0, 0));
    QVariantList params{from, to};
    QString sql = QStringLiteral(
        "select t.ST_IDARTICLE, a.DESARTICLE_ARTICLES, fa.CODEFAMILLE_FAMILLES, fa.DESFAMILLE_FAMILLES, "
        "a.AR_PURCHASEPRICE, a.PRIXARTILCEHT_ARTICLES, "
        "sum(case when t.ST_INFO = 'MVT VENTES' then t.ST_VARIANT else 0 end), "
        "sum(case when t.ST_INFO = 'MVT VENTES' then 0 else t.ST_VARIANT end), sum(t.ST_VARIANT), a.AR_OLD "
        "from T_STOCK t join ARTICLES a on a.IDTXT = t.ST_IDARTICLE "
        "left join FAMILLES fa on fa.IDFAMILLE_FAMILLES = a.FAMARTICLE_ARTICLES "
        "where t.ST_DATE >= ? and t.ST_DATE <= ?");
    // A family of 0 adds neither the condition nor its parameter, so the parameter list always
    // matches the placeholders.
    if (f.family) {
        sql += QStringLiteral(" and a.FAMARTICLE_ARTICLES = ?");
        params << f.family;
    }
    // A null AR_OLD counts as live.
    if (!f.archived) sql += QStringLiteral(" and coalesce(a.AR_OLD, '0') <> '1'");
    sql += QStringLiteral(" group by t.ST_IDARTICLE, a.DESARTICLE_ARTICLES, fa.CODEFAMILLE_FAMILLES, "
                          "fa.DESFAMILLE_FAMILLES, a.AR_PURCHASEPRICE, a.PRIXARTILCEHT_ARTICLES, a.AR_OLD "
                          "order by fa.CODEFAMILLE_FAMILLES, a.DESARTICLE_ARTICLES, t.ST_IDARTICLE");
    StockTable t;
    double margin = 0, valuePurchase = 0, valueSale = 0;
    for (const QSqlRecord& r : db.select(sql, params)) {
        Row row;
        row.article = r.value(0).toInt();
        row.name = r.value(1).toString();
        row.familyCode = r.value(2).toString();
        row.family = r.value(3).toString();
        row.purchase = r.value(4).toDouble();
        row.price = r.value(5).toDouble();
        row.sold = r.value(6).toDouble();
        row.other = r.value(7).toDouble();
        row.stock = r.value(8).toDouble();
        row.archived = r.value(9).toString() == u"1";
        // Sales quantities are negative, hence the minus. For example, sold −3 at price 10 with
        // purchase 6 gives a margin of 12. The totals add the unrounded products and round once,
        // so they can differ by a cent from the sum of the rounded rows.
        margin += -row.sold * (row.price - row.purchase);
        valuePurchase += row.stock * row.purchase;
        valueSale += row.stock * row.price;
        row.margin = roundMoney(-row.sold * (row.price - row.purchase));
        row.valuePurchase = roundMoney(row.stock * row.purchase);
        row.valueSale = roundMoney(row.stock * row.price);
        t.rows << row;
    }
    t.margin = roundMoney(margin);
    t.valuePurchase = roundMoney(valuePurchase);
    t.valueSale = roundMoney(valueSale);
    return t;
}

QList<StockTable::Family> StockTable::families(Database& db) {
    QList<Family> out;
    for (const QSqlRecord& r : db.select(
             QStringLiteral("select IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES, CODEFAMILLE_FAMILLES from "
                            "FAMILLES where coalesce(FA_OLD, '0') <> '1' order by DESFAMILLE_FAMILLES")))
        out << Family{r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()};
    return out;
}

void StockTable::exportCsv(const QString& path) const {
    const auto field = CsvFile::field;
    // Quantities are written in the C locale with up to 15 significant digits.
    const auto num = [](double v) { return QLocale::c().toString(v, 'g', 15); };
    // The MONTANT column takes the value at purchase price. Each line ends with ";" before CRLF,
    // like the header.
    QString out = QStringLiteral("N°ART;ARTICLE;N°FAM;FAMILLE;PA;PV;STOCK-;STOCK+;STOCK;MARGE;MONTANT;\r\n");
    for (const Row& r : rows)
        out += QString::number(r.article) + u';' + field(r.name) + u';' + field(r.familyCode) + u';' +
               field(r.family) + u';' + moneyText(r.purchase) + u';' + moneyText(r.price) + u';' +
               num(r.sold) + u';' + num(r.other) + u';' + num(r.stock) + u';' + moneyText(r.margin) + u';' +
               moneyText(r.valuePurchase) + QStringLiteral(";\r\n");
    CsvFile::save(path, out);
}

} // namespace qor
