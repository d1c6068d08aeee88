/*
 * Parses the updater's key=value settings file into UpdaterSettings. It throws a UserError, with a
 * hint on what to add, when the file cannot be opened, the delay is not a positive number, or the
 * address is absent or is not an http or https URL with a host.
 */
#include "updater/UpdaterSettings.h"

#include "core/DbError.h"

#include <QDir>
#include <QFile>

namespace qor {

UpdaterSettings UpdaterSettings::read(const QString& folder) {
    const QString path = QDir(folder).filePath(fileName());
    QFile f(path);
    const QString how =
        QStringLiteral("Ajoutez-y la ligne serveur=http://adresse:port du serveur de mise à jour.");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw UserError(QStringLiteral("Le fichier de réglages %1 est introuvable.\r%2").arg(path, how));
    UpdaterSettings s;
    QString address;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(u'#') || eq < 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == u"serveur") {
            address = value;
        } else if (key == u"delai") {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n <= 0)
                throw UserError(QStringLiteral("Dans %1, le délai « %2 » n'est pas un nombre de secondes.")
                                    .arg(path, value));
            s.stallSeconds = n;
        }
    }
    if (address.isEmpty())
        throw UserError(
            QStringLiteral("Le fichier %1 ne donne pas l'adresse du serveur.\r%2").arg(path, how));
    while (address.endsWith(u'/'))
        address.chop(1);
    s.server = QUrl(address, QUrl::StrictMode);
    if (!s.server.isValid() || (s.server.scheme() != u"http" && s.server.scheme() != u"https") ||
        s.server.host().isEmpty())
        throw UserError(QStringLiteral("L'adresse du serveur « %1 » de %2 n'est pas valable.\r%3")
                            .arg(address, path, how));
    return s;
}

} // namespace qor
