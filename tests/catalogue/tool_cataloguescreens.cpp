// Shows one catalogue window on the demo bistro, to look at it as a user would.
// Usage: tool_cataloguescreens catalogue|article|family|group
#include "catalogue/ui/Tdetailgroupeform.h"
#include "catalogue/ui/Teditarticleform.h"
#include "catalogue/ui/Teditfamilleform.h"
#include "catalogue/ui/Tfamilleform.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>

using namespace qor;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Sets the C numeric locale after QApplication, which can set the process locale from the
    // environment, so decimals use a point.
    std::setlocale(LC_NUMERIC, "C");
    const QString which = app.arguments().value(1, QStringLiteral("catalogue"));
    TillContext ctx;
    qortest::loadDemoContext(ctx);
    // Sets four context flags to true before any window is built.
    ctx.comptaOk = ctx.famGroupeOk = ctx.ean = ctx.fideliteok = true;
    // Windows opened through showModal are shown without blocking, so the event loop at the end
    // keeps them on screen.
    const BackOfficeLook::ShowModal show = [](QDialog& d) { d.show(); };
    // Owns whichever window is built until main returns.
    std::unique_ptr<QDialog> window;
    // Any argument other than catalogue, article or family opens the group detail window.
    if (which == u"catalogue") {
        auto* c = new Tfamilleform(ctx);
        window.reset(c);
        c->FormShow();
        // Selects row 2 and ticks the stock box before viewarticle, so the window opens with its
        // article list filled.
        c->gridfamille->selectRow(2);
        c->cbstock->setChecked(true);
        c->viewarticle();
        c->show();
    } else if (which == u"article") {
        auto* e = new Teditarticleform(ctx);
        window.reset(e);
        e->showModal = show;
        e->edit(25);
    } else if (which == u"family") {
        auto* e = new Teditfamilleform(ctx);
        window.reset(e);
        e->showModal = show;
        e->edit(6);
    } else {
        auto* e = new Tdetailgroupeform(ctx);
        window.reset(e);
        e->showModal = show;
        e->edit(37, QStringLiteral("Menu du jour"), true);
    }
    return app.exec();
}
