#pragma once
#include "core/DbError.h"
#include "core/Dialect.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3_stmt;

namespace qor {

using Rows = QList<QSqlRecord>;

// Where a database lives: a SQLite file path, or a postgresql:// URI. The URI's
// query may change the connection's bounds (see Database.cpp), for instance
// postgresql://qor:secret@server/qor?lock_timeout=3000.
struct DbTarget {
    Engine engine = Engine::SQLite;
    QString path; // SQLite file
    QUrl url;     // PostgreSQL server and database
    static DbTarget parse(const QString& line);
    QString describe() const; // for messages: the path, or the URI without its password
};

// One connection to the till's database. Every value goes in as a bound
// parameter; every failure is raised as a DbError with the engine's text.
class Database {
  public:
    enum class Mode { OpenExisting, CreateNew };
    // Opens the database, or raises a UserError whose French text says what is wrong
    // and what to check. OpenExisting never creates a file, and changes nothing in a
    // file it refuses: with requiredTable, a database without that table is refused
    // (NotTillDatabase) before anything is written to it.
    static std::unique_ptr<Database> open(const DbTarget& target, Mode mode = Mode::OpenExisting,
                                          const QString& requiredTable = {});
    static std::unique_ptr<Database> open(const QString& target, Mode mode = Mode::OpenExisting,
                                          const QString& requiredTable = {}) {
        return open(DbTarget::parse(target), mode, requiredTable);
    }
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const Dialect& dialect() const { return *m_dialect; }
    Engine engine() const { return m_dialect->engine(); }
    const DbTarget& target() const { return m_target; }
    QSqlDatabase& handle() { return m_db; }

    // Runs a statement that returns no rows; gives the number of rows it touched.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs a select and reads every row at once.
    Rows select(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a select and hands each row to fn as it is read, without copying it.
    void each(const QString& sql, const QVariantList& params,
              const std::function<void(const QSqlQuery&)>& fn);
    // A statement whose rows the caller walks (large results); not cached.
    QSqlQuery stream(const QString& sql, const QVariantList& params = {});
    // On SQLite, the engine's own prepared statement for sql, kept for the life of the
    // connection (nullptr on PostgreSQL): for readers of many rows that take each value
    // straight from the engine. The caller binds, steps, and resets it when done.
    sqlite3_stmt* sqliteStatement(const QString& sql);
    // Runs one statement written by a user, that may only read: a statement that would
    // write is refused by the engine before it runs (SQLite checks the prepared
    // statement, PostgreSQL runs it in a read-only transaction) with a
    // WritingRefused, and several statements are refused at preparation. columns
    // receives the result's columns, even when there is no row.
    Rows selectReadOnly(const QString& sql, QSqlRecord* columns = nullptr);

    // Runs fn inside one write transaction: everything or nothing. Nested calls
    // join the outer transaction. A throw rolls back and is raised again.
    template <class F> auto write(F&& fn) -> decltype(fn()) {
        if (m_depth > 0) {
            ++m_depth;
            struct Leave {
                int& d;
                ~Leave() { --d; }
            } leave{m_depth};
            return fn();
        }
        begin();
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                commit();
            } else {
                auto result = fn();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const { return m_depth > 0; }

    // The largest value of column plus one (1 for an empty table), for keys the
    // program assigns. Must run inside write(): the table is locked until commit,
    // so two workstations never get the same key.
    qint64 nextKey(const QString& table, const QString& column, const QString& where = {});

    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    bool hasIndex(const QString& index);
    QStringList columns(const QString& table);

    // Opens a second connection to the same database (another workstation in tests).
    std::unique_ptr<Database> clone() const { return open(m_target); }

  private:
    Database(const DbTarget& target, std::unique_ptr<Dialect> dialect);
    void openSqlite(Mode mode, const QString& requiredTable);
    void openPostgres(const QString& requiredTable);
    void startSession();
    void reconnectIfLost();
    DbError failure(const QSqlError& error, const QString& sql = {});
    QSqlQuery& prepared(const QString& sql);
    void run(QSqlQuery& q, const QString& sql, const QVariantList& params);
    void begin();
    void commit();
    void rollback();
    void dropStatements();

    DbTarget m_target;
    std::unique_ptr<Dialect> m_dialect;
    QSqlDatabase m_db;
    QString m_name;
    QHash<QString, QSqlQuery> m_cache;
    QHash<QString, sqlite3_stmt*> m_sqlite;   // sqliteStatement's, finalized before the connection closes
    QList<QPair<QString, QString>> m_session; // PostgreSQL settings given to each new session
    int m_depth = 0;
    bool m_lost = false; // the link broke: the next operation opens a new connection
};

// A statement given to selectReadOnly would write.
class WritingRefused : public UserError {
  public:
    using UserError::UserError;
};

// The file or server database exists but is not the one expected (another
// program's database, an empty file, a database without the till's tables).
class NotTillDatabase : public UserError {
  public:
    using UserError::UserError;
};

} // namespace qor
