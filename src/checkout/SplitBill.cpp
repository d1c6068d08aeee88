/*
 * Builds and prints split-bill sheets for a recorded ticket. Both entry points read the ticket
 * from the history once. They gather each sheet's name, count and share through keypad questions
 * and pass a Sheet to compose(). compose() rebuilds the whole text from the company lines, the
 * ticket's header fields and the journal's VAT per rate. print() saves that text to
 * impression_fiche.txt in the data folder and sends it to the ticket printer, and the returned
 * list holds exactly the texts printed, in order.
 */
#include "checkout/SplitBill.h"

#include "checkout/Receipt.h"
#include "closing/TicketHistory.h"
#include "core/Database.h"
#include "core/Digest.h"
#include "core/Keypad.h"
#include "core/Money.h"
#include "core/TillContext.h"
#include "order/SplitBillLabels.h"
#include "printing/DocumentFile.h"
#include "printing/PrintEngine.h"
#include "printing/TicketText.h"

#include <cmath>

namespace qor::SplitBill {

namespace {

// Opens the back-office keypad with the given title, maximum length, sign key and preset text. An
// empty optional means the operator closed it, and every caller treats that as giving up.
std::optional<KeypadValue> ask(const QString& title, int lgmax, bool sign, const QString& preset) {
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::BackOffice;
    r.title = title;
    r.lgmax = lgmax;
    r.signVisible = sign;
    r.preset = preset;
    return Keypad::current().ask(r);
}

// Each sheet overwrites the same impression_fiche.txt before it is printed, so sheets go to the
// printer one at a time.
void print(TillContext& ctx, const QStringList& sheet) {
    TicketWriter w;
    w.add(sheet);
    imprimesurticket(ctx, DocumentFile::save(w, ctx.dataFile(QStringLiteral("impression_fiche.txt"))));
}

} // namespace

Options Options::from(const TillContext& ctx, bool duplicate) {
    Options o;
    o.clientok = ctx.clientok;
    o.idCliPassage = ctx.idCliPassage;
    o.impNoTicketOk = ctx.impNoTicketOk;
    o.divisionFicheOk = ctx.divisionFicheOk;
    o.duplicate = duplicate;
    o.dataFolder = ctx.DefaultAliasPath;
    return o;
}

// Each call reads the history, the customer and the journal again, so every identical sheet of a
// batch repeats those queries.
QStringList compose(Database& db, const Options& o, const QString& order, const Sheet& sheet) {
    const HistoryTicket t = TicketHistory::ticket(db, order);
    QStringList out = companyLines(db, false);
    // The walk-in customer never gets a name line, even when customer names are enabled.
    if (o.clientok && t.idcli != o.idCliPassage) {
        const QString civilite =
            db.scalar(QStringLiteral("select CIVILITE from CLIENTS where IDTXT = ?"), {t.idcli}).toString();
        out << (civilite + u' ' + t.nom + u' ' + t.prenom).simplified();
    }
    const QString& s = t.stamp;
    // The stamp is read as two-digit fields: positions 4, 2 and 0 give day, month and year, and
    // positions 6 and 8 give hour and minute. This matches the yyMMddHHmmss form that
    // TicketRecorder writes.
    out << QStringLiteral("Le %1/%2/%3 - %4:%5")
               .arg(s.mid(4, 2), s.mid(2, 2), s.mid(0, 2), s.mid(6, 2), s.mid(8, 2));
    if (o.impNoTicketOk)
        out << firstLineOf(o.dataFolder + QStringLiteral("ligne-numero-fiche.txt"),
                           QStringLiteral("Fiche ")) +
                   QString::number(t.number);
    // Number 0 marks a draft, as TicketRecorder records drafts.
    if (t.number == 0) out << QStringLiteral("*** Ce document est un brouillon ***");
    const QString rule(40, u'_');
    out << t.room + QStringLiteral(" - ") + t.table << QStringLiteral(" ") << rule << QStringLiteral(" ");
    out << QString::number(sheet.count) + u' ' + sheet.name.leftJustified(28, u' ') +
               moneyText(sheet.amount) + QStringLiteral("€");
    out << rule << QStringLiteral(" ");
    if (t.rg != 0) out << QStringLiteral("Remise globale : %1%").arg(t.rg);
    out << QStringLiteral(" ")
        << QStringLiteral("Net à payer TTC : ") + moneyText(sheet.amount) + QStringLiteral("€&b")
        << QStringLiteral(" ");
    // For each VAT code, the tax held inside the discounted totals is sum minus sum / (1 +
    // rate/100). For example, 110.00 at 10% gives 110 - 100 = 10.00. That is then scaled by the
    // sheet's share, so a half sheet shows 5.00.
    for (const QSqlRecord& v : db.select(
             QStringLiteral("select TAUXTVA, CODETVA, sum(JN_TOTALLIGNETTCRG) - sum(JN_TOTALLIGNETTCRG) / "
                            "(1 + TAUXTVA / 100) from JNL, T_TVA where NOSAISIE_JNL = ? and "
                            "CODETVAARTICLE_JNL = CODETVA group by TAUXTVA, CODETVA order by CODETVA"),
             {order}))
        out << QStringLiteral("Dont TVA %1% (%2) : %3€")
                   .arg(numberText(v.value(0).toDouble()), QString::number(v.value(1).toInt()),
                        moneyText(v.value(2).toDouble() * sheet.vatScale).rightJustified(8, u' '));
    out << QStringLiteral(" ");
    if (o.duplicate) out << QStringLiteral("Ce document est un duplicata.");
    out << companyLines(db, true);
    return out;
}

QList<QStringList> imprimefichediv(TillContext& ctx, const QString& order, bool duplicate,
                                   const LabelChooser& choose) {
    const HistoryTicket t = TicketHistory::ticket(*ctx.db, order);
    const Options o = Options::from(ctx, duplicate);
    bool warned = false;
    Sheet sheet;
    sheet.name = SplitBillLabels::ask(ctx.DefaultAliasPath, choose, &warned);
    const auto count =
        ask(QStringLiteral(" Nombre de ") + sheet.name + QStringLiteral(" ?"), 4, false, QStringLiteral("1"));
    if (!count) return {};
    sheet.count = int(count->nb);
    double divisor = 1;
    if (o.divisionFicheOk) {
        const auto d = ask(QStringLiteral(" Diviser le motant par ?"), 5, true, QStringLiteral("1"));
        if (!d) return {};
        // Zero is accepted and leaves the divisor at 1, so the sheet carries the whole total; only
        // a negative answer is refused.
        if (d->nb < 0) throw UserError(negativeDivisorText());
        if (d->nb != 0) divisor = d->nb;
    }
    const auto sheets = ask(QStringLiteral(" Nombre de Fiche ?"), 2, false, QStringLiteral("1"));
    if (!sheets) return {};
    // With a divisor of 4 and a total of 80.00, each sheet shows 20.00 and a quarter of each VAT
    // amount. All the requested sheets are identical.
    sheet.amount = t.total / divisor;
    sheet.vatScale = 1 / divisor;
    QList<QStringList> printed;
    // A sheet count of 0 prints nothing and returns an empty list.
    for (int i = 0; i < int(sheets->nb); ++i) {
        const QStringList text = compose(*ctx.db, o, order, sheet);
        print(ctx, text);
        printed << text;
    }
    return printed;
}

QList<QStringList> imprimefichemontant(TillContext& ctx, const QString& order, bool duplicate,
                                       const LabelChooser& choose) {
    const HistoryTicket t = TicketHistory::ticket(*ctx.db, order);
    const Options o = Options::from(ctx, duplicate);
    bool warned = false;
    // The rest is kept rounded to the cent, so repeated subtraction leaves no tiny positive
    // remainder that would keep the loop asking.
    double left = roundMoney(t.total);
    QList<QStringList> printed;
    while (left > 0) {
        const auto v = ask(QStringLiteral(" Montant de la fiche ?"), 5, true, moneyText(left));
        if (!v) break;
        const double amount = roundMoney(v->nb);
        // A zero or negative amount, or one above the rest, ends the series without printing;
        // sheets already printed stay in the result.
        if (amount <= 0 || amount > left) break;
        Sheet sheet;
        sheet.amount = amount;
        // The VAT share follows the share of the total: 30.00 of 120.00 gives 0.25. A zero total
        // gives 0 instead of dividing by zero.
        sheet.vatScale = t.total == 0 ? 0 : amount / t.total;
        sheet.name = SplitBillLabels::ask(ctx.DefaultAliasPath, choose, &warned);
        const auto count = ask(QStringLiteral(" Nombre de ") + sheet.name + QStringLiteral(" ?"), 4, false,
                               QStringLiteral("1"));
        if (!count) break;
        sheet.count = int(count->nb);
        // The amount is deducted before printing, and the next prompt is preset with the new rest:
        // 120.00 then 30.00 proposes 90.00.
        left = roundMoney(left - amount);
        const QStringList text = compose(*ctx.db, o, order, sheet);
        print(ctx, text);
        printed << text;
    }
    return printed;
}

} // namespace qor::SplitBill
