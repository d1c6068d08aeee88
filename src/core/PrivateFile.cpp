/*
 * Writes and creates files that only their owner may read or write, and builds the start-up
 * warning about a readable database password. Every failure throws a French UserError naming the
 * file.
 */
#include "core/PrivateFile.h"

#include "core/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace qor {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

UserError cannotWrite(const QString& path, const QString& why) {
    return UserError(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(path, why));
}

} // namespace

void writePrivateFile(const QString& path, const QByteArray& content) {
    // A temporary file of the same folder is created for the owner only, filled, then
    // renamed over the old file: readers see the old file or the new one, never a part.
    QTemporaryFile tmp(QFileInfo(path).absolutePath() + QStringLiteral("/.XXXXXX.tmp"));
    if (!tmp.open()) throw cannotWrite(path, tmp.errorString());
    if (tmp.write(content) != content.size() || !tmp.flush()) throw cannotWrite(path, tmp.errorString());
    // Permissions are set before the rename, so the file already has owner-only rights when it
    // appears at path.
    tmp.setPermissions(ownerOnly);
    tmp.close();
    // If any earlier step throws, tmp is still auto-removed on destruction, and the file at path
    // is left as it was.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw cannotWrite(path, QStringLiteral("le renommage a échoué"));
    // After the rename the content lives at path. Auto-removal is switched off so that tmp's
    // destructor leaves it alone.
    tmp.setAutoRemove(false);
}

void createPrivateFile(const QString& path) {
    QFile f(path);
    // NewOnly makes the open fail when path already exists, so an existing file is never
    // truncated. The owner-only mode is applied at creation.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        throw cannotWrite(path, f.errorString());
    f.close();
}

QString configPasswordWarning(const QString& configIni) {
    QFile f(configIni);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Only the first line of config.ini is read as the database target.
    const DbTarget target = DbTarget::parse(QString::fromUtf8(f.readLine()).trimmed());
    // Only a PostgreSQL target with a non-empty password in its URL can lead to a warning.
    if (target.engine != Engine::PostgreSQL || target.url.password().isEmpty()) return {};
    // If neither group nor others can read the file, there is nothing to say.
    if (!(QFileInfo(configIni).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))) return {};
    const QString path = QDir::toNativeSeparators(QFileInfo(configIni).absoluteFilePath());
    return QStringLiteral("Attention : le fichier %1 contient le mot de passe de la base de données et "
                          "d'autres utilisateurs de cet ordinateur peuvent le lire.\r"
                          "Réservez-le à l'utilisateur de la caisse : chmod 600 %1")
        .arg(path);
}

} // namespace qor
