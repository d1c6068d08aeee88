// Tabulo: looks into a database of the till and runs SQL on it.
#include "core/ui/DialogPrompt.h"
#include "core/ui/TillApplication.h"
#include "viewer/ViewerConfig.h"
#include "viewer/ui/TMainForm.h"

#include <QDir>
#include <QTimer>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.value(0) == u"--help" || args.value(0) == u"-h") {
        std::fputs("Tabulo [CHEMIN_BASE | postgresql://utilisateur:motdepasse@hôte:5432/base]\n"
                   "  sans argument : la base nommée par config.ini du dossier courant\n",
                   stdout);
        return 0;
    }
    if (args.value(0) == u"--version") {
        std::printf("Tabulo %s\n", QOR_VERSION);
        return 0;
    }
    qor::TillApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    qor::DialogPrompt prompt;
    qor::Prompt::install(&prompt);
    qor::TMainForm window;
    window.show();
    const QString target =
        args.isEmpty() ? qor::ViewerConfig::databaseAtStart(QDir::currentPath()) : args.first();
    // Opened once the window shows, so that the questions have a window to stand on.
    if (!target.isEmpty()) QTimer::singleShot(0, &window, [&window, target] { window.openDatabase(target); });
    const int rc = app.exec();
    qor::Prompt::install(nullptr);
    return rc;
}
