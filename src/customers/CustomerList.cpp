#include "customers/CustomerList.h"

#include "core/Database.h"
#include "core/Majsansaccent.h"

#include <algorithm>

namespace qor {

void CustomerList::reload() {
    QList<Entry> rows;
    // Numbers and names only: 50,000 customers are read each time a list opens.
    QSqlQuery q = m_db.stream(QStringLiteral(
        "select IDTXT, NOM, PRENOM from CLIENTS where coalesce(CL_OLD, '0') <> '1' and IDTXT <> 1"));
    while (q.next()) {
        Entry e;
        Customer& c = e.customer;
        c.id = q.value(0).toInt();
        c.nom = q.value(1).toString();
        c.prenom = q.value(2).toString();
        e.nom = majsansaccent(c.nom);
        e.prenom = majsansaccent(c.prenom);
        rows.append(std::move(e));
    }
    // Sorted here rather than by the engine, whose text order depends on its collation.
    std::sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) {
        if (a.nom != b.nom) return a.nom < b.nom;
        if (a.prenom != b.prenom) return a.prenom < b.prenom;
        return a.customer.id < b.customer.id;
    });
    m_rows = std::move(rows);
    m_byId.clear();
    m_byId.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_byId.insert(m_rows.at(i).customer.id, i);
}

void CustomerList::complete(const QList<const Customer*>& customers) {
    QList<qsizetype> missing;
    for (const Customer* c : customers) {
        const qsizetype at = m_byId.value(c->id, -1);
        if (at >= 0 && !m_rows.at(at).complete) missing << at;
    }
    // A few hundred numbers a statement keeps it within every engine's limits.
    constexpr qsizetype chunk = 500;
    for (qsizetype from = 0; from < missing.size(); from += chunk) {
        const QList<qsizetype> part = missing.mid(from, chunk);
        QStringList marks;
        QVariantList ids;
        for (qsizetype at : part) {
            marks << QStringLiteral("?");
            ids << m_rows.at(at).customer.id;
        }
        QSqlQuery q = m_db.stream(
            QStringLiteral(
                "select IDTXT, CIVILITE, ADR1, ADR2, ADR3, CP, VILLE, TELEPHONE, MOBILE, EMAIL, DATENAISS, "
                "CB, MODEREGLEMENT, CL_CLIENTTYPE, CL_MOVE, CL_RESIDUAL_LOYALTY, CL_MEMO, "
                "CodeCompta_Client from CLIENTS where IDTXT in (%1)")
                .arg(marks.join(QStringLiteral(", "))),
            ids);
        while (q.next()) {
            const qsizetype at = m_byId.value(q.value(0).toInt(), -1);
            if (at < 0) continue;
            Entry& e = m_rows[at];
            Customer& c = e.customer;
            QString* const texts[] = {&c.civilite, &c.adr1,      &c.adr2,   &c.adr3, &c.cp,
                                      &c.ville,    &c.telephone, &c.mobile, &c.email};
            for (int i = 0; i < 9; ++i)
                *texts[i] = q.value(i + 1).toString();
            c.datenaiss = q.value(10).toDate();
            c.cb = q.value(11).toString();
            c.modereglement = q.value(12).toString();
            c.prixAchat = q.value(13).toString().trimmed() == u"1";
            c.visits = q.value(14).toInt();
            c.loyalty = q.value(15).toDouble();
            c.memo = q.value(16).toString();
            c.codecompta = q.value(17).toString();
            e.complete = true;
        }
    }
}

QList<const Customer*> CustomerList::search(Field field, const QString& text, int limit) const {
    const QString key = majsansaccent(text);
    QList<const Customer*> found;
    for (const Entry& e : m_rows) {
        if (limit >= 0 && found.size() >= limit) break;
        const QString& value = field == Field::Nom ? e.nom : e.prenom;
        if (value.startsWith(key)) found.append(&e.customer);
    }
    return found;
}

CustomerList::Field CustomerList::fieldNamed(const QString& label) {
    return majsansaccent(label.trimmed()) == u"PRENOM" ? Field::Prenom : Field::Nom;
}

} // namespace qor
