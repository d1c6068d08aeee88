/*
 * Collects signs that something else is using the database the viewer has just opened. For every
 * engine it reads, without taking it, the till's instance lock file and checks that the recorded
 * process still lives on this host. For SQLite it then asks the kernel who holds a lock on the
 * -shm file's marker byte; for PostgreSQL it counts the other server sessions on the same
 * database. Each sign becomes one French sentence.
 */
#include "viewer/TillPresence.h"

#include "core/Database.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qor {

namespace {

// Every SQLite connection in WAL mode keeps a shared lock on this byte of the
// "-shm" file for as long as it is open.
constexpr off_t sqliteShmDmsByte = 128;

QString processName(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).trimmed();
}

QString sqliteHolder(const QString& path) {
    const QByteArray shm = QFile::encodeName(path + QStringLiteral("-shm"));
    const int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
    // With no -shm file to open, no holder is reported.
    if (fd < 0) return {};
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = sqliteShmDmsByte;
    probe.l_len = 1;
    // F_GETLK reports, with its pid, a lock of another process that would block a write lock on
    // that byte; locks of the calling process are never reported, so the viewer's own connection
    // does not count.
    const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
    ::close(fd);
    if (!asked || probe.l_type == F_UNLCK) return {};
    const QString name = processName(probe.l_pid);
    if (name == u"qor9")
        return QStringLiteral("la caisse qor9 (processus %1) a ce fichier de base ouvert").arg(probe.l_pid);
    return QStringLiteral("le programme %1 (processus %2) a ce fichier de base ouvert")
        .arg(name.isEmpty() ? QStringLiteral("?") : name)
        .arg(probe.l_pid);
}

} // namespace

QString TillPresence::lockFilePath() {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    return runtime + QStringLiteral("/qor9.lock");
}

QStringList TillPresence::signs(Database& db) {
    QStringList found;
    {
        // The till's instance lock is read, never taken: taking it even for an instant
        // would make a till starting at that moment believe another one runs, and quit.
        qint64 pid = 0;
        QString host, app;
        if (QLockFile(lockFilePath()).getLockInfo(&pid, &host, &app) && pid > 0 &&
            (host.isEmpty() || host == QSysInfo::machineHostName()) &&
            (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            found << QStringLiteral("la caisse qor9 est ouverte sur ce poste");
    }
    if (db.engine() == Engine::SQLite) {
        const QString holder = sqliteHolder(db.target().path);
        if (!holder.isEmpty()) found << holder;
    } else {
        // Each other session is named by its application name, else its client address, else
        // 'local', with duplicates merged.
        const Rows rows = db.select(QStringLiteral(
            "select count(*), coalesce(string_agg(distinct coalesce(nullif(application_name, ''), "
            "host(client_addr), 'local'), ', '), '') from pg_stat_activity "
            "where datname = current_database() and pid <> pg_backend_pid()"));
        const int others = rows.isEmpty() ? 0 : rows.first().value(0).toInt();
        if (others > 0)
            found << QStringLiteral("%1 autre(s) connexion(s) sont ouvertes sur cette base (%2)")
                         .arg(others)
                         .arg(rows.first().value(1).toString());
    }
    return found;
}

} // namespace qor
