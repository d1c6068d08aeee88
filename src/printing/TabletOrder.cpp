/*
 * Turns tablet order text into rows of the SAISIES table. TabletLine::parse reads one typed line
 * into a quantity, a designation and optional production printers. TabletOrder::place finds the
 * room and table numbers on the plan. write, inside one database write, places the table and
 * claims the order number. It then appends each line after the order's highest row, with price,
 * VAT, family and default printers from the catalogue. Every row is written with SA_KITCHEN 2, the
 * waiting state that the tablet poll takes from.
 */
#include "printing/TabletOrder.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/OpenOrder.h"
#include "order/OrderNumber.h"

#include <QRegularExpression>

namespace qor {

TabletLine TabletLine::parse(const QString& text) {
    // The quantity may be signed and use a point or a comma; the designation is matched lazily, so
    // a trailing blank, then @ and digits 1 to 3, become the printer list: "2,5 Steak frites @13"
    // gives 2.5, "Steak frites" and printers 1 and 3.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(-?\d+(?:[.,]\d+)?)\s+(.*?)(?:\s+@([123]+))?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    // A line with nothing after the quantity, or only "2 @13", leaves the @ part in the
    // designation and is refused here.
    if (!m.hasMatch() || m.captured(2).isEmpty() || m.captured(2).startsWith(u'@'))
        throw UserError(
            QStringLiteral("Ligne de commande incorrecte : « %1 ». Écrivez la quantité, un blanc et "
                           "la désignation, puis éventuellement @ et les imprimantes "
                           "(par exemple « 2 Steak frites @13 »).")
                .arg(text));
    TabletLine l;
    l.quantity = QString(m.captured(1)).replace(u',', u'.').toDouble();
    l.designation = m.captured(2);
    for (QChar c : m.captured(3)) {
        // The pattern allows only the digits 1, 2 and 3, so the index is 0 to 2; a repeated digit
        // sets the same flag again.
        l.prod[size_t(c.digitValue() - 1)] = true;
        l.prodGiven = true;
    }
    return l;
}

std::optional<OpenOrder> TabletOrder::place(Database& db, const QString& room, const QString& table) {
    // The room name is matched after trimming; the table must belong to that room and not be
    // marked SA_OLD '1'.
    const QVariant salle =
        db.scalar(QStringLiteral("select NOSALLE from T_ROOM where NOMSALLE = ?"), {room.trimmed()});
    if (!salle.isValid()) return std::nullopt;
    const QVariant t =
        db.scalar(QStringLiteral("select NOTABLE_SALLE from T_TABLE where NOSALLE_SALLE = ? and "
                                 "NOMTABLE_SALLE = ? and coalesce(SA_OLD, '0') <> '1'"),
                  {salle, table.trimmed()});
    if (!t.isValid()) return std::nullopt;
    OpenOrder o;
    o.nosalle = salle.toInt();
    o.notable = t.toInt();
    o.nomsalle = room.trimmed();
    o.nomtable = table.trimmed();
    return o;
}

QString TabletOrder::write(Database& db, const QString& room, const QString& table, int covers,
                           const QList<TabletLine>& lines, const QDateTime& now) {
    if (table.trimmed().isEmpty())
        throw UserError(QStringLiteral("Commande de tablette : donnez le nom de la table."));
    if (lines.isEmpty()) throw UserError(QStringLiteral("Commande de tablette : donnez au moins une ligne."));
    // Both checks above run before the database write, so bad input starts none.
    return db.write([&] {
        std::optional<OpenOrder> o = place(db, room, table);
        // place does not say which lookup failed, so the room is queried again to choose the
        // message.
        if (!o) {
            if (!db.scalar(QStringLiteral("select NOSALLE from T_ROOM where NOMSALLE = ?"), {room.trimmed()})
                     .isValid())
                throw UserError(
                    QStringLiteral(
                        "Commande de tablette : la salle « %1 » n'est pas sur le plan : rien n'a été "
                        "écrit.")
                        .arg(room.trimmed()));
            throw UserError(
                QStringLiteral("Commande de tablette : la table « %1 » n'est pas sur le plan de la "
                               "salle « %2 » : rien n'a été écrit.")
                    .arg(table.trimmed(), room.trimmed()));
        }
        // claimOrderNumber receives the placed order with this stamp and returns the number that
        // the rows are written under.
        o->nosaisie = Clock::stamp(now);
        const QString number = claimOrderNumber(db, *o);
        // Rows continue after the order's highest SA_ROW; with no rows the null max reads as 0, so
        // the first line gets row 1.
        int row = db.scalar(QStringLiteral("select max(SA_ROW) from SAISIES where SA_NOSAISIE = ?"), {number})
                      .toInt();
        for (const TabletLine& l : lines) {
            // The designation must match exactly; among several current articles of that name, the
            // lowest IDTXT wins.
            const Rows art = db.select(
                QStringLiteral(
                    "select IDTXT, FAMARTICLE_ARTICLES, CODETVAARTICLE_ARTICLES, "
                    "PRIXARTICLETTC_ARTICLES, coalesce(AR_PRINTPROD1, 0), coalesce(AR_PRINTPROD2, 0), "
                    "coalesce(AR_PRINTPROD3, 0) from ARTICLES where DESARTICLE_ARTICLES = ? and "
                    "coalesce(AR_OLD, '0') <> '1' order by IDTXT"),
                {l.designation});
            std::array<bool, 3> prod = l.prod;
            int article = 0, family = 0, vat = 0;
            double price = 0;
            if (!art.isEmpty()) {
                const QSqlRecord& a = art.first();
                article = a.value(0).toInt();
                family = a.value(1).toInt();
                vat = a.value(2).toInt();
                price = a.value(3).toDouble();
                // Printers typed after @ take precedence over the article's AR_PRINTPROD flags,
                // which count only when they equal 1.
                if (!l.prodGiven)
                    for (int n = 0; n < 3; ++n)
                        prod[size_t(n)] = a.value(4 + n).toInt() == 1;
            } else if (!l.prodGiven) {
                // An unknown article is written with article, family, VAT and price all 0, and
                // goes to printer 1 unless printers were typed.
                prod = {true, false, false};
            }
            // The line total, for example 2 × 12.50 = 25.00, fills both TOTALLIGNETTC_SAISIE and
            // SA_TOTALLIGNETTCRG.
            const double total = l.quantity * price;
            // Fixed values are purchase price 0, RG 0, client 1, user 0, SA_INFO 0, ticket print
            // '1', SA_KITCHEN 2 (waiting, from a tablet) and SA_HIDE '0', which keeps the line
            // visible to the poll.
            db.exec(
                QStringLiteral(
                    "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, SA_ROOMNAME, "
                    "SA_TABLENAME, FAMARTICLE_SAISIE, SA_ARTICLE_ID, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, "
                    "PRIXARTICLETTC_SAISIE, SA_PURCHASEPRICE, TOTALLIGNETTC_SAISIE, RG, SA_TOTALLIGNETTCRG, "
                    "CODETVAARTICLE_SAISIE, COUVERTS, ID_CLI_SAISIE, SA_USER_ID, SA_INFO, SA_PRINTTICKET, "
                    "SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_KITCHEN, SA_HIDE, SA_TIMECTRL) values "
                    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, 1, 0, 0, '1', ?, ?, ?, 2, '0', ?)"),
                {number, ++row, o->nosalle, o->notable, room.trimmed(), table.trimmed(), family, article,
                 l.designation, l.quantity, price, total, total, vat, covers, prod[0] ? 1 : 0,
                 prod[1] ? 1 : 0, prod[2] ? 1 : 0, Clock::stamp(now)});
        }
        return number;
    });
}

} // namespace qor
