/*
 * Reads and writes catalogue articles in ARTICLES, and their stock movements in T_STOCK. Every
 * list and lookup filters on AR_OLD <> '1', which hides deleted and pending articles; only load
 * also accepts a pending article, one stored at AR_ORDER -1. create and duplicate insert such
 * pending rows, and save puts them on sale at the end of their family. save, remove, move and
 * renumberIfNeeded change positions inside one database write that first runs the dialect's
 * ARTICLES lock, so they append at max + 1 and close gaps. Callers load, edit and then save;
 * remove reuses deleteQuestion to refuse an article that a group includes.
 */
#include "catalogue/Articles.h"

#include "catalogue/VatRates.h"
#include "core/Clock.h"
#include "core/Majsansaccent.h"
#include "core/Money.h"

#include <QRegularExpression>

namespace qor {

namespace {

// A created or duplicated article waits for its first validation deleted, at this
// position: not for sale, and told apart from an article really deleted (position 0).
constexpr int pendingPosition = -1;

// Reads a stored yes/no column loosely. After trimming and lower-casing, empty text, "0", "false"
// and "f" are false, and any other text, such as "1" or "t", is true. A null value reads as empty
// text, so it is false.
bool flag(const QVariant& v) {
    const QString t = v.toString().trimmed().toLower();
    return !(t.isEmpty() || t == u"0" || t == u"false" || t == u"f");
}

// Builds a list row from a selectRows record, reading columns by name. STOCK is the sum of the
// article's T_STOCK movements; an article with no movements has a null sum, which converts to 0.
ArticleRow rowOf(const QSqlRecord& r) {
    return {r.value(QStringLiteral("IDTXT")).toInt(),
            r.value(QStringLiteral("FAMARTICLE_ARTICLES")).toInt(),
            r.value(QStringLiteral("DESARTICLE_ARTICLES")).toString(),
            r.value(QStringLiteral("PRIXARTICLETTC_ARTICLES")).toDouble(),
            r.value(QStringLiteral("AR_ORDER")).toInt(),
            r.value(QStringLiteral("STOCK")).toDouble()};
}

// Shared head of the list queries. It already ends in the where clause on live articles, so
// callers append " and ..." or " order by ...". Each row costs a correlated sum over T_STOCK.
const QString selectRows = QStringLiteral(
    "select IDTXT, FAMARTICLE_ARTICLES, DESARTICLE_ARTICLES, PRIXARTICLETTC_ARTICLES, AR_ORDER, (select "
    "sum(ST_VARIANT) from T_STOCK where ST_IDARTICLE = IDTXT) as STOCK from ARTICLES where AR_OLD <> '1'");

// Runs the dialect's table-lock statement inside the caller's write, so the position reads and
// updates that follow run under it. When the dialect gives an empty statement, nothing is sent.
void lockArticles(Database& db) {
    const QString lock = db.dialect().lockTable(QStringLiteral("ARTICLES"));
    if (!lock.isEmpty()) db.exec(lock);
}

} // namespace

// The list is built on the first call, and the same object is returned by reference on every call.
const QStringList& Articles::stockReasons() {
    static const QStringList reasons = {
        "ENTREE EN STOCK",    "PRELEVEMENT PERSO", "ECART DE STOCK", "CASSE, VOL, PERIMES",
        "RETOUR FOURNISSEUR", "CORRECTION",        "DIVERS"};
    return reasons;
}

// Renumbers only when the live articles' count equals the sum of their positions. For example,
// three live articles all at position 1 give count 3 and sum 3. A table with no live article, or
// any other spread of positions, returns false without writing.
bool Articles::renumberIfNeeded() {
    const Rows sums =
        m_db.select(QStringLiteral("select count(*), sum(AR_ORDER) from ARTICLES where AR_OLD <> '1'"));
    if (sums.isEmpty() || sums.first().value(0).toLongLong() == 0 ||
        sums.first().value(0).toLongLong() != sums.first().value(1).toLongLong())
        return false;
    m_db.write([&] {
        lockArticles(m_db);
        int family = -1, n = 0;
        for (const QSqlRecord& r : m_db.select(QStringLiteral(
                 "select IDTXT, FAMARTICLE_ARTICLES from ARTICLES where AR_OLD <> '1' order by "
                 "FAMARTICLE_ARTICLES, DESARTICLE_ARTICLES, IDTXT"))) {
            // Rows arrive sorted by family, so a change of family resets the counter. Families 2,
            // 2 and 5 holding B, A and C give A=1 and B=2 in family 2, and C=1 in family 5.
            if (r.value(1).toInt() != family) {
                family = r.value(1).toInt();
                n = 0;
            }
            m_db.exec(QStringLiteral("update ARTICLES set AR_ORDER = ? where IDTXT = ?"), {++n, r.value(0)});
        }
    });
    return true;
}

// Live articles of one family, in position order with ties broken by designation. move rewrites
// positions from this very order.
QList<ArticleRow> Articles::ofFamily(int family) {
    QList<ArticleRow> out;
    for (const QSqlRecord& r :
         m_db.select(selectRows + QStringLiteral(" and FAMARTICLE_ARTICLES = ? order by AR_ORDER, "
                                                 "DESARTICLE_ARTICLES"),
                     {family}))
        out.append(rowOf(r));
    return out;
}

// Reads every live article and filters in the program, so the cost grows with the whole catalogue.
// An empty text matches every live article.
QList<ArticleRow> Articles::search(const QString& text) {
    // Folded in the program, so that case and accents never hide an article, whatever
    // the engine ("creme" finds "Crème brûlée").
    const QString wanted = majsansaccent(text.trimmed());
    QList<ArticleRow> out;
    for (const QSqlRecord& r :
         m_db.select(selectRows + QStringLiteral(" order by AR_ORDER, DESARTICLE_ARTICLES, IDTXT"))) {
        ArticleRow a = rowOf(r);
        if (majsansaccent(a.name).contains(wanted)) out.append(a);
    }
    return out;
}

// Blank input gives no match and sends no query. The trimmed code is compared with each of the
// three barcode columns. When several live articles share the code, ordering by IDTXT makes the
// lowest number win.
std::optional<int> Articles::findBarcode(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return std::nullopt;
    const QVariant v =
        m_db.scalar(QStringLiteral("select IDTXT from ARTICLES where AR_OLD <> '1' and (EAN = ? "
                                   "or AR_EAN2 = ? or AR_EAN3 = ?) order by IDTXT"),
                    {c, c, c});
    // A null value means that no live article holds the code.
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

// Sums every movement of the article without an AR_OLD filter, so a deleted article still reports
// its stock. With no movement the sum is null, which reads as 0.
double Articles::stock(int id) {
    return m_db.scalar(QStringLiteral("select sum(ST_VARIANT) from T_STOCK where ST_IDARTICLE = ?"), {id})
        .toDouble();
}

// The limit counts only live articles, so pending rows from unsaved editors do not use it up: with
// 400 live articles in the family, the next create throws. The key comes from nextKey inside the
// same write. The row is inserted with AR_OLD '1' at pendingPosition, so every live query skips it
// while load still finds it.
int Articles::create(int family) {
    return int(m_db.write([&] {
        const int live = m_db.scalar(QStringLiteral("select count(*) from ARTICLES where AR_OLD <> '1' and "
                                                    "FAMARTICLE_ARTICLES = ?"),
                                     {family})
                             .toInt();
        if (live >= maxPerFamily) throw UserError(QStringLiteral("limite d'enregistrements atteint"));
        const qint64 id = m_db.nextKey(QStringLiteral("ARTICLES"), QStringLiteral("IDTXT"));
        m_db.exec(
            QStringLiteral(
                "insert into ARTICLES (IDTXT, FAMARTICLE_ARTICLES, DESARTICLE_ARTICLES, AR_LONGNAME, "
                "CODETVAARTICLE_ARTICLES, CUISSONOK_ARTICLES, ACCOMPAGNEMENTOK_ARTICLES, CUISINEOK, "
                "AR_PURCHASEPRICE, PRIXARTICLETTC_ARTICLES, PRIXARTICLETTC2_ARTICLES, QTESTOCK_ARTICLES, "
                "AR_STOCK_MINI, PRIXARTILCEHT_ARTICLES, PRIXARTICLEHT2_ARTICLES, AR_COEF, SURPLACE_EMPORTE, "
                "AR_PROVIDER_ID, AR_OLD, AR_ASKGROUP, AR_PRINTTICKET, AR_PRINTPROD1, AR_PRINTPROD2, "
                "AR_PRINTPROD3, AR_LOYALTY, AR_COLOR, AR_ORDER, EAN, AR_EAN2, AR_EAN3, CODECOMPTA_ARTICLES, "
                "AR_TIMECTRL) values (?, ?, '', '', '0', '0', '0', '0', 0, 0, 0, 0, 0, 0, 0, 0, '1', 0, '1', "
                "'0', '1', '0', '0', '0', 0, '', ?, '', '', '', '', ?)"),
            {id, family, pendingPosition, Clock::stamp()});
        return id;
    }));
}

// Loads the source through load, so a pending article can be copied too. create makes a fresh
// pending row in the source's family. One update then copies the listed columns from the source
// row. Barcodes are not in that list, so the copy keeps create's empty ones, and it stays pending
// until save.
int Articles::duplicate(int id) {
    return int(m_db.write([&] {
        const std::optional<ArticleRecord> from = load(id);
        if (!from) throw UserError(QStringLiteral("Cet article a été supprimé sur un autre poste."));
        const int copy = create(from->family);
        m_db.exec(
            QStringLiteral(
                "update ARTICLES set (DESARTICLE_ARTICLES, AR_LONGNAME, CODETVAARTICLE_ARTICLES, "
                "CUISINEOK, AR_PURCHASEPRICE, PRIXARTICLETTC_ARTICLES, PRIXARTICLETTC2_ARTICLES, "
                "AR_STOCK_MINI, PRIXARTILCEHT_ARTICLES, PRIXARTICLEHT2_ARTICLES, AR_COEF, AR_PRINTTICKET, "
                "AR_PRINTPROD1, AR_PRINTPROD2, AR_PRINTPROD3, AR_LOYALTY, AR_COLOR, CODECOMPTA_ARTICLES) = "
                "(select DESARTICLE_ARTICLES, AR_LONGNAME, CODETVAARTICLE_ARTICLES, CUISINEOK, "
                "AR_PURCHASEPRICE, PRIXARTICLETTC_ARTICLES, PRIXARTICLETTC2_ARTICLES, AR_STOCK_MINI, "
                "PRIXARTILCEHT_ARTICLES, PRIXARTICLEHT2_ARTICLES, AR_COEF, AR_PRINTTICKET, AR_PRINTPROD1, "
                "AR_PRINTPROD2, AR_PRINTPROD3, AR_LOYALTY, AR_COLOR, CODECOMPTA_ARTICLES from ARTICLES a2 "
                "where a2.IDTXT = ?) where IDTXT = ?"),
            {id, copy});
        return copy;
    }));
}

// Accepts a live row or a pending one (AR_OLD '1' with AR_ORDER -1). A deleted article has
// AR_ORDER 0, so it is not found. Columns are read by name from select *. Under this filter,
// pending is set exactly for rows stored at AR_OLD '1'.
std::optional<ArticleRecord> Articles::load(int id) {
    const Rows rows =
        m_db.select(QStringLiteral("select * from ARTICLES where IDTXT = ? and (AR_OLD <> '1' or "
                                   "AR_ORDER = ?)"),
                    {id, pendingPosition});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    auto num = [&](const char* c) { return r.value(QLatin1String(c)).toDouble(); };
    auto text = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
    ArticleRecord a;
    a.id = id;
    a.family = r.value(QStringLiteral("FAMARTICLE_ARTICLES")).toInt();
    a.name = text("DESARTICLE_ARTICLES");
    a.longName = text("AR_LONGNAME");
    a.vatCode = r.value(QStringLiteral("CODETVAARTICLE_ARTICLES")).toInt();
    a.price = num("PRIXARTICLETTC_ARTICLES");
    a.price2 = num("PRIXARTICLETTC2_ARTICLES");
    a.priceHt = num("PRIXARTILCEHT_ARTICLES");
    a.price2Ht = num("PRIXARTICLEHT2_ARTICLES");
    a.purchase = num("AR_PURCHASEPRICE");
    a.coefficient = num("AR_COEF");
    a.stockMini = num("AR_STOCK_MINI");
    // Barcodes are trimmed on reading, and blank slots come back as empty strings.
    a.ean = {text("EAN").trimmed(), text("AR_EAN2").trimmed(), text("AR_EAN3").trimmed()};
    a.accountCode = text("CODECOMPTA_ARTICLES");
    a.printTicket = flag(r.value(QStringLiteral("AR_PRINTTICKET")));
    a.production = {flag(r.value(QStringLiteral("AR_PRINTPROD1"))),
                    flag(r.value(QStringLiteral("AR_PRINTPROD2"))),
                    flag(r.value(QStringLiteral("AR_PRINTPROD3")))};
    a.askGroup = flag(r.value(QStringLiteral("AR_ASKGROUP")));
    a.loyalty = num("AR_LOYALTY");
    a.color = text("AR_COLOR").trimmed();
    a.position = r.value(QStringLiteral("AR_ORDER")).toInt();
    a.pending = text("AR_OLD") == u"1";
    return a;
}

// Runs before any database work, so save refuses bad input without opening a write. Designation
// lengths are measured after trimming: "  Tarte  " counts 5 characters against maxName 20. An
// empty colour is allowed; any other colour must be exactly six hex digits, such as FFD700 or
// ffd700.
void Articles::check(const ArticleRecord& a) {
    const QString name = a.name.trimmed();
    if (name.isEmpty())
        throw UserError(QStringLiteral("Attention la désignation courte ne peut pas etre vide !"));
    if (name.size() > maxName)
        throw UserError(QStringLiteral("La désignation courte tient en %1 caractères au plus (elle en a %2).")
                            .arg(maxName)
                            .arg(name.size()));
    if (a.longName.trimmed().size() > maxLongName)
        throw UserError(QStringLiteral("La désignation longue tient en %1 caractères au plus (elle en a %2).")
                            .arg(maxLongName)
                            .arg(a.longName.trimmed().size()));
    if (a.purchase < 0) throw UserError(QStringLiteral("Le prix d'achat ne peut pas être négatif."));
    if (a.coefficient < 0) throw UserError(QStringLiteral("Le coefficient ne peut pas être négatif."));
    if (a.loyalty < 0) throw UserError(QStringLiteral("La fidélité ne peut pas être négative."));
    if (!a.color.isEmpty() &&
        !QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{6}$")).match(a.color).hasMatch())
        throw UserError(QStringLiteral("La couleur « %1 » n'est pas une couleur : six chiffres hexadécimaux, "
                                       "par exemple FFD700, ou rien pour la couleur de la famille.")
                            .arg(a.color));
    // Each barcode slot holds at most 50 characters after trimming. Uniqueness is checked later in
    // save, against the database.
    for (const QString& code : a.ean)
        if (code.trimmed().size() > 50)
            throw UserError(QStringLiteral("Un code barre tient en 50 caractères au plus."));
}

void Articles::save(const ArticleRecord& a, const std::optional<StockMovement>& movement) {
    check(a);
    m_db.write([&] {
        // Locks ARTICLES before reading positions, so the end-of-family number computed below and
        // the gap closing run under the same lock.
        lockArticles(m_db);
        // Reloads inside the write. before supplies the stored family, position and pending state
        // that the position logic compares with, rather than what the editor holds.
        const std::optional<ArticleRecord> before = load(a.id);
        if (!before) throw UserError(QStringLiteral("Cet article a été supprimé sur un autre poste."));
        // The excluding-VAT prices are derived from this rate, so a code with no row in T_TVA
        // stops the save.
        const std::optional<VatRate> vat = vatRate(m_db, a.vatCode);
        if (!vat)
            throw UserError(
                QStringLiteral("Le taux de TVA de cet article n'existe plus : choisissez-en un autre."));
        if (m_db.scalar(QStringLiteral("select count(*) from FAMILLES where FA_OLD <> '1' and "
                                       "IDFAMILLE_FAMILLES = ?"),
                        {a.family})
                .toInt() == 0)
            throw UserError(QStringLiteral("La famille choisie a été supprimée : choisissez-en une autre."));
        // Each non-blank barcode must not appear in any barcode column of another live article.
        // Pending rows fail the AR_OLD filter, so only clashes with live articles are refused.
        for (const QString& raw : a.ean) {
            const QString code = raw.trimmed();
            if (code.isEmpty()) continue;
            const QVariant other = m_db.scalar(
                QStringLiteral(
                    "select DESARTICLE_ARTICLES from ARTICLES where AR_OLD <> '1' and IDTXT <> ? and "
                    "(EAN = ? or AR_EAN2 = ? or AR_EAN3 = ?)"),
                {a.id, code, code, code});
            if (other.isValid())
                throw UserError(
                    QStringLiteral("Attention ce code barre existe déjà !\rLe code %1 est celui de "
                                   "« %2 ».")
                        .arg(code, other.toString()));
        }
        // A pending article, or one given another family, goes to the end of the target family:
        // with live positions 1 to 4 there, it gets 5, and an empty family gives 1. In every other
        // case the stored position is kept.
        int position = before->position;
        const bool moved = before->pending || before->family != a.family;
        if (moved)
            position = m_db.scalar(QStringLiteral("select coalesce(max(AR_ORDER), 0) + 1 from ARTICLES where "
                                                  "AR_OLD <> '1' and FAMARTICLE_ARTICLES = ?"),
                                   {a.family})
                           .toInt();
        // CUISINEOK is written as "1" when any of the three production printers is ticked, "0"
        // otherwise. All flag columns take "1"/"0" text.
        const bool kitchen = a.production[0] || a.production[1] || a.production[2];
        auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
        // The excluding-VAT prices are recomputed from the including prices and the rate; for
        // example, 12.00 at 20 gives 10.00. Writing AR_OLD '0' in the same statement puts a
        // pending article on sale.
        m_db.exec(
            QStringLiteral(
                "update ARTICLES set FAMARTICLE_ARTICLES = ?, DESARTICLE_ARTICLES = ?, AR_LONGNAME = ?, "
                "CODETVAARTICLE_ARTICLES = ?, PRIXARTICLETTC_ARTICLES = ?, PRIXARTICLETTC2_ARTICLES = ?, "
                "AR_COEF = "
                "?, PRIXARTILCEHT_ARTICLES = ?, PRIXARTICLEHT2_ARTICLES = ?, AR_STOCK_MINI = ?, EAN = ?, "
                "AR_EAN2 "
                "= ?, AR_EAN3 = ?, CODECOMPTA_ARTICLES = ?, AR_PURCHASEPRICE = ?, CUISSONOK_ARTICLES = '', "
                "ACCOMPAGNEMENTOK_ARTICLES = '', CUISINEOK = ?, AR_ASKGROUP = ?, AR_PRINTTICKET = ?, "
                "AR_PRINTPROD1 = ?, AR_PRINTPROD2 = ?, AR_PRINTPROD3 = ?, AR_LOYALTY = ?, AR_COLOR = ?, "
                "AR_ORDER = "
                "?, AR_OLD = '0', AR_TIMECTRL = ? where IDTXT = ?"),
            {a.family,
             a.name.trimmed(),
             a.longName.trimmed(),
             QString::number(a.vatCode),
             roundMoney(a.price),
             roundMoney(a.price2),
             a.coefficient,
             VatPrices::excluding(a.price, vat->rate),
             VatPrices::excluding(a.price2, vat->rate),
             a.stockMini,
             a.ean[0].trimmed(),
             a.ean[1].trimmed(),
             a.ean[2].trimmed(),
             a.accountCode.trimmed(),
             roundMoney(a.purchase),
             bit(kitchen),
             bit(a.askGroup),
             bit(a.printTicket),
             bit(a.production[0]),
             bit(a.production[1]),
             bit(a.production[2]),
             roundMoney(a.loyalty),
             a.color.toUpper(),
             position,
             Clock::stamp(),
             a.id});
        // Runs after the article already has its new family, so the decrement in the old family
        // cannot touch it. Leaving position 2 of 1..4 turns 3 and 4 into 2 and 3. A pending
        // article held no place in a live list, so there is no gap to close.
        if (moved && !before->pending)
            m_db.exec(QStringLiteral("update ARTICLES set AR_ORDER = AR_ORDER - 1 where AR_OLD <> '1' and "
                                     "FAMARTICLE_ARTICLES = ? and AR_ORDER > ?"),
                      {before->family, before->position});
        // A movement of zero writes nothing. Otherwise the variation is recorded with the rounded
        // purchase price, in the same write as the article.
        if (movement && movement->variation != 0)
            m_db.exec(
                QStringLiteral("insert into T_STOCK (ST_IDARTICLE, ST_VARIANT, ST_DATE, ST_PURCHASEPRICE, "
                               "ST_INFO) values (?, ?, ?, ?, ?)"),
                {a.id, movement->variation, Clock::now(), roundMoney(a.purchase), movement->reason});
    });
}

// Returns the designations of live articles whose T_GROUP_ARTICLE composition lists this one.
// CODEGROUPE <> id leaves out the article itself, and distinct gives each group once.
QStringList Articles::groupsUsing(int id) {
    QStringList out;
    for (const QSqlRecord& r : m_db.select(
             QStringLiteral("select distinct DESARTICLE_ARTICLES from T_GROUP_ARTICLE, ARTICLES where "
                            "CODEGROUPE = IDTXT and AR_OLD <> '1' and CODEARTICLE = ? and CODEGROUPE <> ? "
                            "order by DESARTICLE_ARTICLES"),
             {id, id}))
        out << r.value(0).toString();
    return out;
}

// Refuses when any live group includes the article, naming the groups as « A », « B ». Otherwise
// it builds the confirmation. When lines in SAISIES hold the article, their table names are
// appended after a \r break.
QString Articles::deleteQuestion(int id) {
    const QStringList groups = groupsUsing(id);
    if (!groups.isEmpty())
        throw UserError(QStringLiteral("Cet article fait partie de « %1 » : retirez-le d'abord de sa "
                                       "composition (Articles composés), puis supprimez-le.")
                            .arg(groups.join(QStringLiteral(" », « "))));
    QString question = QStringLiteral("Etes-vous sûr de vouloir supprimer cet article ?");
    const Rows open =
        m_db.select(QStringLiteral("select distinct SA_TABLENAME, SA_ROOMNAME from SAISIES where "
                                   "SA_ARTICLE_ID = ? order by SA_TABLENAME"),
                    {id});
    if (!open.isEmpty()) {
        QStringList tables;
        for (const QSqlRecord& r : open)
            tables << r.value(0).toString().trimmed();
        question += QStringLiteral("\rIl est dans une commande en cours (table %1) : la commande le garde "
                                   "et l'encaissera à son prix.")
                        .arg(tables.join(QStringLiteral(", ")));
    }
    return question;
}

void Articles::remove(int id) {
    deleteQuestion(id); // refuses while a group sells it
    m_db.write([&] {
        lockArticles(m_db);
        const Rows rows =
            m_db.select(QStringLiteral("select FAMARTICLE_ARTICLES, AR_ORDER from ARTICLES where "
                                       "IDTXT = ? and AR_OLD <> '1'"),
                        {id});
        if (rows.isEmpty()) return; // already gone
        const int family = rows.first().value(0).toInt(), position = rows.first().value(1).toInt();
        // AR_ORDER 0 marks a real deletion, so load no longer treats the row as pending. The
        // following live articles then move up: removing position 3 of 1..5 makes 4 and 5 into 3
        // and 4.
        m_db.exec(
            QStringLiteral("update ARTICLES set AR_OLD = '1', AR_ORDER = 0, AR_TIMECTRL = ? where IDTXT = ?"),
            {Clock::stamp(), id});
        m_db.exec(QStringLiteral("update ARTICLES set AR_ORDER = AR_ORDER - 1 where AR_OLD <> '1' and "
                                 "FAMARTICLE_ARTICLES = ? and AR_ORDER > ?"),
                  {family, position});
    });
}

// Returns false without writing when the article is not live, or is already first when moving up
// or last when moving down.
bool Articles::move(int id, bool up) {
    return m_db.write([&] {
        lockArticles(m_db);
        const QVariant family = m_db.scalar(
            QStringLiteral("select FAMARTICLE_ARTICLES from ARTICLES where IDTXT = ? and AR_OLD <> '1'"),
            {id});
        if (!family.isValid()) return false;
        // Works on the list in ofFamily's order, not on the stored numbers.
        const QList<ArticleRow> all = ofFamily(family.toInt());
        qsizetype at = 0;
        while (at < all.size() && all.at(at).id != id)
            ++at;
        const qsizetype other = up ? at - 1 : at + 1;
        if (at == all.size() || other < 0 || other >= all.size()) return false;
        // Positions follow the list: a family whose positions were damaged comes out dense.
        for (qsizetype i = 0; i < all.size(); ++i) {
            // Swaps the two indices while walking the list. With A, B, C and B moving up (at 1,
            // other 0), B is written 1, A 2 and C 3.
            const qsizetype from = i == at ? other : i == other ? at : i;
            m_db.exec(QStringLiteral("update ARTICLES set AR_ORDER = ? where IDTXT = ?"),
                      {int(i + 1), all.at(from).id});
        }
        return true;
    });
}

} // namespace qor
