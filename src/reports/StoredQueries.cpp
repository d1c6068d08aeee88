/*
 * Runs the statistics queries stored in T_QUERY_STAT. jet fills in the period, run translates the
 * text through JetSql, executes it read-only and builds a QueryResult. The result holds the column
 * names, which columns are numeric or whole, and their totals. text and totalText format those
 * values, and exportCsv and pdfHtml both go through them, so the screen, the CSV and the PDF show
 * the same text.
 */
#include "reports/StoredQueries.h"

#include "core/Database.h"
#include "core/Money.h"
#include "reports/CsvFile.h"
#include "reports/JetSql.h"
#include "reports/StatsReport.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace qor {

namespace {

const QChar noBreak(0xA0);

// Null and blank values count as 0 and succeed. Anything else must parse in the C locale to a
// finite number, so "abc" or "inf" fail and make run treat the column as text.
bool readNumber(const QVariant& v, double* out) {
    if (v.isNull()) {
        *out = 0;
        return true;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = QLocale::c().toDouble(s, &ok);
    return ok && std::isfinite(*out);
}

} // namespace

QString StoredQuery::jet(const QDate& first, const QDate& last) const {
    const QString w = where.trimmed();
    // Only a condition ending in "between" (any case) gets the period, appended as two
    // #yyyy-MM-dd# literals joined by "and". Any other query runs without the dates.
    if (w.right(7).compare(u"between", Qt::CaseInsensitive) == 0)
        return select + u' ' + where + u' ' + first.toString(QStringLiteral("#yyyy-MM-dd#")) +
               QStringLiteral(" and ") + last.toString(QStringLiteral("#yyyy-MM-dd#")) + u' ' + end;
    return select + u' ' + where + u' ' + end;
}

QString QueryResult::text(int row, int column) const {
    const QVariant& v = rows.at(row).at(column);
    if (v.isNull()) return {};
    double n = 0;
    // Whole columns print as integers, other numeric ones as money. A value that does not parse
    // falls back to its raw text.
    if (numeric.value(column) && readNumber(v, &n))
        return whole.value(column) ? QString::number(qint64(n)) : moneyText(n);
    return v.toString();
}

QString QueryResult::totalText(int column) const {
    if (!numeric.value(column)) return {};
    return whole.value(column) ? QString::number(qint64(totals.value(column))) : moneyText(totals.value(column));
}

namespace StoredQueries {

QList<StoredQuery> list(Database& db) {
    QList<StoredQuery> out;
    for (const QSqlRecord& r : db.select(QStringLiteral("select QS_ID, QS_NAME, QS_SELECT, QS_WHERE, "
                                                        "QS_ENDQUERY, QS_COLUMN from T_QUERY_STAT order by "
                                                        "QS_ID, QS_NAME"))) {
        StoredQuery q;
        q.id = r.value(0).toInt();
        q.name = r.value(1).toString();
        q.select = r.value(2).toString();
        q.where = r.value(3).toString();
        q.end = r.value(4).toString();
        // QS_COLUMN lists the widths separated by commas. A missing or non-numeric entry becomes
        // 0, as does a column beyond the list.
        for (const QString& w : r.value(5).toString().split(u','))
            q.widths << w.trimmed().toInt();
        out << q;
    }
    return out;
}

QueryResult run(Database& db, const StoredQuery& query, const QDate& first, const QDate& last) {
    const QString lead = QStringLiteral("La requête « %1 » n'est pas exécutée : ").arg(query.name);
    const QString jet = query.jet(first, last);
    QString sql;
    try {
        sql = JetSql::translate(jet, db.engine());
    } catch (const JetSqlRefused& r) {
        // The refusal is shown with the query's name, followed by the refused construct in
        // guillemets when there is one, else by a full stop.
        throw UserError(
            lead + r.reason +
            (r.construct.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (« %1 »).").arg(r.construct)));
    }
    Rows rows;
    QSqlRecord names;
    try {
        // Writing is refused by the database layer itself, and that refusal is shown apart from
        // other database errors.
        rows = db.selectReadOnly(sql, &names);
    } catch (const WritingRefused&) {
        throw UserError(lead +
                        QStringLiteral("elle modifierait la base, et une requête de statistiques ne fait "
                                       "que lire."));
    } catch (const DbError& e) {
        throw UserError(QStringLiteral("La requête « %1 » a échoué :\r%2").arg(query.name, e.text()));
    }
    QueryResult r;
    r.name = query.name;
    r.first = first;
    r.last = last;
    // PostgreSQL gives unquoted names in lower case: they get back the spelling the
    // query gave them.
    QHash<QString, QString> spelling;
    // Collects every word of the query text, with no-break spaces counted as word characters,
    // keyed by its lower case. When two spellings differ only in case, the last one wins.
    static const QRegularExpression word(QStringLiteral("[\\w\\x{a0}]+"));
    for (auto it = word.globalMatch(jet); it.hasNext();) {
        const QString w = it.next().captured();
        spelling.insert(w.toLower(), w);
    }
    const int count = names.count();
    for (int c = 0; c < count; ++c) {
        QString name = names.fieldName(c);
        // Only names that came back all in lower case are replaced, so a name the engine returned
        // with capitals keeps them.
        if (name == name.toLower() && spelling.contains(name)) name = spelling.value(name);
        r.columns << name;
        // A column alias ending in a no-break space marks a text column. Every other column starts
        // as numeric.
        r.numeric << !name.endsWith(noBreak);
        r.widths << query.widths.value(c);
        r.totals << 0.0;
    }
    for (const QSqlRecord& rec : rows) {
        QVariantList values;
        for (int c = 0; c < count; ++c)
            values << rec.value(c);
        r.rows << values;
    }
    for (int c = 0; c < count; ++c) {
        r.whole << false;
        if (!r.numeric[c]) continue;
        double sum = 0;
        // A column with no rows is never whole. A value that cannot be read demotes the whole
        // column to text, with no total. Values 2 and 3.5 give whole false and total 5.5. Null
        // values count as 0 and as whole.
        bool whole = !r.rows.isEmpty();
        for (const QVariantList& row : r.rows) {
            double v = 0;
            if (!readNumber(row.at(c), &v)) {
                r.numeric[c] = false;
                break;
            }
            whole = whole && v == std::floor(v) && std::abs(v) < 1e15;
            sum += v;
        }
        r.whole[c] = r.numeric[c] && whole;
        r.totals[c] = r.numeric[c] ? roundMoney(sum) : 0.0;
    }
    return r;
}

void exportCsv(const QueryResult& r, const QString& path) {
    const auto field = CsvFile::field;
    QString out;
    for (const QString& c : r.columns)
        out += field(c.trimmed()) + u';';
    out += QStringLiteral("\r\n");
    for (int row = 0; row < r.rows.size(); ++row) {
        for (int c = 0; c < r.columns.size(); ++c)
            out += field(r.text(row, c)) + u';';
        out += QStringLiteral("\r\n");
    }
    CsvFile::save(path, out);
}

QString pdfHtml(const QueryResult& r, const QString& company, const QString& userName,
                const QDateTime& printedAt) {
    const auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    QStringList h;
    h << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"utf-8\">") << QStringLiteral("<style>")
      << QStringLiteral("@media print{.pdf{display:none;}}")
      << QStringLiteral("@media screen{.pdf{width:100%; height:50px}}")
      << QStringLiteral("body{font-family:Arial;font-size:10pt}") << reportTableStyles()
      << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
    const QString d = QStringLiteral("dd/MM/yyyy");
    h << QStringLiteral("<h3>") + esc(company) + QStringLiteral("</h3>")
      << esc(r.name) + QStringLiteral("<br>") + QStringLiteral(" DU ") + r.first.toString(d) +
             QStringLiteral(" AU ") + r.last.toString(d);
    h << QStringLiteral("<table>") << QStringLiteral("<tr>");
    for (const QString& c : r.columns)
        h << QStringLiteral("<td class=\"titre\">") + esc(c) + QStringLiteral("</td>");
    h << QStringLiteral("</tr>");
    for (int row = 0; row < r.rows.size(); ++row) {
        h << QStringLiteral("<tr>");
        for (int c = 0; c < r.columns.size(); ++c) {
            // Numeric cells are right-aligned, while text cells are escaped because they hold
            // database text.
            if (r.numeric.at(c)) {
                h << QStringLiteral("<td style = \"text-align:right\">") + r.text(row, c) +
                         QStringLiteral("</td>");
            } else {
                h << QStringLiteral("<td>") + esc(r.text(row, c)) + QStringLiteral("</td>");
            }
        }
        h << QStringLiteral("</tr>");
    }
    h << QStringLiteral("<tr>");
    // The totals row is empty under text columns.
    for (int c = 0; c < r.columns.size(); ++c)
        h << QStringLiteral("<td class=\"titre\">") + r.totalText(c) + QStringLiteral("</td>");
    h << QStringLiteral("</tr>") << QStringLiteral("</table>") << reportFooter(userName, printedAt)
      << QStringLiteral("</body></html>");
    return h.join(u'\n') + u'\n';
}

} // namespace StoredQueries
} // namespace qor
