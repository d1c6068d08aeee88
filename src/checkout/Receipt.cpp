/*
 * Builds the text lines of a recorded ticket's receipt from the database. imprimeticket reads the
 * HISTORIQUE row, the journal lines and the company texts, then emits them in a fixed order:
 * header, optional client, date, optional number, draft mark, room and table, optional covers,
 * printed lines, global discount, total, VAT per rate, payments, creator, duplicate mark and
 * footer. ReceiptOptions carries the till settings that switch the optional parts on and set the
 * label width.
 */
#include "checkout/Receipt.h"

#include "core/Database.h"
#include "core/Digest.h"
#include "core/Money.h"
#include "core/TillContext.h"

#include <QFile>
#include <QStringDecoder>

namespace qor {

namespace {

// Empty text gives no lines rather than one empty line. CRLF and a lone CR both become LF, so
// "A\r\nB\rC" gives A, B, C.
QStringList textLines(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

// rightJustified does not cut a longer string, so an amount wider than width widens its line.
QString rightAligned(const QString& s, int width) {
    return s.rightJustified(width, u' ');
}

} // namespace

// A file that cannot be opened gives the fallback. An empty file gives an empty string, not the
// fallback. Trailing CR and LF are stripped after decoding from windows-1252.
QString firstLineOf(const QString& path, const QString& fallback) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fallback;
    QStringDecoder decode("windows-1252");
    QString first = decode(f.readLine());
    while (first.endsWith(u'\n') || first.endsWith(u'\r'))
        first.chop(1);
    return first;
}

// footer selects CI_COMMENT, otherwise CI_HEADER; only the first row counts, and no row gives no
// lines.
QStringList companyLines(Database& db, bool footer) {
    const Rows info = db.select(QStringLiteral("select CI_HEADER, CI_COMMENT from T_COMPAGNY_INFO"));
    return info.isEmpty() ? QStringList() : textLines(info.first().value(footer ? 1 : 0).toString());
}

// Aggregate initialisation: this order must follow the order of ReceiptOptions' fields.
ReceiptOptions ReceiptOptions::from(const TillContext& ctx) {
    return {ctx.clientok,  ctx.impNoTicketOk, ctx.couvertsOk,
            ctx.imprimepu, ctx.tailledes80,   ctx.DefaultAliasPath};
}

QStringList imprimeticket(Database& db, const ReceiptOptions& o, const QString& order, bool duplicate) {
    const Rows head =
        db.select(QStringLiteral("select HI_NOTICKET, HI_TIMECTRL, IDCLIENT, HI_SALLE, HI_TABLE, "
                                 "COUVERTS, RG, HI_TOTALTTC from HISTORIQUE where HI_NOSAISIE = ?"),
                  {order});
    // A missing ticket is refused, so an unknown order never yields an empty receipt.
    if (head.isEmpty())
        throw UserError(QStringLiteral("Le ticket de la commande %1 est introuvable.").arg(order));
    const QSqlRecord& h = head.first();
    const int number = h.value(0).toInt();
    const QString stamp = h.value(1).toString();
    const Rows lines =
        db.select(QStringLiteral("select QTEARTICLE_JNL, DESARTICLE_JNL, TOTALLIGNETTC_JNL, "
                                 "PRIXARTICLETTC_JNL, CODETVAARTICLE_JNL, JN_PRINTTICKET, JN_USER_ID, "
                                 "NOMTABLE_JNL from JNL where NOSAISIE_JNL = ? order by JN_AUTOINC"),
                  {order});
    const QString company = QStringLiteral("select CI_HEADER, CI_COMMENT from T_COMPAGNY_INFO");
    const Rows info = db.select(company);

    QStringList out;
    if (!info.isEmpty()) out << textLines(info.first().value(0).toString());
    if (o.clientok)
        out << QStringLiteral("Client : ") +
                   db.scalar(QStringLiteral("select NOM from CLIENTS where IDTXT = ?"), {h.value(2).toInt()})
                       .toString();
    // The stamp is read as yyMMddHHmm: characters 0–1 year, 2–3 month, 4–5 day, 6–7 hour, 8–9
    // minute. It is printed day/month/year - hour:minute, and the seconds are dropped.
    out << QStringLiteral("Le %1/%2/%3 - %4:%5")
               .arg(stamp.mid(4, 2), stamp.mid(2, 2), stamp.mid(0, 2), stamp.mid(6, 2), stamp.mid(8, 2));
    if (o.impNoTicketOk)
        out << firstLineOf(o.dataFolder + QStringLiteral("ligne-numero-ticket.txt"),
                           QStringLiteral("Ticket ")) +
                   QString::number(number);
    // Ticket number 0 is a draft.
    if (number == 0) out << QStringLiteral("*** Ce document est un brouillon ***");

    // Room and table names as they are now; a table no longer on the plan (or
    // shop mode) keeps the name written in the journal.
    const QString room =
        db.scalar(QStringLiteral("select NOMSALLE from T_ROOM where NOSALLE = ?"), {h.value(3).toInt()})
            .toString();
    QString table = db.scalar(QStringLiteral("select NOMTABLE_SALLE from T_TABLE where NOSALLE_SALLE = ? and "
                                             "NOTABLE_SALLE = ?"),
                              {h.value(3).toInt(), h.value(4).toInt()})
                        .toString();
    // The first journal line's table name is used only when the plan no longer has that table.
    if (table.isEmpty() && !lines.isEmpty()) table = lines.first().value(7).toString();
    out << room + QStringLiteral(" - ") + table;
    if (o.couvertsOk) out << QStringLiteral("Nb couvert(s) ") + QString::number(h.value(5).toInt());
    const QString rule(40, u'_');
    out << QStringLiteral(" ") << rule << QStringLiteral(" ");

    for (const QSqlRecord& l : lines) {
        // Only journal lines whose JN_PRINTTICKET is "1" appear on the receipt.
        if (l.value(5).toString() != u"1") continue;
        const double qty = l.value(0).toDouble();
        const QString label = l.value(1).toString();
        const double total = l.value(2).toDouble();
        const QString qtyText = numberText(qty);
        // A label starting with '*' prints OFFERT; a zero total prints 8 spaces to keep the
        // columns aligned; any other total is right-aligned in 8 characters.
        QString price;
        if (label.startsWith(u'*'))
            price = QStringLiteral("  OFFERT");
        else if (total == 0)
            price = QString(8, u' ');
        else
            price = rightAligned(moneyText(total), 8);
        // Layout: quantity in 3 characters, the label cut and padded to tailledes80, the price,
        // then the VAT code in parentheses.
        out << rightAligned(qtyText, 3) + u' ' +
                   label.left(o.tailledes80).leftJustified(o.tailledes80, u' ') + u' ' + price + u'(' +
                   QString::number(l.value(4).toInt()) + u')';
        // The unit price is shown only when imprimepu is on and more than one unit is sold.
        if (o.imprimepu && qty > 1)
            out << QStringLiteral("    (") + moneyText(l.value(3).toDouble()) + QStringLiteral("€/U)");
    }
    out << rule << QStringLiteral(" ");
    const int rg = h.value(6).toInt();
    if (rg != 0) out << QStringLiteral("Remise globale : %1%").arg(rg);
    out << QStringLiteral(" ")
        << QStringLiteral("Net à payer TTC : ") + moneyText(h.value(7).toDouble()) + QStringLiteral("€&b")
        << QStringLiteral(" ");

    // VAT per rate is the TTC sum minus that sum divided by (1 + rate/100); for 110 at 10% that is
    // 110 − 100 = 10. It uses the totals after the global discount and counts unprinted lines too.
    for (const QSqlRecord& v : db.select(
             QStringLiteral("select TAUXTVA, CODETVA, sum(JN_TOTALLIGNETTCRG) - sum(JN_TOTALLIGNETTCRG) / "
                            "(1 + TAUXTVA / 100) from JNL, T_TVA where NOSAISIE_JNL = ? and "
                            "CODETVAARTICLE_JNL = CODETVA group by TAUXTVA, CODETVA order by CODETVA"),
             {order}))
        out << QStringLiteral("Dont TVA %1% (%2) : %3€")
                   .arg(numberText(v.value(0).toDouble()), QString::number(v.value(1).toInt()),
                        rightAligned(moneyText(v.value(2).toDouble()), 8));

    out << QStringLiteral(" ");
    // All payments are listed, flag 0 and 1, so a correction's negative take-back appears as its
    // own line.
    for (const QSqlRecord& p :
         db.select(QStringLiteral("select PL_NAME, PA_VALUE from T_PAYMENT, T_PAYMENT_LIST "
                                  "where PA_PAYMENT_LIST_ID = PL_ID and PA_NOSAISIE = ? "
                                  "order by PA_AUTOINC"),
                   {order}))
        out << p.value(0).toString() + QStringLiteral(" : ") + moneyText(p.value(1).toDouble()) +
                   QStringLiteral("€");
    // The creator is the JN_USER_ID of the first journal line, or "0" when the ticket has no
    // lines.
    out << QStringLiteral(" ")
        << QStringLiteral("Ticket créé par utilisateur ") +
               (lines.isEmpty() ? QStringLiteral("0") : QString::number(lines.first().value(6).toInt()))
        << QStringLiteral(" ");
    if (duplicate) out << QStringLiteral("Ce document est un duplicata.");
    if (!info.isEmpty()) out << textLines(info.first().value(1).toString());
    return out;
}

} // namespace qor
