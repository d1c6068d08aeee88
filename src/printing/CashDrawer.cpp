/*
 * Opens the till's cash drawer by one of three routes chosen from the drawer setting: none when
 * the setting is TXT, a raw byte sequence sent through a named printer when a drawer printer is
 * installed, otherwise the same sequence written to the serial ticket port. ouvretiroir can check
 * the password first through the caller's PasswordEntry, and btntiroirClick wraps it so that a
 * "TIROIR" print view is recorded after every press, including one that threw. Setting and device
 * failures reach the user as UserError with French text.
 */
#include "printing/CashDrawer.h"

#include "core/DbError.h"
#include "core/TillContext.h"
#include "printing/Devices.h"
#include "printing/PrintEngine.h"

namespace qor {

namespace {

const QByteArray kick("\x1b\x40\x1b\x70\x00\x32\x96", 7);

// Upper case with the French accents folded, enough to recognise a brand name.
QString folded(const QString& s) {
    QString out = s.normalized(QString::NormalizationForm_D);
    out.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return out.toUpper();
}

} // namespace

QByteArray drawerKick(const QString& printerName) {
    // A name whose first four characters fold to STAR gets a single byte instead of the common
    // sequence; "Star TSP" and "Stär" both fold to "STAR".
    if (folded(printerName.left(4)) == u"STAR") return QByteArray(1, '\x1c');
    return kick;
}

bool verifiemdp(const TillContext& ctx, const QString& typed) {
    // A typed "0" counts as an empty entry, so a till with an empty mdp accepts both "0" and
    // nothing.
    const QString text = typed == u"0" ? QString() : typed;
    return text == ctx.mdp;
}

bool ouvretiroir(TillContext& ctx, bool askPassword, const PasswordEntry& entry) {
    // A TXT drawer returns false before any password is asked.
    if (ctx.tiroir.isTxt()) return false;
    // The password is asked only when both the till setting and the caller want it; a wrong or
    // missing entry returns false without touching a device.
    if (ctx.mdpTirroirOk && askPassword) {
        // Without a way to ask, the drawer stays shut rather than open unchecked.
        if (!entry || !verifiemdp(ctx, entry())) return false;
    }
    if (ctx.tiroir.isInstalled()) {
        const QString printer = ctx.tiroir.drawerPrinterName();
        if (printer.isEmpty())
            throw UserError(
                QStringLiteral("Tiroir-caisse : le réglage IMPRIMANTETIROIR (« %1 ») ne donne pas "
                               "le nom de l'imprimante (caractères 9 à 49).\r"
                               "Corrigez ce réglage dans la configuration de la caisse.")
                    .arg(ctx.tiroir.text()));
        imprimebrut(drawerKick(printer), printer);
        return true;
    }
    Devices& dev = Devices::of(ctx);
    // The ticket port is opened lazily; the second check catches an opening that did not succeed.
    if (!dev.ticketPort.isOpen()) ouvreportticket(ctx);
    if (!dev.ticketPort.isOpen())
        throw UserError(
            QStringLiteral("Tiroir-caisse : il s'ouvre par l'imprimante ticket, mais celle-ci n'est pas "
                           "une imprimante série (IMPRIMANTETICKET = « %1 »).\r"
                           "Réglez IMPRIMANTETIROIR sur TXT (pas de tiroir), sur USB suivi du nom de "
                           "l'imprimante qui commande le tiroir, ou branchez une imprimante série.")
                .arg(ctx.imprimanteticket.text()));
    dev.write(
        dev.ticketPort, kick, QStringLiteral("Tiroir-caisse par l'imprimante ticket %1").arg(dev.ticketLabel),
        QStringLiteral("Vérifiez que l'imprimante ticket est allumée et branchée, et le câble du tiroir."));
    return true;
}

void btntiroirClick(TillContext& ctx, const PasswordEntry& entry) {
    try {
        ouvretiroir(ctx, true, entry);
    } catch (...) {
        // The press is logged even when the device failed; the device's message wins.
        try {
            ctx.vueimpression(QStringLiteral("TIROIR"));
        } catch (...) {
        }
        // The original exception is rethrown after logging; a failure of the logging itself is
        // swallowed so it cannot replace it.
        throw;
    }
    ctx.vueimpression(QStringLiteral("TIROIR"));
}

} // namespace qor
