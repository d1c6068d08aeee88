/*
 * Runs one technician's check or tablet action from the command line and turns its result into an
 * exit code. runDeviceCheck picks the first option present in a fixed order and loads the till's
 * settings through loadSettings. It then hands over to one helper: print, display, tabletOrder,
 * pollTablets, or drawer when none of the others matched. Helpers return 0 when the device was
 * reached, 1 when the settings leave nothing to do, and 2 for wrong arguments. Startup, user and
 * database errors thrown on the way are printed to standard error and give 1.
 */
#include "printing/DeviceCheck.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Startup.h"
#include "core/TillContext.h"
#include "printing/CashDrawer.h"
#include "printing/CustomerDisplay.h"
#include "printing/KitchenSend.h"
#include "printing/PrintEngine.h"
#include "printing/TabletOrder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace qor {

namespace {

// The till's messages separate their lines with carriage returns, which a console would draw over
// each other, so each one becomes a newline. The text is copied first because replace changes its
// string in place.
void say(const QString& text) {
    QString t = text;
    QTextStream(stdout) << t.replace(u'\r', u'\n') << Qt::endl;
}

// Same conversion as say, but on standard error, where every failure message of these checks goes.
void complain(const QString& text) {
    QString t = text;
    QTextStream(stderr) << t.replace(u'\r', u'\n') << Qt::endl;
}

// The settings and data folder of the database config.ini names, as the till loads them.
void loadSettings(TillContext& ctx, const QStringList& args) {
    // Every caller in this file passes an empty argument list to loadSettings.
    const Startup::Options o{QCoreApplication::applicationDirPath(), QDir::currentPath(), args};
    const DbTarget target = DbTarget::parse(Startup::databaseTarget(o));
    ctx.DefaultPath = QDir(o.programDir).absolutePath() + u'/';
    ctx.db = Database::open(target, Database::Mode::OpenExisting, QStringLiteral("T_CONFIG"));
    // A SQLite base keeps its data beside its own file. Other engines have no such file, so the
    // DATA folder under the program folder is used, and it is created if missing.
    if (target.engine == Engine::SQLite) {
        ctx.DefaultAliasPath = QFileInfo(target.path).absolutePath() + u'/';
        ctx.dbName = QFileInfo(target.path).fileName();
    } else {
        ctx.DefaultAliasPath = ctx.DefaultPath + QStringLiteral("DATA/");
        QDir().mkpath(ctx.DefaultAliasPath);
    }
    // A database without T_CONFIG is refused here, before Settings::read would query it.
    if (!ctx.db->hasTable(QStringLiteral("T_CONFIG")))
        throw UserError(
            QStringLiteral("La base %1 ne contient pas la table T_CONFIG : ce n'est pas une base de la "
                           "caisse.")
                .arg(target.describe()));
    // Only the Settings part of the context is replaced, so db and the paths set above stay.
    static_cast<Settings&>(ctx) = Settings::read(*ctx.db, false);
}

// VEST1 reuses the first production printer's setting. Every other name falls to impprod3, which,
// given the names print accepts, means PROD3.
const PrinterSetting& settingOf(const TillContext& ctx, const QString& dest) {
    if (dest == u"TICKET") return ctx.imprimanteticket;
    if (dest == u"PROD1" || dest == u"VEST1") return ctx.impprod1;
    if (dest == u"PROD2") return ctx.impprod2;
    return ctx.impprod3;
}

int print(TillContext& ctx, const QString& file, const QString& dest) {
    static const QStringList dests{QStringLiteral("TICKET"), QStringLiteral("PROD1"), QStringLiteral("PROD2"),
                                   QStringLiteral("PROD3"), QStringLiteral("VEST1")};
    if (!dests.contains(dest)) {
        complain(QStringLiteral(
                     "--print : destination inconnue « %1 ». Donnez TICKET, PROD1, PROD2, PROD3 ou VEST1.")
                     .arg(dest));
        return 2;
    }
    if (!QFileInfo::exists(file)) {
        complain(QStringLiteral("--print : le fichier %1 est introuvable.").arg(file));
        return 2;
    }
    const PrinterSetting& setting = settingOf(ctx, dest);
    // Only the production printers have a copy count. TICKET and VEST1 count as one copy, so they
    // never stop at the zero-copies check.
    const int copies = dest == u"PROD1"   ? ctx.nbprod1
                       : dest == u"PROD2" ? ctx.nbprod2
                       : dest == u"PROD3" ? ctx.nbprod3
                                          : 1;
    // TICKET prints on any kind of setting but None, serial COMn included. VEST1 is always tried.
    // PROD1 to PROD3 need an installed printer: for example, PROD2 whose setting names no
    // installed printer returns 1 without printing.
    const bool prints = dest == u"TICKET"  ? setting.kind() != PrinterSetting::Kind::None
                        : dest == u"VEST1" ? true
                                           : setting.isInstalled();
    if (!prints) {
        complain(QStringLiteral(
                     "%1 : le réglage %2 vaut « %3 » : aucune imprimante, rien n'est imprimé.\n"
                     "Réglez-le sur COMn (imprimante série, pour TICKET) ou USBnn (imprimante installée).")
                     .arg(dest, setting.key(), setting.text()));
        return 1;
    }
    if (copies == 0) {
        complain(QStringLiteral("%1 : le nombre d'exemplaires (CO_NBPRINT%2) vaut 0 : rien n'est imprimé.")
                     .arg(dest, dest));
        return 1;
    }
    // A UserError thrown while printing reaches runDeviceCheck's handler, which reports it and
    // returns 1.
    imprime(ctx, file, dest);
    say(QStringLiteral("Impression envoyée sur %1 (%2 = « %3 »).").arg(dest, setting.key(), setting.text()));
    return 0;
}

int display(TillContext& ctx, const QString& line1, const QString& line2) {
    // An empty setting, or one starting with TXT, means no customer display; any other value is
    // handed to ouvreafficheur.
    if (ctx.affichageClient.isEmpty() || ctx.affichageClient.startsWith(u"TXT")) {
        complain(
            QStringLiteral("Afficheur client : le réglage AFFICHAGECLIENT vaut « %1 » : pas d'afficheur.\n"
                           "Réglez-le sur le port de l'afficheur, par exemple COM3.")
                .arg(ctx.affichageClient));
        return 1;
    }
    ouvreafficheur(ctx);
    affichelcd(ctx, line1, line2);
    // Only the first nine characters of the setting are echoed, trimmed.
    say(QStringLiteral("Afficheur client (%1) : texte envoyé.").arg(ctx.affichageClient.left(9).trimmed()));
    return 0;
}

int drawer(TillContext& ctx) {
    // A TXT setting means no drawer; every other setting goes to ouvretiroir.
    if (ctx.tiroir.isTxt()) {
        complain(
            QStringLiteral("Tiroir-caisse : le réglage IMPRIMANTETIROIR vaut « %1 » : pas de tiroir.\n"
                           "Réglez-le sur USB + le nom de l'imprimante (à partir du 9e caractère) ou sur "
                           "COM pour l'ouvrir par l'imprimante ticket série.")
                .arg(ctx.tiroir.text()));
        return 1;
    }
    ouvretiroir(ctx, false);
    say(QStringLiteral("Tiroir-caisse : ordre d'ouverture envoyé."));
    return 0;
}

// Writes an order as a tablet does: "--tablet-order SALLE TABLE COUVERTS LIGNE...".
int tabletOrder(TillContext& ctx, const QStringList& v) {
    // v holds every argument after --tablet-order, and value(2) gives an empty string when there
    // is no third one, so toInt just fails. Example: Terrasse T4 2 "2 Steak frites" gives four
    // values, covers 2 and one line. A missing line, a non-number or negative covers returns 2.
    bool ok = false;
    const int covers = v.value(2).toInt(&ok);
    if (v.size() < 4 || !ok || covers < 0) {
        complain(
            QStringLiteral("--tablet-order : donnez la salle, la table, le nombre de couverts puis les "
                           "lignes, par exemple :\n  qor9 --tablet-order Terrasse T4 2 \"2 Steak frites\" "
                           "\"1 Café @2\"\n(@ suivi des imprimantes de production 1, 2, 3 ; sans @, celles "
                           "de l'article, ou l'imprimante 1)."));
        return 2;
    }
    QList<TabletLine> lines;
    // Every argument after the covers count becomes one line, parsed on its own.
    for (const QString& t : v.mid(3))
        lines << TabletLine::parse(t);
    const QString order = TabletOrder::write(*ctx.db, v[0], v[1], covers, lines, Clock::now());
    say(QStringLiteral(
            "Commande de tablette %1 écrite (%2 ligne(s), salle « %3 », table « %4 ») : elle attend "
            "la relève des tablettes d'une caisse (ou qor9 --poll-tablets).")
            .arg(order)
            .arg(lines.size())
            .arg(v[0], v[1]));
    return 0;
}

// One poll, as the room screen runs it: every waiting tablet order is tried once; an
// order whose printer fails is told and waits for the next poll.
int pollTablets(TillContext& ctx) {
    int failures = 0;
    for (const KitchenOutcome& out : KitchenSend(ctx).pollTablets()) {
        say(QStringLiteral("Commande %1 : %2 ligne(s) envoyée(s)%3.")
                .arg(out.order)
                .arg(out.lines)
                .arg(out.printed.isEmpty() ? QString() : QStringLiteral(" sur ") + out.printed.join(u", ")));
        // Failures are counted while every outcome is still reported; one failure is enough for
        // exit code 1.
        if (out.failed()) {
            complain(out.message());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

} // namespace

bool isDeviceCheck(const QStringList& args) {
    return args.contains(QStringLiteral("--print")) || args.contains(QStringLiteral("--display")) ||
           args.contains(QStringLiteral("--open-drawer")) ||
           args.contains(QStringLiteral("--tablet-order")) || args.contains(QStringLiteral("--poll-tablets"));
}

int runDeviceCheck(const QStringList& args) {
    // Returns the n arguments that follow option, or an empty list when fewer follow. For example,
    // --print a.txt asks for two, mid gives one, so the caller shows its usage.
    const auto after = [&](const QString& option, int n) -> QStringList {
        const qsizetype at = args.indexOf(option);
        QStringList values = args.mid(at + 1, n);
        return values.size() == n ? values : QStringList();
    };
    try {
        TillContext ctx;
        // When several options are given, the first in this order wins: --print, --display,
        // --tablet-order, --poll-tablets, then the drawer.
        if (args.contains(QStringLiteral("--print"))) {
            const QStringList v = after(QStringLiteral("--print"), 2);
            if (v.isEmpty()) {
                complain(QStringLiteral(
                    "--print : donnez le fichier texte et la destination (TICKET, PROD1, PROD2, "
                    "PROD3 ou VEST1)."));
                return 2;
            }
            loadSettings(ctx, {});
            // The file is made absolute against the current folder and the destination is
            // upper-cased, so prod1 is accepted as PROD1.
            return print(ctx, QFileInfo(v[0]).absoluteFilePath(), v[1].toUpper());
        }
        if (args.contains(QStringLiteral("--display"))) {
            const QStringList v = after(QStringLiteral("--display"), 2);
            if (v.isEmpty()) {
                complain(QStringLiteral("--display : donnez les deux lignes à afficher."));
                return 2;
            }
            loadSettings(ctx, {});
            return display(ctx, v[0], v[1]);
        }
        if (args.contains(QStringLiteral("--tablet-order"))) {
            loadSettings(ctx, {});
            return tabletOrder(ctx, args.mid(args.indexOf(QStringLiteral("--tablet-order")) + 1));
        }
        if (args.contains(QStringLiteral("--poll-tablets"))) {
            loadSettings(ctx, {});
            // Only the poll also loads the VAT and company data.
            ctx.loadVatAndCompany();
            return pollTablets(ctx);
        }
        // Arguments with none of the four options above open the drawer; among those isDeviceCheck
        // admits, that is --open-drawer.
        loadSettings(ctx, {});
        return drawer(ctx);
    } catch (const Startup::Failure& f) {
        complain(f.message);
    } catch (const UserError& e) {
        complain(e.text());
    } catch (const DbError& e) {
        complain(e.display());
    }
    return 1;
}

} // namespace qor
