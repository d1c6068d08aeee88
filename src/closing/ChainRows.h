#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVarLengthArray>
#include <QVariantList>
#include <optional>

struct sqlite3_stmt;

namespace qor {

class Database;

// Walks the rows of a select, each as the canonical text the chain's digests take
// (SalesChain::rowText): every value in a form that does not depend on the engine,
// with its length in front. On SQLite the values come straight from the engine,
// without a QVariant or a text of their own each: a five-year history holds a
// million journal lines, and a recording reads its ticket back. On SQLite the
// statement is the connection's own, kept prepared: one walk of a statement at a time.
class ChainRows {
  public:
    // A few rows (a ticket's) go through the connection's prepared statements on
    // PostgreSQL too; a whole table is streamed.
    enum Reading { Few, Table };
    // params: texts and whole numbers only.
    ChainRows(Database& db, Reading reading, const QString& sql, const QVariantList& params = {});
    ~ChainRows();
    ChainRows(const ChainRows&) = delete;
    ChainRows& operator=(const ChainRows&) = delete;

    bool next();
    int columns() const { return m_columns; }
    // The row as SalesChain::rowText writes it.
    QByteArrayView text() const { return QByteArrayView(m_text.constData(), m_size); }
    // One value's text (empty for a missing value).
    QByteArrayView view(int i) const {
        return m_null[i] ? QByteArrayView() : QByteArrayView(m_text.constData() + m_at[i], m_len[i]);
    }
    bool isNull(int i) const { return m_null[i]; }
    QString string(int i) const { return QString::fromUtf8(view(i)); }
    qint64 integer(int i) const { return view(i).toByteArray().toLongLong(); }
    double number(int i) const { return view(i).toByteArray().toDouble(); }

  private:
    void add(QByteArrayView v, bool null);
    void release();

    sqlite3_stmt* m_stmt = nullptr;
    std::optional<QSqlQuery> m_query;
    QList<QSqlRecord> m_rows; // Few, on PostgreSQL
    qsizetype m_row = -1;
    int m_columns = 0;
    QByteArray m_text; // the row's text is its first m_size bytes: the room stays from row to row
    qsizetype m_size = 0;
    QVarLengthArray<int, 32> m_at, m_len;
    QVarLengthArray<bool, 32> m_null;
};

} // namespace qor
