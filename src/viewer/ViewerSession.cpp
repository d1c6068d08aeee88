/*
 * Runs the viewer's reads and changes on one database, keeping one transaction open across them
 * until commit or rollback. open builds the connection and asks the operator through Prompt when
 * TillPresence finds other users. Every change passes through inStatement or runScript's
 * savepoint: begin starts the transaction the first time, a savepoint wraps the work, and a
 * failure rolls back to the savepoint and, when nothing earlier is pending, ends the transaction
 * too. m_inTransaction says whether BEGIN was sent; m_changes counts successful change operations
 * until commit or rollback resets it.
 */
#include "viewer/ViewerSession.h"

#include "core/Database.h"
#include "core/Prompt.h"
#include "viewer/StatementText.h"
#include "viewer/TillPresence.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrlQuery>

namespace qor {

namespace {

QString engineText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

// Statements that would end or nest the operator's transaction behind its back.
bool isTransactionControl(const QString& statement) {
    // Matched on the folded text, so "commit" or " rollback;" are caught as well as "COMMIT".
    static const QRegularExpression words(
        QStringLiteral("^\\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE|START\\s+TRANSACTION|ABORT)\\b"));
    return words.match(StatementText::foldUpper(statement)).hasMatch();
}

const QString transactionControlRefused = QStringLiteral(
    "Les instructions de transaction (BEGIN, COMMIT, ROLLBACK...) ne sont pas acceptées ici : "
    "les modifications se valident avec le bouton « Valider » et s'annulent avec « Annuler ».");

} // namespace

ViewerSession::ViewerSession() = default;

ViewerSession::~ViewerSession() {
    close();
}

bool ViewerSession::open(const QString& target, const QString& user, const QString& password) {
    // Any previous database is closed first, which rolls back its pending work.
    close();
    DbTarget t = DbTarget::parse(target);
    if (t.engine == Engine::PostgreSQL) {
        if (!user.isEmpty()) t.url.setUserName(user);
        if (!password.isEmpty()) t.url.setPassword(password);
        // Work pending here waits for the operator's commit: unlike a till's session,
        // the viewer's is never ended by the server for staying idle in its transaction.
        QUrlQuery query(t.url);
        // Removed before added, so the address carries this parameter once, whatever it held
        // before.
        query.removeAllQueryItems(QStringLiteral("idle_in_transaction_session_timeout"));
        query.addQueryItem(QStringLiteral("idle_in_transaction_session_timeout"), QStringLiteral("0"));
        t.url.setQuery(query);
    }
    auto db = Database::open(t);
    if (t.engine == Engine::SQLite) {
        // A till writing at that moment makes the viewer wait a little, not freeze.
        db->exec(QStringLiteral("PRAGMA busy_timeout = 3000"));
    }
    // Checked on the new connection before it is kept; if the operator declines, db is destroyed
    // on return and m_db stays empty after the close above.
    const QStringList found = TillPresence::signs(*db);
    if (!found.isEmpty() &&
        !Prompt::current().ask(QStringLiteral("Attention : %1.\rCette base est en service. Tant que vos "
                                              "modifications ne sont pas validées, elles peuvent bloquer "
                                              "la caisse ; une fois validées, la caisse les voit aussitôt.\r"
                                              "Ouvrir quand même cette base ?")
                                   .arg(found.join(QStringLiteral(" ; ")))))
        return false;
    m_db = std::move(db);
    m_sharers = found;
    return true;
}

bool ViewerSession::needsLogin(const QString& target) {
    const DbTarget t = DbTarget::parse(target);
    return t.engine == Engine::PostgreSQL && (t.url.userName().isEmpty() || t.url.password().isEmpty());
}

QString ViewerSession::displayName(const QString& target) {
    return DbTarget::parse(target).describe();
}

void ViewerSession::close() {
    // Pending work is rolled back before the connection is dropped; the counters are reset even
    // when no database was open.
    if (m_db && m_inTransaction) endTransaction("ROLLBACK");
    m_db.reset();
    m_sharers.clear();
    m_inTransaction = false;
    m_changes = 0;
}

QString ViewerSession::describe() const {
    return m_db ? m_db->target().describe() : QString();
}

QStringList ViewerSession::tables() {
    if (!m_db) return {};
    QStringList names;
    // SQLite's own sqlite_ tables are left out, and the names are sorted without regard to case.
    for (const QString& t : m_db->handle().tables(QSql::Tables))
        if (!t.startsWith(u"sqlite_", Qt::CaseInsensitive)) names << t;
    names.sort(Qt::CaseInsensitive);
    return names;
}

void ViewerSession::checkTable(const QString& table) {
    // The name must be exactly one listed by tables(), so only a catalogue name reaches the
    // statements below that splice it into their text.
    if (table.isEmpty() || !tables().contains(table))
        throw UserError(QStringLiteral("Choisissez d'abord une table dans la liste des tables."));
}

QList<FieldInfo> ViewerSession::structure(const QString& table) {
    checkTable(table);
    return TableStructure::read(*m_db, table);
}

ResultTable ViewerSession::query(const QString& sql) {
    QSqlQuery q(m_db->handle());
    q.setForwardOnly(true);
    // Failure raises DbError with the engine's own text, or Qt's text when the engine gives none.
    if (!q.exec(sql)) throw DbError(engineText(q.lastError()), sql);
    ResultTable t;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        t.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        t.rows << row;
    }
    return t;
}

void ViewerSession::command(const QString& sql, int* affected, ResultTable* rows) {
    QSqlQuery q(m_db->handle());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw DbError(engineText(q.lastError()), sql);
    if (affected) *affected = q.numRowsAffected();
    // Rows are gathered only when rows is given and the statement returned a result set, such as
    // an update with a returning clause.
    if (rows && q.isSelect()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            rows->columns << rec.fieldName(i);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            rows->rows << row;
        }
    }
}

void ViewerSession::begin() {
    // Does nothing while a transaction is open, so calling it before each statement starts only
    // one.
    if (m_inTransaction) return;
    command(QStringLiteral("BEGIN"));
    m_inTransaction = true;
    m_changes = 0;
}

void ViewerSession::endTransaction(const char* how) {
    QSqlQuery q(m_db->handle());
    // The outcome is not checked: the flags are reset whether or not the engine accepted the
    // statement.
    q.exec(QString::fromLatin1(how));
    m_inTransaction = false;
    m_changes = 0;
}

template <class F> void ViewerSession::inStatement(F&& fn) {
    begin();
    // The savepoint lets a failing statement undo only itself; on PostgreSQL, where an error
    // spoils the whole transaction, rolling back to it lets the transaction go on.
    command(QStringLiteral("SAVEPOINT tabulo_statement"));
    try {
        fn();
        command(QStringLiteral("RELEASE SAVEPOINT tabulo_statement"));
    } catch (...) {
        QSqlQuery q(m_db->handle());
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tabulo_statement"));
        q.exec(QStringLiteral("RELEASE SAVEPOINT tabulo_statement"));
        // With nothing pending before this statement, the transaction begun for it is ended, so a
        // first failing statement leaves none open.
        if (m_changes == 0) endTransaction("ROLLBACK");
        throw;
    }
}

ResultTable ViewerSession::showTable(const QString& table) {
    checkTable(table);
    // With work pending, even a read is wrapped in a savepoint so its failure does not spoil the
    // transaction; otherwise it runs outside any transaction.
    if (m_inTransaction) {
        ResultTable rows;
        inStatement([&] { rows = query(QStringLiteral("SELECT * FROM ") + table); });
        return rows;
    }
    return query(QStringLiteral("SELECT * FROM ") + table);
}

int ViewerSession::rowCount(const QString& table) {
    checkTable(table);
    return static_cast<int>(
        query(QStringLiteral("select count(*) from ") + table).rows.value(0).value(0).toLongLong());
}

ViewerSession::Outcome ViewerSession::runStatement(const QString& text) {
    Outcome out;
    const QString sql = text.trimmed();
    if (!m_db) {
        out.error = QStringLiteral("Aucune base n'est ouverte.");
        return out;
    }
    if (sql.isEmpty()) {
        out.error = QStringLiteral("La requête est vide.");
        return out;
    }
    // Refused before running, because a BEGIN or COMMIT sent here would leave m_inTransaction out
    // of step with the server.
    if (isTransactionControl(sql)) {
        out.error = transactionControlRefused;
        return out;
    }
    if (StatementText::isSelect(sql)) {
        // A select that fails shows its error and no rows: never the previous answer.
        out.showsRows = true;
        try {
            if (m_inTransaction)
                inStatement([&] { out.rows = query(sql); });
            else
                out.rows = query(sql);
        } catch (const DbError& e) {
            out.rows = {};
            out.error = e.text();
        }
        return out;
    }
    try {
        ResultTable rows;
        inStatement([&] { command(sql, &out.affected, &rows); });
        // Counted once per successful statement, whatever its affected row count, so an update
        // touching no row still makes the work pending.
        ++m_changes;
        if (!rows.isEmpty()) {
            out.showsRows = true;
            out.rows = rows;
        }
        // Anything but an insert may have created, dropped or renamed a table, so the caller is
        // asked to reload the table list.
        out.refreshTables = !StatementText::isInsert(sql);
    } catch (const DbError& e) {
        out.error = e.text();
    }
    return out;
}

QString ViewerSession::ScriptOutcome::message() const {
    if (ok) return QStringLiteral("Fin de traitement.");
    return QStringLiteral("Ligne %1 : %2\r%3\rLe traitement est arrêté ; les modifications de ce script sont "
                          "annulées.")
        .arg(failedLine)
        .arg(statement, error);
}

ViewerSession::ScriptOutcome ViewerSession::runScript(const QString& text) {
    ScriptOutcome out;
    if (!m_db) {
        out.ok = false;
        out.error = QStringLiteral("Aucune base n'est ouverte.");
        return out;
    }
    // Carriage returns are dropped so files with Windows line ends split the same way.
    const QStringList lines = QString(text).remove(u'\r').split(u'\n');
    bool savepoint = false;
    int changed = 0;
    // The savepoint is set lazily: a script of selects alone, run with nothing pending, opens no
    // transaction.
    const auto markStart = [&] {
        begin();
        command(QStringLiteral("SAVEPOINT tabulo_script"));
        savepoint = true;
    };
    // With work pending, even a failing select must not spoil the transaction.
    if (m_inTransaction) markStart();
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // Skipped lines still count in i, so failedLine is the line's number in the editor.
        if (line.isEmpty() || line.startsWith(QStringLiteral("//"))) continue;
        try {
            if (isTransactionControl(line)) throw DbError(transactionControlRefused, line);
            if (StatementText::isSelect(line)) {
                out.rows = query(line);
                out.showsRows = true;
            } else {
                if (!savepoint) markStart();
                ResultTable rows;
                command(line, nullptr, &rows);
                if (!rows.isEmpty()) {
                    out.rows = rows;
                    out.showsRows = true;
                }
                // changed reaches m_changes only when the whole script succeeds.
                ++changed;
            }
            ++out.executed;
        } catch (const DbError& e) {
            out.ok = false;
            out.failedLine = i + 1;
            out.statement = line;
            out.error = e.text();
            if (savepoint) {
                QSqlQuery q(m_db->handle());
                q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tabulo_script"));
                q.exec(QStringLiteral("RELEASE SAVEPOINT tabulo_script"));
                // Rolling back to tabulo_script undoes every line the script changed; work pending
                // from before the script stays, and the transaction ends only when there was none.
                if (m_changes == 0) endTransaction("ROLLBACK");
            }
            return out;
        }
    }
    if (savepoint) {
        command(QStringLiteral("RELEASE SAVEPOINT tabulo_script"));
        // e.g. a script of two updates and one select adds 2 to the pending count.
        m_changes += changed;
    }
    return out;
}

void ViewerSession::commit() {
    if (!m_db || !m_inTransaction) return;
    QSqlQuery q(m_db->handle());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString text = engineText(q.lastError());
        // PostgreSQL ends a transaction whose commit failed; SQLite keeps it for another try.
        if (m_db->engine() == Engine::PostgreSQL) {
            m_inTransaction = false;
            m_changes = 0;
            throw UserError(QStringLiteral("La validation a échoué ; les modifications sont annulées :\r") +
                            text);
        }
        // The flags stay as they were, so the operator can retry the commit or roll back.
        throw UserError(QStringLiteral("La validation a échoué ; les modifications restent en attente :\r") +
                        text);
    }
    m_inTransaction = false;
    m_changes = 0;
}

void ViewerSession::rollback() {
    if (m_db && m_inTransaction) endTransaction("ROLLBACK");
}

bool ViewerSession::emptyTable(const QString& table) {
    checkTable(table);
    const int rows = rowCount(table);
    // The row count is read before asking, so the question names how many rows will go.
    if (!Prompt::current().ask(QStringLiteral("Vider la table %1 : ses %2 lignes seront supprimées.\r"
                                              "La suppression restera à valider.\rContinuer ?")
                                   .arg(table)
                                   .arg(rows)))
        return false;
    inStatement([&] { command(QStringLiteral("delete from ") + table); });
    // The whole delete counts as one pending change.
    ++m_changes;
    return true;
}

int ViewerSession::replaceInColumn(const QString& table, const QString& column, const ResultTable& shown,
                                   const QString& search, const QString& replacement) {
    if (search.isEmpty())
        throw UserError(
            QStringLiteral("Le texte à remplacer est vide : écrivez-le sur la première ligne de la "
                           "requête, et le texte qui le remplace sur la deuxième."));
    checkTable(table);
    const qsizetype col = shown.columnIndex(column);
    if (column.isEmpty() || col < 0)
        throw UserError(
            QStringLiteral("Choisissez dans la structure une colonne affichée de la table %1.").arg(table));
    // Each changed row is found again by its key, or by all its values when the table has none.
    QStringList keys;
    // The key is the primary index the Qt driver reports; with none, all the table's columns serve
    // as the key, so each update matches on every value shown.
    const QSqlIndex primary = m_db->handle().primaryIndex(table);
    for (int i = 0; i < primary.count(); ++i)
        keys << primary.fieldName(i);
    const QList<FieldInfo> fields = TableStructure::read(*m_db, table);
    if (keys.isEmpty())
        for (const FieldInfo& f : fields)
            keys << f.name;
    QList<qsizetype> keyColumns;
    for (const QString& k : keys) {
        const qsizetype i = shown.columnIndex(k);
        // Every key column must be in the grid, since its shown values build each row's where
        // clause.
        if (i < 0)
            throw UserError(
                QStringLiteral("Les lignes affichées ne viennent pas toutes de la table %1 : affichez-la "
                               "d'abord (select * from %1).")
                    .arg(table));
        keyColumns << i;
    }
    struct Change {
        qsizetype row;
        QString value;
    };
    QList<Change> changes;
    for (qsizetype r = 0; r < shown.rows.size(); ++r) {
        const QString before = shown.text(r, col);
        QString after = before;
        // The new value comes from the cell's grid text; e.g. "Rue du Port" with search "RUE" and
        // replacement "Avenue" gives "Avenue du Port", and rows left unchanged are not updated.
        after.replace(search, replacement, Qt::CaseInsensitive);
        if (after != before) changes.append({r, after});
    }
    if (changes.isEmpty()) {
        Prompt::current().inform(
            QStringLiteral("Aucune ligne affichée de la table %1 ne contient « %2 » dans la colonne %3.")
                .arg(table, search, column));
        return 0;
    }
    if (!Prompt::current().ask(
            QStringLiteral("Remplacer « %1 » par « %2 » dans la colonne %3 de la table %4 : "
                           "%5 ligne(s) seront modifiées.\rLe remplacement restera à valider.\r"
                           "Continuer ?")
                .arg(search, replacement, column, table)
                .arg(changes.size())))
        return 0;
    inStatement([&] {
        for (const Change& c : changes) {
            QString where;
            QVariantList params{c.value};
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const QVariant v = shown.rows.at(c.row).value(keyColumns.at(k));
                if (!where.isEmpty()) where += QStringLiteral(" and ");
                // A null key is matched with is null, since = ? against a null matches no row.
                if (v.isNull()) {
                    where += keys.at(k) + QStringLiteral(" is null");
                } else {
                    where += keys.at(k) + QStringLiteral(" = ?");
                    params << v;
                }
            }
            // e.g. a key id of 7 gives "update t set name = ? where id = ?" with the new text and
            // 7 as parameters.
            m_db->exec(QStringLiteral("update %1 set %2 = ? where %3").arg(table, column, where), params);
        }
    });
    // All the updates form one savepoint and count as one pending change, while the caller gets
    // the number of rows changed.
    ++m_changes;
    return static_cast<int>(changes.size());
}

} // namespace qor
