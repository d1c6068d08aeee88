// Shows the information or the help screen over the room screen of a demo till, to
// look at them on a real display. Usage: tool_showinfo information|help
#include "TillScreens.h"
#include "core/TillContext.h"
#include "rooms/ui/Tmainform.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qor::TillContext ctx;
    qortest::loadDemoContext(ctx);
    ctx.db->exec(
        QStringLiteral("update T_CONFIG set CO_DISPLAYLCD1 = 'BIENVENUE AU BISTROT', CO_DISPLAYLCD2 = "
                       "'BONNE JOURNEE'"));
    qor::TillScreens till(ctx);
    till.main().setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    till.main().show();
    const bool help = app.arguments().value(1) == u"help";
    QTimer::singleShot(200, [&] { help ? till.screens().help() : till.screens().information(); });
    return app.exec();
}
