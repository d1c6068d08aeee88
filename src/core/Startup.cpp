/*
 * Takes the till from its command line and working folder to a filled TillContext, in a fixed
 * order. The first line of config.ini names the database, which is opened next. The data folder is
 * chosen from the database and checked for writing, and then the optional log is opened. After
 * that the structure is upgraded, and the settings, image folder, VAT and company are loaded. Each
 * blocking problem is rethrown as Startup::Failure with a French message and an exit code, while
 * the log and the password warning go only to Prompt.
 */
#include "core/Startup.h"

#include "core/PrivateFile.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/Upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

namespace qor {

namespace {

QString withSlash(QString dir) {
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// Every ticket, kitchen ticket and report is written to the data folder before it
// is printed: a folder the till cannot write to stops the start rather than every
// sale later. A folder without any write permission counts as closed even for an
// account that could force it.
void checkDataFolder(const QString& folder) {
    const QFileInfo fi(folder);
    bool writable =
        fi.isDir() && (fi.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    if (writable) {
        QTemporaryFile probe(withSlash(folder) + QStringLiteral("qor-essai-XXXXXX"));
        // A real three-byte write and flush follows the permission check, which also catches a
        // full disk. QTemporaryFile removes the probe file when it goes out of scope.
        writable = probe.open() && probe.write("qor", 3) == 3 && probe.flush();
    }
    if (!writable)
        throw Startup::Failure{QStringLiteral("La caisse ne peut pas écrire dans son dossier de travail %1 : "
                                              "les tickets ne pourraient pas être imprimés.\r"
                                              "Donnez le droit d'écriture sur ce dossier, ou libérez de la "
                                              "place sur son disque, puis relancez la caisse.")
                                   .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)))};
}

} // namespace

QString Startup::databaseTarget(const Options& o) {
    const QString ini = QDir(o.workDir).filePath(QStringLiteral("config.ini"));
    QFile f(ini);
    if (!f.exists())
        throw Failure{QStringLiteral("Le fichier config.ini est introuvable dans le dossier %1.\r"
                                     "Sa première ligne doit donner le chemin de la base de données "
                                     "ou une adresse postgresql://.")
                          .arg(QDir::toNativeSeparators(o.workDir))};
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure{QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(ini, f.errorString())};
    const QByteArray content = f.readAll();
    if (content.isEmpty())
        throw Failure{QStringLiteral("Le fichier config.ini (%1) est vide.\r"
                                     "Sa première ligne doit donner le chemin de la base de données "
                                     "ou une adresse postgresql://.")
                          .arg(ini)};
    // Only the first line counts. A file holding just a newline is not empty, so it reaches this
    // line with a blank first line and gets DATA/QOR.db under the program folder.
    QString first = QString::fromUtf8(content).section(u'\n', 0, 0).trimmed();
    if (first.isEmpty()) return withSlash(o.programDir) + QStringLiteral("DATA/QOR.db");
    // A relative path is resolved against the working folder: "base/qor.db" in "/home/caisse"
    // gives "/home/caisse/base/qor.db". Text starting with postgres, in any case, is kept as it
    // is.
    if (!first.startsWith(u"postgres", Qt::CaseInsensitive) && QFileInfo(first).isRelative())
        first = QDir(o.workDir).filePath(first);
    return first;
}

Startup::Outcome Startup::load(TillContext& ctx, const Options& o) {
    ctx.cmd = o.args.value(0);
    ctx.langue = QStringLiteral("FR");
    ctx.DefaultPath = withSlash(o.programDir);

    const DbTarget target = DbTarget::parse(databaseTarget(o));
    const QString exposed = configPasswordWarning(QDir(o.workDir).filePath(QStringLiteral("config.ini")));
    // A non-empty warning about config.ini is only shown, and the start goes on.
    if (!exposed.isEmpty()) Prompt::current().inform(exposed);
    try {
        ctx.db = Database::open(target, Database::Mode::OpenExisting, QStringLiteral("T_CONFIG"));
    } catch (const NotTillDatabase& e) {
        // This case is caught before the general UserError, so it alone gets the hint about
        // config.ini.
        throw Failure{e.text() + QStringLiteral("\rVérifiez la première ligne de config.ini.")};
    } catch (const UserError& e) {
        // A missing database file ends the till quietly after the message.
        const bool missing = target.engine == Engine::SQLite && !QFileInfo::exists(target.path);
        // The exit code is 0 when the SQLite file does not exist, and 1 for any other opening
        // error.
        throw Failure{e.text(), missing ? 0 : 1};
    }
    // The data folder follows the database. It is the folder beside the SQLite file, or DATA under
    // the program folder for a server database, created if needed.
    if (target.engine == Engine::SQLite) {
        const QFileInfo fi(target.path);
        ctx.DefaultAliasPath = withSlash(fi.absolutePath());
        ctx.dbName = fi.fileName();
    } else {
        // Work files of a till on a server database live in the program's DATA folder.
        ctx.DefaultAliasPath = ctx.DefaultPath + QStringLiteral("DATA/");
        ctx.dbName = target.describe();
        QDir().mkpath(ctx.DefaultAliasPath);
    }
    // This runs after DefaultAliasPath is set, because the check and dataFile both depend on it.
    checkDataFolder(ctx.DefaultAliasPath);

    // The action log is optional: one that cannot be used is left aside, unchanged.
    const QString logPath = ctx.dataFile(QStringLiteral("log.db"));
    // The log is opened only when log.db exists. When opening fails, logdb stays empty and the
    // start continues.
    if (QFileInfo::exists(logPath)) {
        try {
            ctx.logdb = Database::open(logPath, Database::Mode::OpenExisting, QStringLiteral("T_LOG"));
        } catch (const UserError& e) {
            Prompt::current().inform(
                QStringLiteral("Le journal des actions log.db ne peut pas être utilisé : "
                               "la caisse démarre sans journal.\r%1\r"
                               "Remplacez ou supprimez log.db pour retrouver le journal.")
                    .arg(e.text()));
        }
    }

    try {
        // The upgrade runs before the settings are read, because fromRecord throws on any column
        // an older structure lacks.
        const Upgrade::Result upgrade = Upgrade::run(*ctx.db);
        if (upgrade == Upgrade::Result::Declined || upgrade == Upgrade::Result::Stopped) return Outcome::Quit;
        // Assigns through the Settings base, so every setting is replaced while paths, user and
        // connections in ctx are kept. Only a first argument of /bo, in any case, selects the
        // back-office row.
        static_cast<Settings&>(ctx) =
            Settings::read(*ctx.db, ctx.cmd.compare(u"/bo", Qt::CaseInsensitive) == 0);
        ctx.DefaultImagesPath =
            ctx.repimages.isEmpty() ? ctx.DefaultPath + QStringLiteral("IMAGES") : ctx.repimages;
        // Unlike the other folders, the images folder is kept without a trailing slash: "/img/"
        // becomes "/img".
        if (ctx.DefaultImagesPath.endsWith(u'/')) ctx.DefaultImagesPath.chop(1);
        ctx.loadVatAndCompany();
    } catch (const UserError& e) {
        throw Failure{e.text()};
    } catch (const DbError& e) {
        throw Failure{QStringLiteral("La caisse ne peut pas démarrer.\r") + e.display()};
    }

    const QString kitchen = ctx.dataFile(QStringLiteral("cuisine.txt"));
    // An empty cuisine.txt is created only when it is missing, and an existing one is left as it
    // is.
    if (!QFileInfo::exists(kitchen)) {
        QFile f(kitchen);
        f.open(QIODevice::WriteOnly);
    }
    return Outcome::Ready;
}

} // namespace qor
