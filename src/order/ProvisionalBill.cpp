/*
 * Composes the provisional bill of an open order as ticket lines, writes them to the till's ticket
 * file, and prints that file before marking the table's lines as billed. text reads the company
 * header and footer from T_COMPAGNY_INFO and the order's lines flagged SA_PRINTTICKET '1'. write
 * passes that text through TicketWriter to DocumentFile. print sends the file to the ticket
 * printer, then sets SA_LOCK in its own write transaction. m_order is held by reference, so the
 * OpenOrder must outlive the bill.
 */
#include "order/ProvisionalBill.h"

#include "core/Database.h"
#include "core/Digest.h"
#include "core/Money.h"
#include "core/OpenOrder.h"
#include "core/TillContext.h"
#include "printing/DocumentFile.h"
#include "printing/PrintEngine.h"
#include "printing/TicketText.h"

namespace qor {

namespace {

// A text of several lines (the company's header or footer) as ticket lines.
QStringList textLines(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    // Both "\r\n" and a lone "\r" become "\n" before the split: "A\r\nB\rC" gives three lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

} // namespace

QStringList ProvisionalBill::text(const QString& totalText, const QDateTime& now) const {
    Database& db = *m_ctx.db;
    const Rows info = db.select(QStringLiteral("select CI_HEADER, CI_COMMENT from T_COMPAGNY_INFO"));
    QStringList out;
    if (!info.isEmpty()) out << textLines(info.first().value(0).toString());
    out << QStringLiteral("      *** DOCUMENT  PROVISOIRE ***") << QStringLiteral(" ");
    if (m_ctx.clientok && m_order.idcli != m_ctx.idCliPassage) out << m_order.nomclidetail;
    out << QStringLiteral("Le ") + now.toString(QStringLiteral("dd/MM/yyyy - HH:mm")) << QStringLiteral(" ");
    // The room name of the open order starts with the room button's line break.
    out << m_order.nomsalle.trimmed() + QStringLiteral(" - ") + m_order.nomtable;
    if (m_ctx.couvertsOk) out << QStringLiteral("Nb couvert(s) ") + QString::number(m_order.couvert);
    const QString rule(40, u'_');
    out << rule << QStringLiteral(" ");

    const Rows lines =
        db.select(QStringLiteral("select SA_USER_ID, QTEARTICLE_SAISIE, DESARTICLE_SAISIE, "
                                 "TOTALLIGNETTC_SAISIE, PRIXARTICLETTC_SAISIE, CODETVAARTICLE_SAISIE "
                                 "from SAISIES where SA_PRINTTICKET = '1' and SA_NOSAISIE = ? "
                                 "order by SA_ROW, CLEAUTO_SAISIE"),
                  {m_order.nosaisie});
    const int width = m_ctx.tailledes80;
    for (const QSqlRecord& l : lines) {
        const double qty = l.value(1).toDouble();
        const QString label = l.value(2).toString();
        const double total = l.value(3).toDouble();
        // A total that rounds to 0.00 leaves the amount column blank; a designation starting with
        // ¤ prints OFFERT instead.
        QString amount = roundMoney(total) == 0 ? QString(8, u' ') : moneyText(total).rightJustified(8, u' ');
        if (label.startsWith(u'¤')) amount = QStringLiteral("  OFFERT");
        // Each line holds the quantity right-aligned in 3, the designation cut and padded to
        // tailledes80, the amount in 8, then the VAT code in brackets.
        out << numberText(qty).rightJustified(3, u' ') + u' ' + label.left(width).leftJustified(width, u' ') +
                   u' ' + amount + u'(' + QString::number(l.value(5).toInt()) + u')';
        // The unit price line is added only when more than one unit is printed.
        if (m_ctx.imprimepu && qty > 1)
            out << QStringLiteral("    (") + moneyText(l.value(4).toDouble()) + QStringLiteral("€/U)");
    }
    out << rule << QStringLiteral(" ");
    if (m_order.remiseglobale != 0) out << QStringLiteral("Remise globale : %1%").arg(m_order.remiseglobale);
    out << QStringLiteral(" ") << QStringLiteral("Net à payer TTC : ") + totalText + QStringLiteral("€&b");
    out << QStringLiteral(" ") << QStringLiteral(" ");
    // The creator is the user of the first printed line; with no printed line, or a null user, the
    // number stays blank.
    out << QStringLiteral("Ticket créé par utilisateur ") +
               (lines.isEmpty() || lines.first().value(0).isNull()
                    ? QString()
                    : QString::number(lines.first().value(0).toInt()));
    if (!info.isEmpty()) out << textLines(info.first().value(1).toString());
    return out;
}

QString ProvisionalBill::write(const QString& totalText, const QDateTime& now) const {
    TicketWriter w;
    w.add(text(totalText, now));
    return DocumentFile::save(w, m_ctx.dataFile(QStringLiteral("impression_ticket.txt")));
}

void ProvisionalBill::print(const QString& file) const {
    imprimesurticket(m_ctx, file);
    // The printer runs first, so a failure leaves SA_LOCK untouched; only rows of the table whose
    // SA_LOCK is still null are set to 1.
    m_ctx.db->write([&] {
        m_ctx.db->exec(
            QStringLiteral("update SAISIES set SA_LOCK = 1 where SA_LOCK is null and NOSALLE_SAISIE = ? "
                           "and NOTABLE_SAISIE = ?"),
            {m_order.nosalle, m_order.notable});
    });
    m_ctx.vueimpression(QStringLiteral("TICKET"));
}

} // namespace qor
