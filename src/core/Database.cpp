#include "core/Database.h"

#include "core/PrivateFile.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlResult>
#include <QUrlQuery>
#include <sqlite3.h>

namespace qor {

namespace {

QAtomicInt connectionCounter;

QString engineText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

// Bounds on every wait of a till on PostgreSQL. Several tills share the server and
// lock tables while they write (new keys, order lines, ticket recording): a station
// that drops off the network in the middle of a write must not hold the others for
// more than a few seconds, and no till waits without end on a dead link.
//
// On the connection (libpq; seconds, tcp_user_timeout in milliseconds):
//   connect_timeout 5        a server that does not answer is reported at once;
//   keepalives 5 / 2 / 3     probes after 5 s of silence, every 2 s, 3 missed: a
//                            dead link is noticed in about 11 s while the till waits;
//   tcp_user_timeout 10000   data sent that the network never acknowledges.
// On the session (server settings, milliseconds):
//   idle_in_transaction_session_timeout 5000: the server ends the session of a till
//                            that stays silent inside a transaction (cut off, or
//                            stalled): its writes are rolled back and its locks freed.
//                            The till's transactions never wait for the operator or
//                            a device, so a live till never stays silent that long;
//   lock_timeout 8000        longer than the above, so that a till queued behind a
//                            station that vanished gets the lock rather than an error;
//                            a lock held longer by a live till gives "occupée, réessayez";
//   statement_timeout 60000  no statement of the till runs that long, reports included;
//   tcp_keepalives 5 / 2 / 3 and tcp_user_timeout 10000: the server notices a dead
//                            till as the till notices a dead server.
// The URI's query changes any of them (postgresql://qor:secret@server/qor?lock_timeout=3000);
// other libpq options in the query (sslmode, ...) are handed to libpq as they stand.
using OptionList = QList<QPair<QString, QString>>;

const OptionList& connectionDefaults() {
    static const OptionList s = {{"connect_timeout", "5"},  {"keepalives", "1"},
                                 {"keepalives_idle", "5"},  {"keepalives_interval", "2"},
                                 {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"}};
    return s;
}

const OptionList& sessionDefaults() {
    static const OptionList s = {{"idle_in_transaction_session_timeout", "5000"},
                                 {"lock_timeout", "8000"},
                                 {"statement_timeout", "60000"},
                                 {"tcp_keepalives_idle", "5"},
                                 {"tcp_keepalives_interval", "2"},
                                 {"tcp_keepalives_count", "3"},
                                 {"tcp_user_timeout", "10000"}};
    return s;
}

void setValue(OptionList& settings, const QString& key, const QString& value) {
    for (auto& kv : settings)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    settings.append({key, value});
}

// A libpq connection option, its value quoted.
QString connectOption(const QString& key, QString value) {
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return key + QStringLiteral("='") + value + u'\'';
}

// The kind of an engine failure, from SQLite's result code or PostgreSQL's SQLSTATE.
DbError::Kind kindOf(Engine engine, const QSqlError& e) {
    using K = DbError::Kind;
    const QString code = e.nativeErrorCode();
    if (engine == Engine::SQLite) {
        switch (code.toInt() & 0xff) { // the primary code of an extended one
        case 5:                        // SQLITE_BUSY
        case 6:                        // SQLITE_LOCKED
            return K::Busy;
        case 3: // SQLITE_PERM
        case 8: // SQLITE_READONLY
            return K::ReadOnly;
        case 10: // SQLITE_IOERR
        case 14: // SQLITE_CANTOPEN
            return K::Lost;
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            return K::Corrupt;
        case 13: // SQLITE_FULL
            return K::DiskFull;
        default:
            break;
        }
        // SQLite's texts are never translated.
        const QString t = engineText(e);
        if (t.contains(u"no such table") || t.contains(u"no such column") ||
            t.contains(u"has no column named"))
            return K::OldStructure;
        return K::Other;
    }
    // No SQLSTATE: libpq failed on its side, which means the link.
    if (code.isEmpty()) return e.type() == QSqlError::NoError ? K::Other : K::Lost;
    if (code == u"55P03" || code == u"57014" || code == u"40P01" || code == u"40001") return K::Busy;
    if (code.startsWith(u"08") || code == u"57P01" || code == u"57P02" || code == u"57P03" ||
        code == u"25P03")
        return K::Lost;
    if (code == u"42P01" || code == u"42703") return K::OldStructure;
    if (code == u"25006" || code == u"42501") return K::ReadOnly;
    if (code == u"53100") return K::DiskFull;
    if (code == u"XX001" || code == u"XX002") return K::Corrupt;
    return K::Other;
}

// Looks at an existing file without changing it: it must be a SQLite database, and
// hold requiredTable when one is given. A read-only connection reads its tables;
// when no other connection has the file open (no -wal beside it) that connection is
// "immutable" too, so that not even SQLite's side files appear next to the file.
void inspectSqliteFile(const QString& path, const QString& requiredTable, const QString& probeName) {
    auto refuse = [&](const QString& why) {
        throw NotTillDatabase(
            QStringLiteral("Le fichier %1 n'est pas une base de données de la caisse : %2.\r"
                           "Il n'a pas été modifié.")
                .arg(path, why));
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(path, f.errorString()));
    const QByteArray head = f.read(16);
    f.close();
    if (head.isEmpty()) refuse(QStringLiteral("il est vide"));
    if (head != QByteArray("SQLite format 3\0", 16)) refuse(QStringLiteral("ce n'est pas une base SQLite"));
    if (requiredTable.isEmpty()) return;

    QStringList tables;
    QString problem;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probeName);
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(QFile::exists(path + QStringLiteral("-wal")) ? QStringLiteral("mode=ro")
                                                                  : QStringLiteral("mode=ro&immutable=1"));
        probe.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (probe.open()) {
            QSqlQuery q(probe);
            if (q.exec(QStringLiteral("select name from sqlite_master where type = 'table'"))) {
                while (q.next())
                    tables << q.value(0).toString();
            } else {
                problem = engineText(q.lastError());
            }
        } else {
            problem = engineText(probe.lastError());
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(probeName);
    if (!problem.isEmpty()) refuse(QStringLiteral("il est illisible ou abîmé (%1)").arg(problem));
    if (!tables.contains(requiredTable, Qt::CaseInsensitive))
        refuse(QStringLiteral("la table %1 n'y est pas").arg(requiredTable));
}

} // namespace

DbTarget DbTarget::parse(const QString& line) {
    DbTarget t;
    const QString s = line.trimmed();
    if (s.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
        s.startsWith(u"postgres://", Qt::CaseInsensitive)) {
        t.engine = Engine::PostgreSQL;
        t.url = QUrl(s);
    } else {
        t.engine = Engine::SQLite;
        t.path = s;
    }
    return t;
}

QString DbTarget::describe() const {
    if (engine == Engine::SQLite) return path;
    QUrl u = url;
    u.setPassword({});
    return u.toString();
}

Database::Database(const DbTarget& target, std::unique_ptr<Dialect> dialect)
    : m_target(target), m_dialect(std::move(dialect)) {
    m_name = QStringLiteral("qor-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

Database::~Database() {
    dropStatements();
    if (m_db.isValid()) {
        if (m_depth > 0 && !m_lost) m_db.exec(QStringLiteral("ROLLBACK"));
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<Database> Database::open(const DbTarget& target, Mode mode, const QString& requiredTable) {
    std::unique_ptr<Database> d(new Database(target, Dialect::create(target.engine)));
    if (target.engine == Engine::SQLite)
        d->openSqlite(mode, requiredTable);
    else
        d->openPostgres(requiredTable);
    return d;
}

void Database::openSqlite(Mode mode, const QString& requiredTable) {
    const QString& path = m_target.path;
    const QFileInfo fi(path);
    if (path.isEmpty()) throw UserError(QStringLiteral("Aucun chemin de base de données n'est donné."));
    if (mode == Mode::OpenExisting) {
        if (!fi.exists() || !fi.isFile())
            throw UserError(QStringLiteral("Impossible d'acceder à la base de données.\r\r"
                                           "Verifier le dossier disque ou réseau.\r\r"
                                           "Fichier cherché : %1")
                                .arg(path));
        const bool fileWritable =
            fi.isWritable() &&
            (fi.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
        const QFileInfo dir(fi.absolutePath());
        const bool dirWritable =
            dir.isWritable() &&
            (dir.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
        if (!fileWritable || !dirWritable)
            throw UserError(QStringLiteral("La base de données %1 n'est pas accessible en écriture.\r"
                                           "Vérifiez les droits sur le fichier et sur son dossier.")
                                .arg(path));
        inspectSqliteFile(path, requiredTable, m_name + QStringLiteral("-examen"));
    } else if (fi.exists()) {
        throw UserError(QStringLiteral("Le fichier %1 existe déjà : il n'est pas remplacé.").arg(path));
    } else {
        // Customer records are personal data: the new file (and the journal files
        // SQLite makes beside it with the same mode) is for the till's user only.
        createPrivateFile(path);
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!m_db.open())
        throw UserError(QStringLiteral("Impossible d'ouvrir la base de données %1 : %2")
                            .arg(path, engineText(m_db.lastError())));
    try {
        // Checks that the file is a database before anything is written to it.
        scalar(QStringLiteral("select count(*) from sqlite_master"));
        startSession();
    } catch (const DbError& e) {
        throw NotTillDatabase(QStringLiteral("Le fichier %1 n'est pas une base de données de la caisse (%2).")
                                  .arg(path, e.text()));
    }
}

void Database::openPostgres(const QString& requiredTable) {
    const QUrl& u = m_target.url;
    OptionList options = connectionDefaults();
    m_session = sessionDefaults();
    const auto items = QUrlQuery(u).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
        bool session = false;
        for (const auto& kv : sessionDefaults())
            session = session || (kv.first == key && key != u"tcp_user_timeout");
        setValue(session ? m_session : options, key, value);
    }
    QStringList connect;
    for (const auto& [key, value] : options) {
        if (value.contains(u';'))
            throw UserError(QStringLiteral("L'option %1 de l'adresse %2 contient un point-virgule : corrigez "
                                           "la première ligne de config.ini.")
                                .arg(key, m_target.describe()));
        connect << connectOption(key, value);
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    m_db.setHostName(u.host().isEmpty() ? QStringLiteral("localhost") : u.host());
    m_db.setPort(u.port(5432));
    m_db.setUserName(u.userName());
    m_db.setPassword(u.password());
    QString dbname = u.path();
    if (dbname.startsWith(u'/')) dbname.remove(0, 1);
    m_db.setDatabaseName(dbname);
    m_db.setConnectOptions(connect.join(u';'));
    if (!m_db.open())
        throw UserError(QStringLiteral("Le serveur PostgreSQL %1 ne répond pas ou refuse la connexion :\r%2\r"
                                       "Vérifiez que le serveur est démarré, ainsi que l'adresse, "
                                       "l'utilisateur et le mot de passe de config.ini.")
                            .arg(m_target.describe(), engineText(m_db.lastError())));
    try {
        startSession();
    } catch (const DbError& e) {
        throw UserError(QStringLiteral("Le serveur PostgreSQL %1 refuse un réglage de la connexion :\r%2\r"
                                       "Vérifiez les options de l'adresse dans config.ini.")
                            .arg(m_target.describe(), e.text()));
    }
    if (!requiredTable.isEmpty() && !hasTable(requiredTable))
        throw NotTillDatabase(
            QStringLiteral("La base %1 ne contient pas la table %2 : ce n'est pas une base de "
                           "la caisse.")
                .arg(m_target.describe(), requiredTable));
}

// What each new connection sets before its first statement.
void Database::startSession() {
    if (engine() == Engine::SQLite) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        return;
    }
    exec(QStringLiteral("SET client_min_messages TO WARNING"));
    for (const auto& [name, value] : std::as_const(m_session))
        scalar(QStringLiteral("select set_config(?, ?, false)"), {name, value});
}

// After a broken link, the next operation opens a new connection. Never inside a
// transaction: what the broken one wrote is gone, so the transaction fails whole.
void Database::reconnectIfLost() {
    if (!m_lost) return;
    if (m_depth > 0)
        throw DbError(QStringLiteral("connexion perdue pendant la transaction"), {}, DbError::Kind::Lost);
    dropStatements();
    m_db.close();
    if (!m_db.open()) throw DbError(engineText(m_db.lastError()), {}, DbError::Kind::Lost);
    m_lost = false;
    try {
        startSession();
    } catch (const DbError&) {
        m_lost = true;
        throw;
    }
}

DbError Database::failure(const QSqlError& error, const QString& sql) {
    const DbError::Kind kind = kindOf(engine(), error);
    if (kind == DbError::Kind::Lost) m_lost = true;
    return DbError(engineText(error), sql, kind);
}

void Database::dropStatements() {
    m_cache.clear();
    for (sqlite3_stmt* s : std::as_const(m_sqlite))
        sqlite3_finalize(s);
    m_sqlite.clear();
}

sqlite3_stmt* Database::sqliteStatement(const QString& sql) {
    if (engine() != Engine::SQLite) return nullptr;
    reconnectIfLost();
    if (sqlite3_stmt* s = m_sqlite.value(sql)) return s;
    const QVariant h = m_db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(handle, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sql);
    m_sqlite.insert(sql, s);
    return s;
}

QSqlQuery& Database::prepared(const QString& sql) {
    reconnectIfLost();
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) return *it;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw failure(q.lastError(), sql);
    return *m_cache.insert(sql, q);
}

void Database::run(QSqlQuery& q, const QString& sql, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        throw failure(e, sql);
    }
}

int Database::exec(const QString& sql, const QVariantList& params) {
    if (params.isEmpty()) {
        // Statements without values (DDL, pragmas) are run as they stand.
        reconnectIfLost();
        QSqlQuery q(m_db);
        if (!q.exec(sql)) throw failure(q.lastError(), sql);
        return q.numRowsAffected();
    }
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

Rows Database::select(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    Rows rows;
    while (q.next())
        rows.append(q.record());
    q.finish();
    return rows;
}

void Database::each(const QString& sql, const QVariantList& params,
                    const std::function<void(const QSqlQuery&)>& fn) {
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    try {
        while (q.next())
            fn(q);
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    QVariant v;
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

QSqlQuery Database::stream(const QString& sql, const QVariantList& params) {
    reconnectIfLost();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw failure(q.lastError(), sql);
    run(q, sql, params);
    return q;
}

Rows Database::selectReadOnly(const QString& sql, QSqlRecord* columns) {
    reconnectIfLost();
    const QString refused = QStringLiteral("Cette requête modifierait la base : elle n'est pas exécutée.");
    const bool pg = engine() == Engine::PostgreSQL;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    struct ReadOnlyTransaction {
        QSqlDatabase& db;
        bool open = false;
        ~ReadOnlyTransaction() {
            if (open) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
    } tx{m_db};
    if (pg) {
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("BEGIN TRANSACTION READ ONLY"))) throw failure(begin.lastError());
        tx.open = true;
    }
    if (!q.prepare(sql)) {
        const QSqlError e = q.lastError();
        if (pg && e.nativeErrorCode() == QLatin1String("25006")) throw WritingRefused(refused);
        throw failure(e, sql);
    }
    if (!pg) {
        const QVariant h = q.result()->handle();
        sqlite3_stmt* stmt = h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0
                                 ? *static_cast<sqlite3_stmt* const*>(h.constData())
                                 : nullptr;
        if (!stmt) throw DbError(QStringLiteral("Requête non préparée."), sql);
        if (!sqlite3_stmt_readonly(stmt)) throw WritingRefused(refused);
    }
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        // 25006: read-only SQL transaction
        if (pg && e.nativeErrorCode() == QLatin1String("25006")) throw WritingRefused(refused);
        throw failure(e, sql);
    }
    if (columns) *columns = q.record();
    Rows rows;
    while (q.next())
        rows << q.record();
    return rows;
}

void Database::begin() {
    reconnectIfLost();
    QSqlQuery q(m_db);
    if (!q.exec(m_dialect->beginWrite())) throw failure(q.lastError());
    m_depth = 1;
}

void Database::commit() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        DbError e = failure(q.lastError());
        // The server may have committed before the link broke: the operator must check.
        if (e.kind() == DbError::Kind::Lost) e = DbError(e.text(), {}, DbError::Kind::LostAtCommit);
        throw e; // the caller's catch rolls back
    }
    m_depth = 0;
}

void Database::rollback() {
    for (auto& q : m_cache)
        q.finish();
    // On a broken link the server has already rolled the transaction back.
    if (!m_lost) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    m_depth = 0;
}

qint64 Database::nextKey(const QString& table, const QString& column, const QString& where) {
    if (m_depth == 0) throw DbError(QStringLiteral("Clé %1.%2 demandée hors transaction").arg(table, column));
    const QString lock = m_dialect->lockTable(table);
    if (!lock.isEmpty()) exec(lock);
    const QVariant v =
        scalar(QStringLiteral("select max(%1) from %2%3")
                   .arg(column, table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

bool Database::hasTable(const QString& table) {
    reconnectIfLost();
    const QStringList tables = m_db.tables();
    for (const QString& t : tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList Database::columns(const QString& table) {
    reconnectIfLost();
    QStringList names;
    QString t = table;
    if (engine() == Engine::PostgreSQL) t = t.toLower();
    const QSqlRecord r = m_db.record(t);
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

bool Database::hasColumn(const QString& table, const QString& column) {
    return columns(table).contains(column, Qt::CaseInsensitive);
}

bool Database::hasIndex(const QString& index) {
    const QString sql = engine() == Engine::PostgreSQL
                            ? QStringLiteral("select count(*) from pg_indexes where schemaname = "
                                             "current_schema() and indexname = lower(?)")
                            : QStringLiteral("select count(*) from sqlite_master where type = 'index' and "
                                             "lower(name) = lower(?)");
    return scalar(sql, {index}).toInt() > 0;
}

} // namespace qor
