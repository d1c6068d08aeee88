/*
 * Finds an outside program, looking beside the till before the PATH, and starts it detached. A
 * program that is missing or cannot be started becomes a UserError whose message the till can show
 * while it stays open.
 */
#include "rooms/OutsideProgram.h"

#include "core/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qor {

QString OutsideProgram::find(const QString& name, const QString& programDir) {
    if (!programDir.isEmpty()) {
        const QFileInfo beside(QDir(programDir).filePath(name));
        // Only an executable regular file beside the till is taken; a directory or a
        // non-executable file of that name falls through to the PATH search.
        if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

void OutsideProgram::start(const QString& name, const QString& programDir, const QStringList& arguments) {
    const QString path = find(name, programDir);
    if (path.isEmpty())
        throw UserError(QStringLiteral("Le programme « %1 » est introuvable (ni dans le dossier de la "
                                       "caisse, ni dans les programmes installés).\rLa caisse reste "
                                       "ouverte : faites installer « %1 » par votre revendeur.")
                            .arg(name));
    if (!QProcess::startDetached(path, arguments))
        throw UserError(QStringLiteral("Le programme « %1 » n'a pas pu être lancé (%2).\rLa caisse reste "
                                       "ouverte.")
                            .arg(name, path));
}

} // namespace qor
