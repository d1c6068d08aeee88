/*
 * Reads and edits the rows of T_GROUP_ARTICLE that make up a composed article. Each row links a
 * group code to a component article and carries a label, quantity, price, order and offered flag.
 * components lists a group's rows in display order. add and move run inside a database write and
 * lock the table first when the dialect gives a lock statement, so two editors cannot read and
 * reuse the same positions. add calls contains to refuse a component that would make the group
 * contain itself; remove, update and setOffered are single statements keyed by GA_AUTOINC.
 */
#include "catalogue/ArticleGroups.h"

#include "core/Money.h"

#include <QSet>

namespace qor {

namespace {

// Reads the columns by position, so their order must match selectComponents. GA_OFFERED is true
// only for the text "1".
GroupComponent componentOf(const QSqlRecord& r) {
    return {r.value(0).toLongLong(), r.value(1).toInt(),           r.value(2).toInt(),
            r.value(3).toString(),   r.value(4).toDouble(),        r.value(5).toDouble(),
            r.value(6).toInt(),      r.value(7).toString() == u"1"};
}

const QString selectComponents = QStringLiteral(
    "select GA_AUTOINC, CODEGROUPE, CODEARTICLE, GA_NAME, GA_QUANTITY, GA_PRICE, GA_ORDER, GA_OFFERED from "
    "T_GROUP_ARTICLE");

} // namespace

// GA_AUTOINC breaks ties between equal GA_ORDER values, so the list keeps the same order between
// calls.
QList<GroupComponent> ArticleGroups::components(int group) {
    QList<GroupComponent> out;
    for (const QSqlRecord& r :
         m_db.select(selectComponents + QStringLiteral(" where CODEGROUPE = ? order by GA_ORDER, GA_AUTOINC"),
                     {group}))
        out.append(componentOf(r));
    return out;
}

bool ArticleGroups::contains(int group, int article) {
    // Every article the group sells, through the groups it contains; a loop already
    // stored by hand still ends.
    QSet<int> seen{group};
    // The walk is breadth-first. seen starts with the group itself, so a path back to it is not
    // walked again. Example: if 10 holds 11 and 11 holds 10, contains(10, 5) queues 11, then reads
    // 10 under 11, skips it, and returns false.
    QList<int> todo{group};
    while (!todo.isEmpty()) {
        const int at = todo.takeFirst();
        for (const QSqlRecord& r : m_db.select(
                 QStringLiteral("select CODEARTICLE from T_GROUP_ARTICLE where CODEGROUPE = ?"), {at})) {
            const int part = r.value(0).toInt();
            // Returns as soon as the article appears at any depth.
            if (part == article) return true;
            if (!seen.contains(part)) {
                seen.insert(part);
                todo << part;
            }
        }
    }
    return false;
}

GroupComponent ArticleGroups::add(int group, int article) {
    return m_db.write([&] {
        const QString lock = m_db.dialect().lockTable(QStringLiteral("T_GROUP_ARTICLE"));
        if (!lock.isEmpty()) m_db.exec(lock);
        const Rows rows =
            m_db.select(QStringLiteral("select DESARTICLE_ARTICLES, PRIXARTICLETTC_ARTICLES from "
                                       "ARTICLES where IDTXT = ? and AR_OLD <> '1'"),
                        {article});
        // Old articles (AR_OLD = '1') and unknown ids give no row.
        if (rows.isEmpty())
            throw UserError(
                QStringLiteral("Cet article a été supprimé : il ne peut pas entrer dans un menu."));
        const QString name = rows.first().value(0).toString();
        // contains only looks at components, so the group itself is tested on its own.
        // contains(article, group) refuses an article that already holds this group at any depth.
        if (article == group || contains(article, group))
            throw UserError(QStringLiteral("« %1 » contient déjà cet article composé : il ne peut pas en "
                                           "faire partie.")
                                .arg(name));
        // max over no rows is null, which toInt turns into 0, so a new component takes 2. With
        // orders 2 and 3 it takes 4.
        const int last =
            m_db.scalar(QStringLiteral("select max(GA_ORDER) from T_GROUP_ARTICLE where CODEGROUPE = ?"),
                        {group})
                .toInt();
        // The first component of a group takes position 2, as groups always have.
        const int position = last > 0 ? last + 1 : 2;
        const double price = roundMoney(rows.first().value(1).toDouble());
        m_db.exec(
            QStringLiteral("insert into T_GROUP_ARTICLE (CODEGROUPE, CODEARTICLE, GA_QUANTITY, GA_PRICE, "
                           "GA_NAME, GA_ORDER, GA_OFFERED) values (?, ?, 1, ?, ?, ?, '0')"),
            {group, article, price, name, position});
        // The new GA_AUTOINC is not read back, so key is 0. offered stays false, matching the '0'
        // written.
        return GroupComponent{0, group, article, name, 1, price, position};
    });
}

void ArticleGroups::remove(qint64 key) {
    m_db.exec(QStringLiteral("delete from T_GROUP_ARTICLE where GA_AUTOINC = ?"), {key});
}

void ArticleGroups::update(const GroupComponent& c) {
    // The label is checked and saved trimmed.
    if (c.name.trimmed().isEmpty())
        throw UserError(QStringLiteral("Le libellé d'un composant ne peut pas être vide."));
    if (c.quantity <= 0)
        throw UserError(QStringLiteral("La quantité d'un composant doit être plus grande que 0."));
    m_db.exec(QStringLiteral("update T_GROUP_ARTICLE set GA_NAME = ?, GA_QUANTITY = ?, GA_PRICE = ? where "
                             "GA_AUTOINC = ?"),
              {c.name.trimmed(), c.quantity, roundMoney(c.price), c.key});
}

void ArticleGroups::setOffered(qint64 key, bool offered) {
    m_db.exec(QStringLiteral("update T_GROUP_ARTICLE set GA_OFFERED = ? where GA_AUTOINC = ?"),
              {offered ? QStringLiteral("1") : QStringLiteral("0"), key});
}

bool ArticleGroups::move(qint64 key, bool up) {
    return m_db.write([&] {
        const QString lock = m_db.dialect().lockTable(QStringLiteral("T_GROUP_ARTICLE"));
        if (!lock.isEmpty()) m_db.exec(lock);
        const QVariant group =
            m_db.scalar(QStringLiteral("select CODEGROUPE from T_GROUP_ARTICLE where GA_AUTOINC = ?"), {key});
        // The key no longer exists.
        if (!group.isValid()) return false;
        const QList<GroupComponent> all = components(group.toInt());
        qsizetype at = 0;
        while (at < all.size() && all.at(at).key != key)
            ++at;
        const qsizetype other = up ? at - 1 : at + 1;
        // at equal to all.size() means the key was not in its group's list.
        if (at == all.size() || other < 0 || other >= all.size()) return false;
        int a = all.at(at).position, b = all.at(other).position;
        // With equal positions a plain swap would change nothing, so b moves one step. Example:
        // both at 3 and moving up, the key gets 2 and the neighbour 3; moving down, the key gets 4
        // and the neighbour 3.
        if (a == b) up ? --b : ++b;
        m_db.exec(QStringLiteral("update T_GROUP_ARTICLE set GA_ORDER = ? where GA_AUTOINC = ?"), {b, key});
        m_db.exec(QStringLiteral("update T_GROUP_ARTICLE set GA_ORDER = ? where GA_AUTOINC = ?"),
                  {a, all.at(other).key});
        return true;
    });
}

} // namespace qor
