#pragma once
#include "viewer/ResultTable.h"
#include "viewer/TableStructure.h"

#include <QStringList>
#include <memory>

class QSqlQuery;

namespace qor {

class Database;

// The viewer's work on one open database. What the operator runs that changes
// anything stays inside one transaction until the operator commits it or
// cancels it; each statement is a savepoint of it, so a failing statement
// undoes only itself. Questions go through the Prompt seam.
class ViewerSession {
  public:
    ViewerSession();
    ~ViewerSession();

    // Opens a SQLite file or a postgresql:// address (user and password, when
    // given, replace those of the address). When the till or another program
    // is working on that database, the operator is told and asked first:
    // false when the operator declines (nothing stays open). Raises UserError.
    bool open(const QString& target, const QString& user = {}, const QString& password = {});
    void close();
    // A server address without its user or password: the login form asks them.
    static bool needsLogin(const QString& target);
    // The target as shown to the operator (an address without its password).
    static QString displayName(const QString& target);
    bool isOpen() const { return m_db != nullptr; }
    QString describe() const;
    // What was found working on the database when it was opened.
    QStringList sharers() const { return m_sharers; }

    QStringList tables();
    QList<FieldInfo> structure(const QString& table);
    ResultTable showTable(const QString& table);
    int rowCount(const QString& table);

    struct Outcome {
        bool showsRows = false; // the row grid shows rows (empty after a failed select)
        ResultTable rows;
        int affected = -1;
        bool refreshTables = false;
        QString error; // the engine's text, empty on success
    };
    // The editor's text as one statement.
    Outcome runStatement(const QString& text);

    struct ScriptOutcome {
        bool ok = true;
        int failedLine = 0; // counted from 1
        QString statement;
        QString error;
        bool showsRows = false;
        ResultTable rows; // the last select's rows
        int executed = 0;
        QString message() const;
    };
    // One statement per line; empty lines and lines starting with "//" are
    // skipped. The first failing line stops the script and undoes all it changed.
    ScriptOutcome runScript(const QString& text);

    bool pending() const { return m_changes > 0; }
    int pendingCount() const { return m_changes; }
    void commit();
    void rollback();

    // Deletes every row of table once the operator confirmed (table and row count named).
    bool emptyTable(const QString& table);
    // In the rows shown (taken from table), replaces every occurrence of search,
    // in any case, by replacement in column, once the operator confirmed. Gives
    // the number of rows changed. Raises UserError for an empty search text.
    int replaceInColumn(const QString& table, const QString& column, const ResultTable& shown,
                        const QString& search, const QString& replacement);

  private:
    ResultTable query(const QString& sql);
    void command(const QString& sql, int* affected = nullptr, ResultTable* rows = nullptr);
    void begin();
    void endTransaction(const char* how);
    template <class F> void inStatement(F&& fn);
    void checkTable(const QString& table);

    std::unique_ptr<Database> m_db;
    QStringList m_sharers;
    bool m_inTransaction = false;
    int m_changes = 0;
};

} // namespace qor
