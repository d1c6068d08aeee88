#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qor {

class Database;

// One stored statistics query of T_QUERY_STAT.
struct StoredQuery {
    int id = 0;
    QString name;
    QString select, where, end;
    QList<int> widths; // display widths in pixels, in column order

    // The statement in the users' dialect for a period: a condition ending with
    // "between" receives the two dates.
    QString jet(const QDate& first, const QDate& last) const;
};

// What a stored query gave for a period. A column whose name ends with a no-break
// space is text; the others are numbers, right-aligned and totalled. A "numeric"
// column holding a value that is not a number is shown as text, without total.
struct QueryResult {
    QString name;
    QDate first, last;
    QStringList columns;
    QList<bool> numeric;
    QList<bool> whole; // numeric columns holding whole numbers only (counts)
    QList<int> widths; // 0 where the query gives none
    QList<QVariantList> rows;
    QList<double> totals; // per column; meaningful for numeric columns

    // A value as the grid and the exports show it: amounts with two decimals, counts
    // as whole numbers, texts as they are.
    QString text(int row, int column) const;
    QString totalText(int column) const; // likewise; empty for text columns
};

namespace StoredQueries {

QList<StoredQuery> list(Database& db);

// Runs the query for the period on the engine, reading only. Raises UserError naming
// the query: a construct that cannot be translated, a statement that would write, or
// the engine's error.
QueryResult run(Database& db, const StoredQuery& query, const QDate& first, const QDate& last);

// The result as a file of values separated by ";", which a spreadsheet opens as it
// stands: UTF-8 with its mark, a title line, values quoted where they need it, numbers
// with a point. Raises UserError when the file cannot be written.
void exportCsv(const QueryResult& result, const QString& path);

// The page of the result that becomes its PDF; every text from the database escaped.
QString pdfHtml(const QueryResult& result, const QString& company, const QString& userName,
                const QDateTime& printedAt);

} // namespace StoredQueries
} // namespace qor
