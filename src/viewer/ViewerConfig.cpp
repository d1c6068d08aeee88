/*
 * Finds the database to open at start from the first line of config.ini in the working folder.
 */
#include "viewer/ViewerConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qor {

QString ViewerConfig::valueOf(const QString& line) {
    const QString s = line.trimmed();
    // An address may carry "=" in its options (?sslmode=require): it is taken whole.
    if (s.startsWith(u"postgres", Qt::CaseInsensitive)) return s;
    const qsizetype eq = s.indexOf(u'=');
    // e.g. "base = caisse.db" gives "caisse.db"; a line with no "=" is taken as the path itself.
    return eq < 0 ? s : s.mid(eq + 1).trimmed();
}

QString ViewerConfig::databaseAtStart(const QString& workDir) {
    QFile f(QDir(workDir).filePath(QStringLiteral("config.ini")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // Only the first line is read; a byte-order mark is stripped so it does not stick to the path.
    const QString first = QString::fromUtf8(f.readLine()).remove(u'\uFEFF');
    QString value = valueOf(first);
    if (value.isEmpty()) return {};
    if (!value.startsWith(u"postgres", Qt::CaseInsensitive) && QFileInfo(value).isRelative())
        value = QDir(workDir).filePath(value);
    return value;
}

} // namespace qor
