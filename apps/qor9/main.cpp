// The till program: command-line tools (--help, --version, --new-database, device
// checks) and the till itself.
#include "TillScreens.h"

#include "catalogue/ArticleLabel.h"
#include "closing/ChainCheck.h"
#include "core/Database.h"
#include "core/NewDatabase.h"
#include "core/Startup.h"
#include "core/TillContext.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/TillApplication.h"
#include "printing/DeviceCheck.h"
#include "rooms/ui/Tmainform.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <clocale>
#include <cstdio>

using namespace qor;

namespace {

// Printed as is by --help, and appended to the message about an unknown option.
const char* const usage =
    "Usage : qor9 [/bo] [/nopic]\n"
    "        qor9 --new-database CHEMIN [--demo]\n"
    "        qor9 --print FICHIER DESTINATION\n"
    "        qor9 --display LIGNE1 LIGNE2\n"
    "        qor9 --open-drawer\n"
    "        qor9 --tablet-order SALLE TABLE COUVERTS LIGNE...\n"
    "        qor9 --poll-tablets\n"
    "        qor9 --verify\n"
    "        qor9 --help | --version\n"
    "\n"
    "Sans option, lance la caisse sur la base de données nommée par la première ligne\n"
    "de config.ini (dossier courant) : un chemin de fichier SQLite ou une adresse\n"
    "postgresql://utilisateur:motdepasse@hôte:port/base.\n"
    "  /bo             lit les réglages de la deuxième ligne de T_CONFIG\n"
    "  /nopic          ne charge pas l'image de fond de la première salle\n"
    "  --new-database  crée une base neuve (fichier ou adresse postgresql://) ;\n"
    "                  avec --demo, un petit bistrot de démonstration\n"
    "  --print         imprime un fichier texte de ticket sur TICKET, PROD1..PROD3 ou VEST1\n"
    "  --display       affiche deux lignes sur l'afficheur client\n"
    "  --open-drawer   ouvre le tiroir-caisse\n"
    "  --tablet-order  écrit une commande comme une tablette (lignes « 2 Steak @13 »)\n"
    "  --poll-tablets  envoie en production les commandes de tablette en attente\n"
    "  --verify        vérifie la chaîne des ventes, règlements et clôtures de la base\n"
    "                  (code de sortie 1 à la moindre anomalie)\n";

// Writes one line to standard error: the text DialogPrompt::display makes of the message.
void err(const QString& text) {
    QTextStream(stderr) << DialogPrompt::display(text) << Qt::endl;
}

// Numbers are read and written with "." for the whole process, whatever the system says.
void useDecimalPoint() {
    // Sets both the C library's numeric locale and Qt's default, since numbers may be converted
    // through either one.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

void ensurePlatform() {
    // Falls back to offscreen only when no platform is chosen and neither an X11 nor a Wayland
    // display is set. It must run before the application object is built, because that is when Qt
    // reads the platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int newDatabase(const QStringList& args) {
    // The next argument is the path. For "--new-database" given last, value() returns an empty
    // string; for "--new-database --demo" the path starts with "--". Both give exit code 2.
    const qsizetype at = args.indexOf(QStringLiteral("--new-database"));
    const QString path = args.value(at + 1);
    if (path.isEmpty() || path.startsWith(u"--")) {
        err(QStringLiteral("--new-database : donnez le chemin de la base à créer."));
        return 2;
    }
    const bool demo = args.contains(QStringLiteral("--demo"));
    try {
        const DbTarget target = DbTarget::parse(path);
        if (target.engine == Engine::SQLite) QDir().mkpath(QFileInfo(path).absolutePath());
        auto db = Database::open(target, target.engine == Engine::SQLite ? Database::Mode::CreateNew
                                                                         : Database::Mode::OpenExisting);
        // An existing T_CONFIG means the till's tables are present, so the database is left
        // untouched and the exit code is 1.
        if (db->hasTable(QStringLiteral("T_CONFIG"))) {
            err(QStringLiteral("La base %1 contient déjà les tables de la caisse : rien n'est changé.")
                    .arg(target.describe()));
            return 1;
        }
        createDatabase(*db, demo);
        // The shelf-label template goes into the data folder of a new file database.
        if (target.engine == Engine::SQLite) ArticleLabel::install(QFileInfo(path).absolutePath());
        QTextStream(stdout) << QStringLiteral("Base créée : %1%2\n")
                                   .arg(target.describe(),
                                        demo ? QStringLiteral(" (démonstration)") : QString());
        return 0;
    } catch (const UserError& e) {
        err(e.text());
    } catch (const DbError& e) {
        err(QStringLiteral("Erreur de la base de données : ") + e.text());
        // For a file database, a database error removes the file at the given path before
        // returning 1.
        if (DbTarget::parse(path).engine == Engine::SQLite) QFile::remove(path);
    }
    return 1;
}

// The integrity check of the chain of the sales, on the database config.ini names.
int verify(const QStringList& args) {
    try {
        // Reads the database the same way the till's startup does, from config.ini and the command
        // line.
        const Startup::Options o{QCoreApplication::applicationDirPath(), QDir::currentPath(), args};
        auto db = Database::open(Startup::databaseTarget(o), Database::Mode::OpenExisting,
                                 QStringLiteral("HISTORIQUE"));
        // Exit codes: 0 when the chain checks out, 1 when it has no chain table or an anomaly is
        // found, 2 when opening or reading fails.
        if (!db->hasTable(QStringLiteral("T_CHAIN"))) {
            err(QStringLiteral(
                    "Résultat du test d'intégrité\n\nLa base %1 n'a pas encore de chaîne des ventes : "
                    "lancez la caisse une fois pour mettre sa structure à jour.")
                    .arg(db->target().describe()));
            return 1;
        }
        const ChainCheck c = ChainCheck::run(*db);
        QTextStream(stdout) << c.report() << Qt::endl;
        return c.ok() ? 0 : 1;
    } catch (const UserError& e) {
        err(e.text());
    } catch (const DbError& e) {
        err(QStringLiteral("Erreur de la base de données : ") + e.text());
    }
    return 2;
}

} // namespace

// Arguments are tested in a fixed order: help, version, new database, verify, device checks, and
// only then unknown "--" options. So "--help" wins over everything, and "/bo" or "/nopic" reach
// the till.
int main(int argc, char** argv) {
    // Repeated after each application object is built, because on Unix constructing
    // QCoreApplication sets the C locale from the environment again.
    useDecimalPoint();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        std::printf("qor9 %s\n", QOR_VERSION);
        return 0;
    }
    if (args.contains(QStringLiteral("--new-database"))) {
        // Checked before --verify, so a command line carrying both creates a database.
        QCoreApplication app(argc, argv);
        return newDatabase(args);
    }
    if (args.contains(QStringLiteral("--verify"))) {
        QCoreApplication app(argc, argv);
        useDecimalPoint();
        return verify(args);
    }
    if (isDeviceCheck(args)) {
        // Device checks need a GUI application; the platform must be settled before it is built.
        ensurePlatform();
        TillApplication app(argc, argv);
        useDecimalPoint();
        return runDeviceCheck(args);
    }
    for (const QString& a : args)
        if (a.startsWith(u"--")) {
            err(QStringLiteral("Option inconnue : %1\n\n").arg(a) + QString::fromUtf8(usage));
            return 2;
        }

    TillApplication app(argc, argv);
    useDecimalPoint();

    // One till per user session: a second one ends at once, showing nothing.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    QDir().mkpath(runtime);
    QLockFile lock(runtime + QStringLiteral("/qor9.lock"));
    // With a stale time of 0, a lock is never given up because of its age, and tryLock(0) returns
    // at once instead of waiting.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return 0;

    // Answers the startup questions with ordinary dialogs; TillScreens replaces it once the
    // screens exist. It outlives till, which is declared after it.
    DialogPrompt prompt;
    Prompt::install(&prompt);
    TillContext ctx;
    try {
        Startup::Options o{QCoreApplication::applicationDirPath(), QDir::currentPath(), args};
        // Quit ends quietly with 0; a Failure is shown on standard error and in a dialog, and its
        // exit code is returned.
        if (Startup::load(ctx, o) == Startup::Outcome::Quit) return 0;
    } catch (const Startup::Failure& f) {
        err(f.message);
        TillApplication::showError(f.message);
        return f.exitCode;
    }
    // Declared after ctx, so it is destroyed first and never outlives the context it holds.
    TillScreens till(ctx);
    // Full screen on a touch till; a window manager may keep its own frame.
    Tmainform& room = till.main();
    // Sized to the screen's available area before being maximized.
    if (QScreen* screen = QGuiApplication::primaryScreen()) room.setGeometry(screen->availableGeometry());
    room.showMaximized();
    return app.exec();
}
