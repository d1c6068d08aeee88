/*
 * Formats values for semicolon-separated lines and saves text through QSaveFile, which replaces
 * the target only on a successful commit.
 */
#include "reports/CsvFile.h"

#include "core/DbError.h"

#include <QSaveFile>

namespace qor::CsvFile {

QString field(const QString& value) {
    // A value with an outer blank is quoted too; inner quotes are doubled, so say "hi" becomes
    // "say ""hi""".
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r') &&
        value == value.trimmed())
        return value;
    QString v = value;
    return u'"' + v.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void save(const QString& path, const QString& text) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF") < 0 || f.write(text.toUtf8()) < 0 ||
        !f.commit())
        throw UserError(
            QStringLiteral("Le fichier %1 n'a pas pu être écrit :\r%2").arg(path, f.errorString()));
}

} // namespace qor::CsvFile
