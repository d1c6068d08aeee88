/*
 * Implements the shared cloakroom counter in two steps: read checks the file and parses the number
 * on its first line, and take holds a lock file around reading that number and writing the next
 * one. The rewrite goes through a temporary file that replaces the counter only on commit, so a
 * failure at any step leaves the old number in place. take returns the number read, not the
 * advanced one.
 */
#include "printing/CloakroomCounter.h"

#include "core/DbError.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <limits>

namespace qor {

namespace {

QString advice() {
    return QStringLiteral(
        "Le fichier doit exister et sa première ligne donner le numéro du prochain ticket vestiaire "
        "(par exemple 1).");
}

} // namespace

int CloakroomCounter::read() const {
    QFile f(m_path);
    if (!f.exists())
        throw UserError(QStringLiteral("Le compteur des tickets vestiaire %1 est introuvable : rien n'a été "
                                       "imprimé.\r%2")
                            .arg(m_path, advice()));
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("Le compteur des tickets vestiaire %1 ne peut pas être lu (%2) : rien "
                                       "n'a été imprimé.")
                            .arg(m_path, f.errorString()));
    // Only the first line is read; trimmed drops the line ending, so "42\r\n" gives 42.
    const QString first = QString::fromLatin1(f.readLine()).trimmed();
    bool ok = false;
    const int n = first.toInt(&ok);
    // Negative numbers and non-numbers such as "12a" are refused, and so is the int maximum, so
    // that n + 1 in take cannot overflow.
    if (!ok || n < 0 || n == std::numeric_limits<int>::max())
        throw UserError(QStringLiteral("Le compteur des tickets vestiaire %1 ne commence pas par un numéro "
                                       "(« %2 ») : rien n'a été imprimé.\r%3")
                            .arg(m_path, first, advice()));
    return n;
}

int CloakroomCounter::take() {
    // The lock is released when this object is destroyed, on return as on a throw.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // A till that was killed holding the lock leaves it behind: it is taken over once
    // its process is gone (same machine) or after this long (another machine).
    lock.setStaleLockTime(30000);
    // Another till holding the lock is waited for up to 10 seconds before giving up.
    if (!lock.tryLock(10000))
        throw UserError(QStringLiteral("Le compteur des tickets vestiaire %1 reste occupé par une autre "
                                       "caisse : rien n'a été imprimé. Réessayez dans un instant.")
                            .arg(m_path));
    const int n = read();
    // QSaveFile writes to a temporary file and swaps it in on commit, so the counter is written
    // whole or not at all.
    QSaveFile out(m_path);
    // With 42 in the file, "43\r\n" is written and 42 is returned.
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(n + 1) + "\r\n") < 0 || !out.commit())
        throw UserError(QStringLiteral("Le compteur des tickets vestiaire %1 ne peut pas être écrit (%2) : "
                                       "rien n'a été imprimé.")
                            .arg(m_path, out.errorString()));
    return n;
}

} // namespace qor
