/*
 * Moves order lines from a source table onto the order of the destination table m_to, either whole
 * or unit by unit. rooms(), tables() and entries() build the picking lists the screen shows.
 * pull() re-reads the source inside one database write, checks each picked entry against it, and
 * then either moves whole lines with their grouped rows or inserts one-unit copies that carry
 * their share of the percentage discounts. step() is called for each moved line, unit taken,
 * discount share and hidden-line move, and the destination's order-level values are finally spread
 * over its lines.
 */
#include "rooms/TableMerge.h"

#include "checkout/Payments.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Money.h"
#include "order/NumberText.h"
#include "order/OrderNumber.h"
#include "order/StoredLines.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace qor {

namespace {

// Filter that keeps only lines not hidden; a null SA_HIDE counts as visible.
const QString visible = QStringLiteral("coalesce(SA_HIDE, '0') <> '1'");

} // namespace

QList<Room> TableMerge::rooms() {
    return RoomPlan::rooms(m_db);
}

QString TableMerge::tableName(int nosalle, int notable) {
    QString table =
        m_db.scalar(QStringLiteral("select NOMTABLE_SALLE from T_TABLE where NOSALLE_SALLE = ? and "
                                   "NOTABLE_SALLE = ?"),
                    {nosalle, notable})
            .toString();
    // A table with no T_TABLE row or with an empty name falls back to its number.
    if (table.isEmpty()) table = QString::number(notable);
    const QString room =
        m_db.scalar(QStringLiteral("select NOMSALLE from T_ROOM where NOSALLE = ?"), {nosalle}).toString();
    return room.isEmpty() ? QStringLiteral("la table « %1 »").arg(table)
                          : QStringLiteral("la table « %1 » (%2)").arg(table, room);
}

QList<MergeTable> TableMerge::tables(int nosalle) {
    QList<MergeTable> out;
    const Rows rows = m_db.select(
        QStringLiteral("select NOTABLE_SAISIE, max(SA_TABLENAME), max(NOMTABLE_SALLE) from SAISIES left join "
                       "T_TABLE on NOSALLE_SALLE = NOSALLE_SAISIE and NOTABLE_SALLE = NOTABLE_SAISIE where "
                       "NOSALLE_SAISIE = ? and ") +
            visible + QStringLiteral(" group by NOTABLE_SAISIE order by NOTABLE_SAISIE"),
        {nosalle});
    for (const QSqlRecord& r : rows) {
        const int notable = r.value(0).toInt();
        // The destination table is never offered as a source.
        if (nosalle == m_to.nosalle && notable == m_to.notable) continue;
        // The name comes first from the room plan, then from the name stored on the order lines,
        // and last from the table number.
        QString nom = r.value(2).toString();
        if (nom.isEmpty()) nom = r.value(1).toString();
        if (nom.isEmpty()) nom = QString::number(notable);
        out.append({nosalle, notable, nom});
    }
    return out;
}

namespace {

// What is written under a line for it: its percentage discounts, which its units share,
// and whether a supplement or discount in euros is among them, which keeps it whole.
struct Adjustments {
    QList<StoredLine> percent;
    bool euros = false;
};

// Walks the group that StoredLines::group gives for the line, skipping the line itself and any key
// not found in the list.
Adjustments adjustmentsOf(const QList<StoredLine>& lines, qint64 key) {
    Adjustments a;
    for (qint64 k : StoredLines::group(lines, key)) {
        const StoredLine* g = StoredLines::find(lines, k);
        if (!g || k == key) continue;
        if (g->kind == LineKind::PercentDiscount) a.percent << *g;
        if (g->kind == LineKind::EuroAdjustment) a.euros = true;
    }
    return a;
}

} // namespace

QList<MergeEntry> TableMerge::entries(int nosalle, int notable) {
    QList<MergeEntry> out;
    const QList<StoredLine> lines = StoredLines::ofTable(m_db, nosalle, notable);
    for (const StoredLine& l : lines) {
        if (l.offeredLine) continue; // moves with the line it offers
        const QString qty = NumberText::plain(l.quantity);
        // An offered line is never split, whatever its quantity, and its text shows no total.
        if (l.offered()) {
            out.append({l.key, false, l.quantity, qty + l.designation + QStringLiteral("(OFFERT)")});
            continue;
        }
        const QString total = u'(' + NumberText::plain(l.total) + u')';
        // Only whole units count: a quantity of 2.5 gives 2 unit entries, while 1.5 gives 1 and so
        // moves whole.
        const double units = std::floor(l.quantity);
        // An amount in euros written for the line belongs to no unit: the line moves whole.
        if (units < 2 || adjustmentsOf(lines, l.key).euros) {
            out.append({l.key, false, l.quantity, qty + l.designation + total});
            continue;
        }
        // Each unit entry keeps the line's key and full quantity, which pull() checks again
        // against the stored line, and its text shows the whole line's total.
        for (int i = 0; i < int(units); ++i)
            out.append({l.key, true, l.quantity, QStringLiteral("1 ") + l.designation + total});
    }
    return out;
}

// Works inside m_db.write and reports a problem by raising UserError. Returns the destination
// order number with the counts of whole lines moved and units taken.
MergeResult TableMerge::pull(int nosalle, int notable, const QList<MergeEntry>& checked) {
    if (nosalle == m_to.nosalle && notable == m_to.notable)
        throw UserError(QStringLiteral("Une table ne peut pas être fusionnée avec elle-même : choisissez une "
                                       "autre table."));
    MergeResult result{m_to.nosaisie, 0, 0};
    // An empty selection returns the destination's current order number with zero counts and does
    // not touch the database.
    if (checked.isEmpty()) return result;

    // Entries of one line, in list order of their first entry.
    QList<qint64> keys;
    QHash<qint64, QList<MergeEntry>> byKey;
    // Groups entries by key: three unit entries of one line become one list of 3, and keys keeps
    // the order of first appearance so lines arrive in the order shown.
    for (const MergeEntry& e : checked) {
        if (!byKey.contains(e.key)) keys << e.key;
        byKey[e.key] << e;
    }

    m_db.write([&] {
        const QString lock = m_db.dialect().lockTable(QStringLiteral("SAISIES"));
        // A dialect with no table lock returns an empty text, and the lock is skipped.
        if (!lock.isEmpty()) m_db.exec(lock);
        const QString source = tableName(nosalle, notable);
        // Payments entered on the source order would stay behind on it, paying for
        // lines it no longer has.
        const Rows orders = m_db.select(
            QStringLiteral("select distinct SA_NOSAISIE from SAISIES where NOSALLE_SAISIE = ? and "
                           "NOTABLE_SAISIE = ?"),
            {nosalle, notable});
        // Every order number found on the source table is checked, not only one of them.
        for (const QSqlRecord& o : orders)
            if (Payments(m_db, o.value(0).toString()).any())
                throw UserError(
                    QStringLiteral("Des règlements sont déjà saisis sur %1 : terminez son paiement ou "
                                   "supprimez ses règlements avant d'en reprendre des lignes.")
                        .arg(source));

        const QList<StoredLine> lines = StoredLines::ofTable(m_db, nosalle, notable);
        const QString to = claimOrderNumber(m_db, m_to);
        result.order = to;
        // New rows are numbered after the destination's highest SA_ROW; when it has no rows the
        // null maximum reads as 0, so the first moved row gets 1.
        int row = m_db.scalar(QStringLiteral("select max(SA_ROW) from SAISIES where SA_NOSAISIE = ?"), {to})
                      .toInt();
        // Read before anything moves, so the percentage, customer and covers come from the
        // destination's own first visible line.
        const Rows head = m_db.select(QStringLiteral("select RG, ID_CLI_SAISIE, COUVERTS from SAISIES where "
                                                     "SA_NOSAISIE = ? and ") +
                                          visible + QStringLiteral(" order by SA_ROW limit 1"),
                                      {to});
        // One timestamp marks every row touched by this pull.
        const QString stamp = Clock::stamp();

        const QString move = QStringLiteral(
            "update SAISIES set SA_NOSAISIE = ?, NOSALLE_SAISIE = ?, NOTABLE_SAISIE = ?, SA_ROW = ?, "
            "SA_ROOMNAME = ?, SA_TABLENAME = ?, SA_TIMECTRL = ? where CLEAUTO_SAISIE = ?");
        QSet<qint64> moved;
        for (qint64 key : keys) {
            if (moved.contains(key)) continue; // went with the line it belongs to
            const QList<MergeEntry>& picked = byKey.value(key);
            const StoredLine* l = StoredLines::find(lines, key);
            const bool unit = picked.first().unit;
            // Checks that the view is still current: the line must exist with the quantity shown,
            // a unit pick must not land on a line now offered, and a line that offers another is
            // never taken directly.
            if (!l || l->quantity != picked.first().quantity || (unit && l->offered()) || l->offeredLine)
                throw UserError(
                    QStringLiteral("La ligne « %1 » de %2 a changé depuis son affichage : elle a "
                                   "peut-être été déplacée, modifiée ou supprimée sur un autre poste. "
                                   "Rien n'a été déplacé ; choisissez de nouveau les lignes.")
                        .arg(l ? l->designation : picked.first().text, source));
            const int units = int(picked.size());
            const Adjustments adjust = adjustmentsOf(lines, key);
            // A euro adjustment added since the list was shown blocks taking only some of the
            // units, because that amount belongs to no unit; taking every unit still passes.
            if (unit && adjust.euros && double(units) < l->quantity)
                throw UserError(
                    QStringLiteral("La ligne « %1 » de %2 a reçu un supplément ou une remise en euros "
                                   "depuis son affichage : elle ne se reprend plus qu'entière. Rien n'a été "
                                   "déplacé ; choisissez de nouveau les lignes.")
                        .arg(l->designation, source));
            // A whole move happens for a whole-line entry, or when as many units are picked as the
            // quantity (3 of 3). The existing rows move with their keys kept, and moved stops a
            // grouped row from being updated twice.
            if (!unit || double(units) >= l->quantity) {
                // A line moves with its counter-line and the supplements and discounts
                // written for it.
                for (qint64 k : StoredLines::group(lines, key)) {
                    if (moved.contains(k)) continue;
                    moved.insert(k);
                    m_db.exec(move, {to, m_to.nosalle, m_to.notable, ++row, m_to.nomsalle, m_to.nomtable,
                                     stamp, k});
                }
                ++result.lines;
                step(Step::LineMoved);
                continue;
            }
            // A partial pick such as 2 units of a line of 5 inserts two rows of quantity 1 priced
            // at the unit price, with RG applied to SA_TOTALLIGNETTCRG; the source line is then
            // brought down to 3.
            for (int i = 0; i < units; ++i) {
                m_db.exec(
                    QStringLiteral(
                        "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                        "FAMARTICLE_SAISIE, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, "
                        "TOTALLIGNETTC_SAISIE, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, RG, COUVERTS, "
                        "ID_CLI_SAISIE, SA_ARTICLE_ID, SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_KITCHEN, "
                        "SA_LOYALTY, "
                        "SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_TABLENAME, SA_ROOMNAME, SA_HIDE, "
                        "SA_TAXRATE, SA_PURCHASEPRICE, SA_LOCK, SA_TIMECTRL, SA_PRODSENT) select ?, ?, ?, ?, "
                        "FAMARTICLE_SAISIE, "
                        "DESARTICLE_SAISIE, 1, PRIXARTICLETTC_SAISIE, PRIXARTICLETTC_SAISIE, "
                        "PRIXARTICLETTC_SAISIE "
                        "* ((100.0 + coalesce(RG, 0)) / 100.0), CODETVAARTICLE_SAISIE, RG, COUVERTS, "
                        "ID_CLI_SAISIE, SA_ARTICLE_ID, SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_KITCHEN, "
                        "SA_LOYALTY, SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, ?, ?, SA_HIDE, SA_TAXRATE, "
                        "SA_PURCHASEPRICE, SA_LOCK, ?, SA_PRODSENT from SAISIES where CLEAUTO_SAISIE = ?"),
                    {to, ++row, m_to.nosalle, m_to.notable, m_to.nomtable, m_to.nomsalle, stamp, key});
                ++result.units;
                step(Step::UnitTaken);
                // Each unit takes its share of the line's percentage discounts, right under it.
                for (const StoredLine& d : adjust.percent) {
                    // Each unit's discount share is the discount total divided by the quantity and
                    // rounded: a discount of -3.00 on 4 units gives -0.75 under each unit row.
                    const double share = roundMoney(d.total / l->quantity);
                    m_db.exec(
                        QStringLiteral(
                            "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                            "FAMARTICLE_SAISIE, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, "
                            "TOTALLIGNETTC_SAISIE, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, RG, COUVERTS, "
                            "ID_CLI_SAISIE, SA_ARTICLE_ID, SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_KITCHEN, "
                            "SA_LOYALTY, SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_TABLENAME, "
                            "SA_ROOMNAME, SA_HIDE, SA_TAXRATE, SA_PURCHASEPRICE, SA_LOCK, SA_TIMECTRL) "
                            "select "
                            "?, ?, ?, ?, FAMARTICLE_SAISIE, DESARTICLE_SAISIE, 1, ?, ?, ? * ((100.0 + "
                            "coalesce(RG, 0)) / 100.0), CODETVAARTICLE_SAISIE, RG, COUVERTS, ID_CLI_SAISIE, "
                            "SA_ARTICLE_ID, SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_KITCHEN, SA_LOYALTY, "
                            "SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, ?, ?, SA_HIDE, SA_TAXRATE, "
                            "SA_PURCHASEPRICE, SA_LOCK, ? from SAISIES where CLEAUTO_SAISIE = ?"),
                        {to, ++row, m_to.nosalle, m_to.notable, share, share, share, m_to.nomtable,
                         m_to.nomsalle, stamp, d.key});
                    step(Step::DiscountShared);
                }
            }
            // What the units took of the discounts is what the line keeps less.
            for (const StoredLine& d : adjust.percent) {
                // The source discount keeps the remainder so the totals still add up: -10.00 over
                // 3 units gives shares of -3.33, and taking 2 leaves -10.00 + 6.66 = -3.34.
                const double left = roundMoney(d.total - units * roundMoney(d.total / l->quantity));
                m_db.exec(
                    QStringLiteral("update SAISIES set PRIXARTICLETTC_SAISIE = ?, TOTALLIGNETTC_SAISIE = "
                                   "?, SA_TOTALLIGNETTCRG = ? * ((100.0 + coalesce(RG, 0)) / 100.0), "
                                   "SA_TIMECTRL = ? where CLEAUTO_SAISIE = ?"),
                    {left, left, left, stamp, d.key});
            }
            // The totals are rebuilt from the quantity less the units taken, times the unit price,
            // with the percentage RG applied to the second total.
            m_db.exec(QStringLiteral(
                          "update SAISIES set QTEARTICLE_SAISIE = QTEARTICLE_SAISIE - ?, "
                          "TOTALLIGNETTC_SAISIE = (QTEARTICLE_SAISIE - ?) * PRIXARTICLETTC_SAISIE, "
                          "SA_TOTALLIGNETTCRG = (QTEARTICLE_SAISIE - ?) * PRIXARTICLETTC_SAISIE * ((100.0 "
                          "+ coalesce(RG, 0)) / 100.0), SA_TIMECTRL = ? where CLEAUTO_SAISIE = ?"),
                      {units, units, units, stamp, key});
        }

        // The last visible line gone, the source's deleted lines follow it: they stay
        // on record with the order and the table is free again.
        const int left =
            m_db.scalar(QStringLiteral("select count(*) from SAISIES where NOSALLE_SAISIE = ? and "
                                       "NOTABLE_SAISIE = ? and ") +
                            visible,
                        {nosalle, notable})
                .toInt();
        // Hidden lines move only when no visible line is left, so a table that is only partly
        // emptied keeps its hidden lines; their SA_ROW values are kept as they were.
        if (left == 0) {
            m_db.exec(QStringLiteral(
                          "update SAISIES set SA_NOSAISIE = ?, NOSALLE_SAISIE = ?, NOTABLE_SAISIE = ?, "
                          "SA_ROOMNAME = ?, SA_TABLENAME = ? where NOSALLE_SAISIE = ? and NOTABLE_SAISIE "
                          "= ?"),
                      {to, m_to.nosalle, m_to.notable, m_to.nomsalle, m_to.nomtable, nosalle, notable});
            step(Step::HiddenLinesMoved);
        }

        // Lines joining an order take its order-level values: one percentage, one
        // customer and one number of covers for the whole ticket.
        if (!head.isEmpty()) {
            // When the destination had no visible line before the pull, this is skipped and the
            // moved lines keep their own percentage, customer and covers.
            const QSqlRecord& h = head.first();
            const int rg = h.value(0).toInt();
            m_db.exec(QStringLiteral(
                          "update SAISIES set RG = ?, ID_CLI_SAISIE = ?, COUVERTS = ? where SA_NOSAISIE = ?"),
                      {rg, h.value(1).toInt(), h.value(2).toInt(), to});
            // The total is recomputed on every visible line of the destination, moved or not, so a
            // line brought from a table with another percentage is priced at the destination's
            // percentage.
            m_db.exec(
                QStringLiteral("update SAISIES set SA_TOTALLIGNETTCRG = QTEARTICLE_SAISIE * "
                               "PRIXARTICLETTC_SAISIE * ((100.0 + RG) / 100.0) where SA_NOSAISIE = ? and ") +
                    visible,
                {to});
        }
    });
    return result;
}

} // namespace qor
