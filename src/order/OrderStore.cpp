/*
 * Keeps the open order of one table in step with its SAISIES rows. openOrder picks the table's
 * latest order number, or a clock stamp for a new order; loadCustomer and setCustomer fix the
 * customer and its price type. writeLine adds or merges a line inside one write transaction, and
 * litsaisie rereads the visible lines and then calls calculnet, which repairs the stored line
 * totals and recomputes the sums and the global percentage. m_order is the shared state: every
 * query is bound to its nosaisie, which claimOrderNumber may replace while the first line is
 * written.
 */
#include "order/OrderStore.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "order/NumberText.h"
#include "order/OrderNumber.h"

#include <QVariant>

namespace qor {

namespace {

// Rows with SA_HIDE '1' are left out of reads and totals; a null SA_HIDE counts as visible.
const QString visible = QStringLiteral("coalesce(SA_HIDE, '0') <> '1'");

// Customer 1 and the till's idCliPassage both count as the walk-in customer.
bool walkIn(const TillContext& ctx, int idcli) {
    return idcli == 1 || idcli == ctx.idCliPassage;
}

// The family's "customers only" flag: 0, "F" or "False" (and no value) mean
// the discount is for everybody.
bool customersOnly(const QVariant& v) {
    // " False " becomes "false" and means everybody; "1" or "T" means customers only.
    const QString t = v.toString().trimmed().toLower();
    return !(t.isEmpty() || t == u"0" || t == u"f" || t == u"false");
}

} // namespace

// m_order is replaced first so that the query uses the new room and table; the lines and totals
// are emptied whatever is found.
bool OrderStore::openOrder(const OpenOrder& table) {
    m_order = table;
    const Rows rows = m_ctx.db->select(
        QStringLiteral("select SA_NOSAISIE, COUVERTS, SA_LOCK from SAISIES where NOSALLE_SAISIE = ? and "
                       "NOTABLE_SAISIE = ? order by SA_NOSAISIE desc, SA_ROW limit 1"),
        {m_order.nosalle, m_order.notable});
    m_lines.clear();
    m_totals = {};
    // The new number is only a clock stamp here; nothing reaches the database until writeLine
    // claims it.
    if (rows.isEmpty()) {
        m_order.nosaisie = Clock::stamp();
        m_provisoireok = false;
        return false;
    }
    const QSqlRecord& r = rows.first();
    // SA_NOSAISIE desc picks the highest number, which for stamps of equal length "YYMMDDHHMMSS"
    // is the latest.
    m_order.nosaisie = r.value(QStringLiteral("SA_NOSAISIE")).toString();
    m_order.couvert = r.value(QStringLiteral("COUVERTS")).toInt();
    // Only SA_LOCK exactly 1 on that row marks the order as on a provisional bill.
    m_provisoireok = r.value(QStringLiteral("SA_LOCK")).toInt() == 1;
    return true;
}

void OrderStore::loadCustomer(bool hasLines) {
    int id = 1;
    // The first row's customer is read only when the order has lines; a null value keeps walk-in
    // 1.
    if (hasLines) {
        const QVariant v = m_ctx.db->scalar(
            QStringLiteral("select ID_CLI_SAISIE from SAISIES where SA_NOSAISIE = ? order by SA_ROW limit 1"),
            {m_order.nosaisie});
        if (!v.isNull()) id = v.toInt();
    }
    // Without lines, the walk-in defaults are set directly, without reading CLIENTS.
    if (!hasLines) {
        m_order.idcli = 1;
        m_order.nomclidetail = m_nomcli = QStringLiteral("PASSAGE");
        m_tarifclient = QStringLiteral("0");
        return;
    }
    setCustomer(id);
}

void OrderStore::setCustomer(int idcli) {
    m_order.idcli = idcli;
    const Rows rows = m_ctx.db->select(
        QStringLiteral("select CIVILITE, NOM, PRENOM, CL_CLIENTTYPE from CLIENTS where IDTXT = ?"), {idcli});
    // An id missing from CLIENTS still becomes the order's customer: its name is PASSAGE for a
    // walk-in id, else empty, and its price type is 0.
    if (rows.isEmpty()) {
        m_nomcli = m_order.nomclidetail = walkIn(m_ctx, idcli) ? QStringLiteral("PASSAGE") : QString();
        m_tarifclient = QStringLiteral("0");
        return;
    }
    const QSqlRecord& r = rows.first();
    m_nomcli = r.value(QStringLiteral("NOM")).toString();
    // simplified() trims and collapses the blanks left by an empty civility or first name, so "
    // NOM " becomes "NOM".
    m_order.nomclidetail = (r.value(QStringLiteral("CIVILITE")).toString() + u' ' + m_nomcli + u' ' +
                            r.value(QStringLiteral("PRENOM")).toString())
                               .simplified();
    // The walk-in customer always pays the catalogue price; an empty type is an ordinary customer.
    const QString type = r.value(QStringLiteral("CL_CLIENTTYPE")).toString().trimmed();
    m_tarifclient = (walkIn(m_ctx, idcli) || type.isEmpty()) ? QStringLiteral("0") : type;
}

QString OrderStore::nextSecond(const QString& number) {
    // The number is read as two digits per field from the left, with 2000 added to the year.
    const QDateTime t(
        QDate(2000 + number.left(2).toInt(), number.mid(2, 2).toInt(), number.mid(4, 2).toInt()),
        QTime(number.mid(6, 2).toInt(), number.mid(8, 2).toInt(), number.mid(10, 2).toInt()));
    // A text that is not 12 characters long, or fields that make no valid date and time, give a
    // fresh clock stamp; otherwise addSecs carries over, so "...0959" becomes "...1000".
    if (number.size() != 12 || !t.isValid()) return Clock::stamp();
    return Clock::stamp(t.addSecs(1));
}

void OrderStore::claimOrderNumber() {
    // Stores the returned number in m_order, so that the line written next and every later read
    // use it.
    m_order.nosaisie = qor::claimOrderNumber(*m_ctx.db, m_order);
}

double OrderStore::quantity(const QString& sign, const QString& qty) {
    bool ok = false;
    const double q = qty.trimmed().toDouble(&ok);
    if (!ok) throw UserError(QStringLiteral("La quantité « %1 » n'est pas un nombre.").arg(qty));
    // Only "-" (after trimming) negates; "+" or any other sign text keeps the typed value, so "-"
    // with "-2" gives 2.
    return sign.trimmed() == u"-" ? -q : q;
}

bool OrderStore::askPrice(CurrentArticle& a) {
    const QString priceText = NumberText::plain(a.selprixarticle);
    // The open price is recognised from the 15-digit text, so only a price that prints as exactly
    // "0.01" or "-0.01" asks the keypad.
    if (priceText != u"0.01" && priceText != u"-0.01") return true;
    KeypadRequest price;
    price.title = QStringLiteral(" Prix");
    price.lgmax = 7;
    price.signVisible = true;
    // The keypad starts with the sign of the placeholder price.
    price.negative = priceText.startsWith(u'-');
    const std::optional<KeypadValue> v = Keypad::current().ask(price);
    // Closing the keypad returns false and leaves the article's price unchanged.
    if (!v) return false;
    a.selprixarticle = v->nb;
    return true;
}

// The article is taken by value, so the price typed on the keypad changes only this copy.
bool OrderStore::enregistresaisie(CurrentArticle a, const QString& sign, const QString& qty) {
    quantity(sign, qty); // a quantity that is not a number is refused before the price is asked
    if (!askPrice(a)) return false;
    writeLine(a, sign, qty);
    return true;
}

void OrderStore::writeLine(const CurrentArticle& a, const QString& sign, const QString& qty) {
    // The quantity is parsed before the transaction opens, so a UserError begins no write.
    const double quantity = OrderStore::quantity(sign, qty);
    Database& db = *m_ctx.db;
    db.write([&] {
        // Where the dialect gives a lock statement, it runs before the number is claimed and the
        // last line is read; an empty one runs nothing.
        const QString lock = db.dialect().lockTable(QStringLiteral("SAISIES"));
        if (!lock.isEmpty()) db.exec(lock);
        // Must come before the select below, which reads the last line under the claimed number.
        claimOrderNumber();
        const Rows last = db.select(
            QStringLiteral(
                "select CLEAUTO_SAISIE, SA_ROW, SA_ARTICLE_ID, PRIXARTICLETTC_SAISIE, "
                "DESARTICLE_SAISIE, SA_HIDE, SA_KITCHEN, SA_LOCK, coalesce(SA_PRODSENT, 0) as SA_PRODSENT "
                "from SAISIES where SA_NOSAISIE = ? "
                "order by SA_ROW desc, CLEAUTO_SAISIE desc limit 1"),
            {m_order.nosaisie});
        // lastRow stays 0 for an order without rows, so its first line gets SA_ROW 1.
        int lastRow = 0;
        if (!last.isEmpty()) {
            const QSqlRecord& r = last.first();
            lastRow = r.value(QStringLiteral("SA_ROW")).toInt();
            // The same article at the same price on the last line adds to it, unless that
            // line is no longer a plain article line (renamed, offered, deleted) or is
            // already in the kitchen (sent, or printed by some of its printers while it
            // waits for another) or on a provisional bill: the added units then go on a
            // new line, so that they are sent and billed.
            const bool merge =
                r.value(QStringLiteral("SA_ARTICLE_ID")).toString() == a.selidarticle &&
                r.value(QStringLiteral("PRIXARTICLETTC_SAISIE")).toDouble() == a.selprixarticle &&
                r.value(QStringLiteral("DESARTICLE_SAISIE")).toString() == a.seldesarticle &&
                r.value(QStringLiteral("SA_HIDE")).toString() != u"1" &&
                r.value(QStringLiteral("SA_KITCHEN")).toInt() != 3 &&
                r.value(QStringLiteral("SA_PRODSENT")).toInt() == 0 &&
                r.value(QStringLiteral("SA_LOCK")).toInt() != 1;
            if (merge) {
                // Under standard SQL each right-hand side sees the old row, so the added quantity
                // is bound again for the totals: 2 on the line plus 1 gives 3 and totals of 3 ×
                // price. The discounted total is written without RG here; calculnet rewrites it
                // when the percentage is not 0.
                db.exec(
                    QStringLiteral("update SAISIES set QTEARTICLE_SAISIE = QTEARTICLE_SAISIE + ?, "
                                   "TOTALLIGNETTC_SAISIE = (QTEARTICLE_SAISIE + ?) * PRIXARTICLETTC_SAISIE, "
                                   "SA_TOTALLIGNETTCRG = (QTEARTICLE_SAISIE + ?) * PRIXARTICLETTC_SAISIE, "
                                   "SA_TIMECTRL = ? where CLEAUTO_SAISIE = ?"),
                    {quantity, quantity, quantity, Clock::stamp(),
                     r.value(QStringLiteral("CLEAUTO_SAISIE"))});
                // Leaves the transaction's function, so no new line is inserted.
                return;
            }
        }
        // Both stored totals start undiscounted (2 × 3.50 gives 7); RG takes the order's
        // percentage, which calculnet applies on its next pass.
        const double total = quantity * a.selprixarticle;
        // Following the column list, selprod[0] fills SA_KITCHEN and selprod[1] to selprod[3] fill
        // the three SA_PRINTPROD columns.
        db.exec(
            QStringLiteral(
                "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                "FAMARTICLE_SAISIE, "
                "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, SA_PURCHASEPRICE, "
                "TOTALLIGNETTC_SAISIE, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, SA_TAXRATE, COUVERTS, "
                "SA_USER_ID, ID_CLI_SAISIE, RG, SA_ARTICLE_ID, SA_PRINTTICKET, SA_KITCHEN, SA_PRINTPROD1, "
                "SA_PRINTPROD2, SA_PRINTPROD3, SA_LOYALTY, SA_TIMECTRL, SA_HIDE, SA_TABLENAME, SA_ROOMNAME) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', ?, "
                "?)"),
            {m_order.nosaisie,
             lastRow + 1,
             m_order.nosalle,
             m_order.notable,
             a.selidfamille.toInt(),
             a.seldesarticle,
             quantity,
             a.selprixarticle,
             a.selprixachat,
             total,
             total,
             a.seltvaarticle.toInt(),
             a.seltxtvaarticle,
             m_order.couvert,
             m_ctx.idutilisateur,
             m_order.idcli,
             m_order.remiseglobale,
             a.selidarticle.toInt(),
             a.selimparticle,
             a.selprod[0].toInt(),
             a.selprod[1].toInt(),
             a.selprod[2].toInt(),
             a.selprod[3].toInt(),
             a.selfidarticle,
             Clock::stamp(),
             m_order.nomtable,
             m_order.nomsalle});
    });
}

// TOTAL is computed in the select, not taken from the stored column. The cells are derived for the
// grid: quantity 0.5 gives "0.5", a total of 7 gives "7.00" padded to "  7.00", and user 12 gives
// "#1".
const QList<OrderLine>& OrderStore::litsaisie() {
    const Rows rows = m_ctx.db->select(
        QStringLiteral(
            "select QTEARTICLE_SAISIE, DESARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, QTEARTICLE_SAISIE * "
            "PRIXARTICLETTC_SAISIE as TOTAL, SA_USER_ID, CLEAUTO_SAISIE from SAISIES where ") +
            visible + QStringLiteral(" and SA_NOSAISIE = ? order by SA_ROW, CLEAUTO_SAISIE"),
        {m_order.nosaisie});
    // m_lines is rebuilt whole, so lines that are no longer visible drop out.
    m_lines.clear();
    m_lines.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        OrderLine l;
        l.quantity = r.value(0).toDouble();
        l.price = r.value(2).toDouble();
        l.lineTotal = r.value(3).toDouble();
        l.qte = NumberText::plain(l.quantity);
        l.designation = r.value(1).toString();
        l.total = NumberText::padLeft(NumberText::fixed2(l.lineTotal), 6);
        l.user = u'#' + r.value(4).toString().left(1);
        l.key = r.value(5).toLongLong();
        m_lines.append(l);
    }
    // Runs after m_lines is filled, so the customer display shows the fresh lines.
    calculnet();
    return m_lines;
}

const OrderTotals& OrderStore::calculnet(int selectedRow) {
    Database& db = *m_ctx.db;
    // The global percentage in floating point: an integer division would drop it.
    // Only lines whose stored totals are out of date are written (one statement,
    // atomic on its own): a touch that changed one line writes nothing more here.
    db.exec(
        QStringLiteral("update SAISIES set TOTALLIGNETTC_SAISIE = QTEARTICLE_SAISIE * PRIXARTICLETTC_SAISIE, "
                       "SA_TOTALLIGNETTCRG = QTEARTICLE_SAISIE * PRIXARTICLETTC_SAISIE * "
                       "((100.0 + coalesce(RG, 0)) / 100.0) where ") +
            visible +
            QStringLiteral(" and SA_NOSAISIE = ? and (TOTALLIGNETTC_SAISIE is null or SA_TOTALLIGNETTCRG is "
                           "null or TOTALLIGNETTC_SAISIE <> QTEARTICLE_SAISIE * PRIXARTICLETTC_SAISIE or "
                           "SA_TOTALLIGNETTCRG <> QTEARTICLE_SAISIE * PRIXARTICLETTC_SAISIE * "
                           "((100.0 + coalesce(RG, 0)) / 100.0))"),
        {m_order.nosaisie});
    // The sums and the order's percentage (that of its first visible line) in one read.
    const Rows sums = db.select(
        QStringLiteral("select sum(TOTALLIGNETTC_SAISIE), sum(SA_TOTALLIGNETTCRG), (select RG from "
                       "SAISIES where ") +
            visible + QStringLiteral(" and SA_NOSAISIE = ? order by SA_ROW limit 1) from SAISIES where ") +
            visible + QStringLiteral(" and SA_NOSAISIE = ?"),
        {m_order.nosaisie, m_order.nosaisie});
    // An aggregate without group by returns one row, so an order without visible lines reads null
    // sums and a null percentage, all as 0. With s1 15.00 and RG -10: s2 = 15 × 0.9 = 13.50,
    // labelMrg "- 1.50", labelTotal "13.50".
    m_totals.rg = static_cast<qint16>(sums.isEmpty() ? 0 : sums.first().value(2).toInt());
    // Copied into m_order, so that writeLine stamps new lines with the current percentage.
    m_order.remiseglobale = m_totals.rg;
    m_totals.labelRg = QStringLiteral("RG (%1%) :").arg(m_totals.rg);
    m_totals.s1 = sums.isEmpty() ? 0 : sums.first().value(0).toDouble();
    m_totals.s2 = sums.isEmpty() ? 0 : sums.first().value(1).toDouble();
    m_totals.labelMrg = QStringLiteral("- ") + NumberText::fixed2(m_totals.s1 - m_totals.s2, 5);
    m_totals.labelTotal = NumberText::fixed2(m_totals.s2, 8);

    if (display && !m_ctx.affichageClient.isEmpty() && !m_ctx.affichageClient.startsWith(u"TXT") &&
        !m_lines.isEmpty()) {
        // A selectedRow out of range, including the default -1, shows the last line.
        const OrderLine& l =
            m_lines.at(selectedRow >= 0 && selectedRow < m_lines.size() ? selectedRow : m_lines.size() - 1);
        // First display line: quantity, designation cut to 11 characters, the padded total and
        // "E".
        display(l.qte + u' ' + l.designation.left(11) + l.total + u'E',
                QStringLiteral("Total ") + m_totals.labelTotal + u'E');
    }
    return m_totals;
}

// Catalogue 10.00 with a family discount of -10 gives 9.00. A customer type other than 0 pays
// purchase price 5.00 at VAT 20 as 6.00, and the family discount is not applied. A customers-only
// discount applies only when namedCustomer is true.
double OrderStore::priceFor(const QSqlRecord& r, const QString& tarifclient, bool namedCustomer) {
    double price = r.value(QStringLiteral("PRIXARTICLETTC_ARTICLES")).toDouble();
    const double discount = r.value(QStringLiteral("FA_DISCOUNT")).toDouble();
    if (tarifclient != u"0") {
        // Customer types other than 0 buy at purchase price plus VAT.
        price = r.value(QStringLiteral("AR_PURCHASEPRICE")).toDouble() *
                (r.value(QStringLiteral("TAUXTVA")).toDouble() / 100 + 1);
    } else if (discount != 0 &&
               (!customersOnly(r.value(QStringLiteral("FA_DISCOUNTCLIENT"))) || namedCustomer)) {
        price = price * (discount / 100 + 1);
    }
    return roundMoney(price);
}

double OrderStore::priceOf(const QSqlRecord& article) const {
    // namedCustomer is true for any customer id other than the walk-in ones.
    return priceFor(article, m_tarifclient, !walkIn(m_ctx, m_order.idcli));
}

double OrderStore::calculprix(const QString& idarticle) {
    const Rows rows = m_ctx.db->select(
        QStringLiteral("select * from ARTICLES, T_TVA, FAMILLES where CODETVAARTICLE_ARTICLES = CODETVA and "
                       "FAMARTICLE_ARTICLES = IDFAMILLE_FAMILLES and AR_OLD <> '1' and IDTXT = ?"),
        {idarticle.toInt()});
    // An unknown or retired (AR_OLD '1') article, or one without a matching VAT or family row, is
    // priced at 0.
    if (rows.isEmpty()) return 0;
    return priceOf(rows.first());
}

QList<VatShare> OrderStore::vatContent() {
    return vatContent(*m_ctx.db, m_order.nosaisie);
}

// VAT included in a price with tax is total − total / (1 + rate / 100): 12.00 at 20% gives 2.00.
// Lines whose VAT code has no T_TVA row drop out of the join.
QList<VatShare> OrderStore::vatContent(Database& db, const QString& order) {
    // Deleted lines and their cancelling copies carry a discounted total of 0.
    const Rows rows = db.select(
        QStringLiteral(
            "select TAUXTVA, CODETVA, sum(SA_TOTALLIGNETTCRG - (SA_TOTALLIGNETTCRG / (1 + TAUXTVA / "
            "100.0))) from SAISIES, T_TVA where SA_NOSAISIE = ? and CODETVAARTICLE_SAISIE = CODETVA "
            "and ") +
            visible + QStringLiteral(" group by TAUXTVA, CODETVA order by CODETVA"),
        {order});
    QList<VatShare> result;
    for (const QSqlRecord& r : rows)
        result.append({r.value(0).toDouble(), r.value(1).toInt(), r.value(2).toDouble()});
    return result;
}

double OrderStore::loyaltyCredit() {
    // SA_LOYALTY is a percentage of the undiscounted line total: 20.00 at 5 gives 1.00; an order
    // without rows gives 0.
    return m_ctx.db
        ->scalar(QStringLiteral("select sum(TOTALLIGNETTC_SAISIE * SA_LOYALTY / 100.0) from SAISIES where "
                                "SA_NOSAISIE = ?"),
                 {m_order.nosaisie})
        .toDouble();
}

void OrderStore::setCovers(int couvert) {
    // Covers are repeated on every row of the order, so every row is updated.
    m_order.couvert = couvert;
    m_ctx.db->exec(QStringLiteral("update SAISIES set COUVERTS = ? where SA_NOSAISIE = ?"),
                   {couvert, m_order.nosaisie});
}

void OrderStore::setLineUser(qint64 key, int user) {
    // SA_TIMECTRL is restamped along with the user.
    m_ctx.db->exec(
        QStringLiteral("update SAISIES set SA_USER_ID = ?, SA_TIMECTRL = ? where CLEAUTO_SAISIE = ?"),
        {user, Clock::stamp(), key});
}

void OrderStore::setTableWaiting(bool waiting) {
    // Bound by room and table rather than by order number, so every row on the table is marked.
    m_ctx.db->exec(
        QStringLiteral("update SAISIES set SA_INFO = ? where NOSALLE_SAISIE = ? and NOTABLE_SAISIE = ?"),
        {waiting ? 1 : 0, m_order.nosalle, m_order.notable});
}

bool OrderStore::hasLines() {
    // Hidden rows count too, so an order whose lines were all deleted still has lines.
    return m_ctx.db
               ->scalar(QStringLiteral("select count(*) from SAISIES where SA_NOSAISIE = ?"),
                        {m_order.nosaisie})
               .toInt() > 0;
}

} // namespace qor
