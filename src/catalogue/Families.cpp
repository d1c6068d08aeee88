/*
 * Reads and writes the family tree in FAMILLES, where live rows have FA_OLD other than '1'.
 * fromRecord turns rows of the shared selectFamilies query into Family values for list, find and
 * parentChoices. save checks parent links through descendants, a walk over all live families, so
 * no family becomes its own ancestor. Each change runs inside one database write. add shifts later
 * positions before inserting, and move trades two TRI_FAMILLES values.
 */
#include "catalogue/Families.h"

#include "core/Clock.h"

#include <QRegularExpression>
#include <QSet>

namespace qor {

namespace {

// customersOnly is read like the article flags: after trimming and lower-casing, empty text, "0",
// "false" and "f" are false, and any other text is true.
Family fromRecord(const QSqlRecord& r) {
    Family f;
    f.id = r.value(QStringLiteral("IDFAMILLE_FAMILLES")).toInt();
    f.name = r.value(QStringLiteral("DESFAMILLE_FAMILLES")).toString();
    f.position = r.value(QStringLiteral("TRI_FAMILLES")).toInt();
    f.parent = r.value(QStringLiteral("FA_PARENT")).toInt();
    f.parentName = r.value(QStringLiteral("PARENTNAME")).toString();
    f.category = r.value(QStringLiteral("CATEGORIE_FAMILLES")).toString();
    f.discount = r.value(QStringLiteral("FA_DISCOUNT")).toDouble();
    const QString client = r.value(QStringLiteral("FA_DISCOUNTCLIENT")).toString().trimmed().toLower();
    f.customersOnly = !(client.isEmpty() || client == u"0" || client == u"false" || client == u"f");
    f.color = r.value(QStringLiteral("FA_COLOR")).toString().trimmed();
    return f;
}

// PARENTNAME comes from a subquery without an FA_OLD filter, so a deleted parent's name still
// shows. The where clause is left open for callers to append " and ..." or " order by".
const QString selectFamilies = QStringLiteral(
    "select f1.IDFAMILLE_FAMILLES, f1.DESFAMILLE_FAMILLES, f1.TRI_FAMILLES, f1.FA_PARENT, "
    "f1.CATEGORIE_FAMILLES, f1.FA_DISCOUNT, f1.FA_DISCOUNTCLIENT, f1.FA_COLOR, (select "
    "f2.DESFAMILLE_FAMILLES from FAMILLES f2 where f2.IDFAMILLE_FAMILLES = f1.FA_PARENT) as PARENTNAME "
    "from FAMILLES f1 where f1.FA_OLD <> '1'");

} // namespace

// Ties in TRI_FAMILLES are ordered by number, so move sees the same order on every call.
QList<Family> Families::list() {
    QList<Family> out;
    for (const QSqlRecord& r : m_db.select(selectFamilies + QStringLiteral(" order by f1.TRI_FAMILLES, "
                                                                           "f1.IDFAMILLE_FAMILLES")))
        out.append(fromRecord(r));
    return out;
}

std::optional<Family> Families::find(int id) {
    const Rows rows = m_db.select(selectFamilies + QStringLiteral(" and f1.IDFAMILLE_FAMILLES = ?"), {id});
    if (rows.isEmpty()) return std::nullopt;
    return fromRecord(rows.first());
}

// Emptiness is judged after trimming, but the length limit counts the name as given, spaces
// included. add and save then store the name trimmed.
void Families::checkName(const QString& name) {
    if (name.trimmed().isEmpty())
        throw UserError(QStringLiteral("Le nom de la famille ne peut pas être vide."));
    if (name.size() > maxName)
        throw UserError(
            QStringLiteral("Le nom de la famille ne peut pas dépasser %1 caractères (il en a %2).")
                .arg(maxName)
                .arg(name.size()));
}

// nextKey and the shift both run inside the write. Every family at or after position moves down
// one, deleted ones included, since there is no FA_OLD filter: positions 1..5 with an add at 3
// turn the old 3, 4 and 5 into 4, 5 and 6. CODEFAMILLE_FAMILLES gets the number as text, and the
// colour starts as FFFFFF.
int Families::add(const QString& name, int position, int parent) {
    checkName(name);
    return int(m_db.write([&] {
        const qint64 id = m_db.nextKey(QStringLiteral("FAMILLES"), QStringLiteral("IDFAMILLE_FAMILLES"));
        m_db.exec(
            QStringLiteral("update FAMILLES set TRI_FAMILLES = TRI_FAMILLES + 1 where TRI_FAMILLES >= ?"),
            {position});
        m_db.exec(
            QStringLiteral("insert into FAMILLES (CODEFAMILLE_FAMILLES, IDFAMILLE_FAMILLES, "
                           "DESFAMILLE_FAMILLES, TRI_FAMILLES, FA_PARENT, FA_OLD, FA_COLOR, "
                           "CATEGORIE_FAMILLES, FA_DISCOUNT, FA_DISCOUNTCLIENT, FA_TIMECTRL) values (?, ?, "
                           "?, ?, ?, '0', 'FFFFFF', '', 0, 0, ?)"),
            {QString::number(id), id, name.trimmed(), position, parent, Clock::stamp()});
        return id;
    }));
}

// Walks breadth-first from id over a parent-to-children map of live families. seen keeps each
// family once and keeps id itself out, so with 1 the parent of 2 and 2 the parent of 3, the result
// is [2, 3].
QList<int> Families::descendants(int id) {
    // Walks the whole table once: a tree damaged by hand (a loop) still ends.
    QMultiHash<int, int> children;
    for (const QSqlRecord& r : m_db.select(
             QStringLiteral("select IDFAMILLE_FAMILLES, FA_PARENT from FAMILLES where FA_OLD <> '1'")))
        children.insert(r.value(1).toInt(), r.value(0).toInt());
    QList<int> out;
    QSet<int> seen{id};
    QList<int> todo{id};
    while (!todo.isEmpty()) {
        const int at = todo.takeFirst();
        for (int child : children.values(at))
            if (!seen.contains(child)) {
                seen.insert(child);
                out << child;
                todo << child;
            }
    }
    return out;
}

// Reads descendants outside any write; save checks the chosen parent again inside its own write.
QList<Family> Families::parentChoices(int id) {
    const QList<int> below = descendants(id);
    QList<Family> out;
    for (const QSqlRecord& r :
         m_db.select(selectFamilies + QStringLiteral(" order by f1.DESFAMILLE_FAMILLES"))) {
        const Family f = fromRecord(r);
        if (f.id != id && !below.contains(f.id)) out.append(f);
    }
    return out;
}

// The field checks run before the write. The category may hold 0 to 2 characters and is stored
// upper-cased, as is the colour. TRI_FAMILLES is left untouched here.
void Families::save(const Family& f) {
    checkName(f.name);
    if (f.category.size() > 2) throw UserError(QStringLiteral("La catégorie tient en 2 caractères au plus."));
    if (!f.color.isEmpty() &&
        !QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{6}$")).match(f.color).hasMatch())
        throw UserError(QStringLiteral("La couleur « %1 » n'est pas une couleur : six chiffres hexadécimaux, "
                                       "par exemple FFD700.")
                            .arg(f.color));
    m_db.write([&] {
        // A parent of 0 makes a top-level family and skips the tree checks.
        if (f.parent != 0) {
            if (f.parent == f.id || descendants(f.id).contains(f.parent))
                throw UserError(QStringLiteral("Une famille ne peut pas être rangée sous elle-même ni sous "
                                               "l'une de ses sous-familles."));
            if (!find(f.parent))
                throw UserError(QStringLiteral("La famille parente choisie a été supprimée."));
        }
        // exec's result is taken as the number of live rows updated; zero means the family was
        // deleted in the meantime.
        const int n = m_db.exec(
            QStringLiteral(
                "update FAMILLES set DESFAMILLE_FAMILLES = ?, FA_PARENT = ?, CATEGORIE_FAMILLES = ?, "
                "FA_DISCOUNT = ?, FA_DISCOUNTCLIENT = ?, FA_COLOR = ? where IDFAMILLE_FAMILLES = ? "
                "and FA_OLD <> '1'"),
            {f.name.trimmed(), f.parent, f.category.toUpper(), f.discount, f.customersOnly ? 1 : 0,
             f.color.toUpper(), f.id});
        if (n == 0) throw UserError(QStringLiteral("Cette famille a été supprimée sur un autre poste."));
    });
}

// Takes the ARTICLES lock, the same one the article writes take, before counting live articles.
// Live sub-families or live articles refuse the deletion. Otherwise only FA_OLD and the stamp
// change.
void Families::remove(int id) {
    m_db.write([&] {
        const QString lock = m_db.dialect().lockTable(QStringLiteral("ARTICLES"));
        if (!lock.isEmpty()) m_db.exec(lock);
        if (m_db.scalar(QStringLiteral("select count(*) from FAMILLES where FA_OLD <> '1' and FA_PARENT = ?"),
                        {id})
                .toInt() > 0)
            throw UserError(QStringLiteral("Il y a une ou plusieurs sous-familles, suppression impossible."));
        if (m_db.scalar(QStringLiteral("select count(*) from ARTICLES where AR_OLD <> '1' and "
                                       "FAMARTICLE_ARTICLES = ?"),
                        {id})
                .toInt() > 0)
            throw UserError(QStringLiteral(
                "Il y a un ou plusieurs articles dans cette famille, suppression impossible."));
        m_db.exec(
            QStringLiteral("update FAMILLES set FA_OLD = '1', FA_TIMECTRL = ? where IDFAMILLE_FAMILLES = ?"),
            {Clock::stamp(), id});
    });
}

// Locks FAMILLES, finds the family's index in list order, and trades TRI_FAMILLES values with its
// neighbour. Returns false when the family is not live or has no neighbour in that direction.
bool Families::move(int id, bool up) {
    return m_db.write([&] {
        const QString lock = m_db.dialect().lockTable(QStringLiteral("FAMILLES"));
        if (!lock.isEmpty()) m_db.exec(lock);
        const QList<Family> all = list();
        qsizetype at = 0;
        while (at < all.size() && all.at(at).id != id)
            ++at;
        if (at == all.size()) return false;
        const qsizetype other = up ? at - 1 : at + 1;
        if (other < 0 || other >= all.size()) return false;
        // Equal positions are split first. With both at 4 and the family moving up, b becomes 3,
        // so the family gets 3 and its neighbour keeps 4.
        int a = all.at(at).position, b = all.at(other).position;
        // Two families at the same position still change places.
        if (a == b) up ? --b : ++b;
        m_db.exec(QStringLiteral("update FAMILLES set TRI_FAMILLES = ? where IDFAMILLE_FAMILLES = ?"),
                  {b, id});
        m_db.exec(QStringLiteral("update FAMILLES set TRI_FAMILLES = ? where IDFAMILLE_FAMILLES = ?"),
                  {a, all.at(other).id});
        return true;
    });
}

} // namespace qor
