/*
 * Keeps every live customer's number and names in memory for fast prefix search and reads the rest
 * of a record only on demand. reload() builds the records, the sorted folded-name index m_rows and
 * the id-to-position hash m_byId. search() walks m_rows and returns pointers into m_customers.
 * complete() fills in whole rows in chunks and marks them in m_complete. The next reload()
 * replaces every record those pointers lead to.
 */
#include "customers/CustomerList.h"

#include "core/Database.h"
#include "core/Majsansaccent.h"

#include <algorithm>

namespace qor {

void CustomerList::reload() {
    QList<Customer> customers;
    QList<Entry> rows;
    // Numbers and names only: 50,000 customers are read each time a list opens.
    QSqlQuery q = m_db.stream(QStringLiteral(
        "select IDTXT, NOM, PRENOM from CLIENTS where coalesce(CL_OLD, '0') <> '1' and IDTXT <> 1"));
    while (q.next()) {
        Customer c;
        c.id = q.value(0).toInt();
        c.nom = q.value(1).toString();
        c.prenom = q.value(2).toString();
        // The entry records the position the customer is about to take in customers, so the sort
        // below never has to move the records themselves.
        rows.append({majsansaccent(c.nom), majsansaccent(c.prenom), customers.size()});
        customers.append(std::move(c));
    }
    // Sorted here rather than by the engine, whose text order depends on its collation.
    std::sort(rows.begin(), rows.end(), [&customers](const Entry& a, const Entry& b) {
        if (const int n = a.nom.compare(b.nom)) return n < 0;
        if (const int p = a.prenom.compare(b.prenom)) return p < 0;
        // Equal folded names fall back to the customer number, so two identical names always come
        // out in the same order.
        return customers.at(a.at).id < customers.at(b.at).id;
    });
    m_customers = std::move(customers);
    // Every record starts as names only, and complete() sets its flag once the full row has been
    // read.
    m_complete = QList<bool>(m_customers.size(), false);
    m_rows = std::move(rows);
    m_byId.clear();
    m_byId.reserve(m_customers.size());
    for (qsizetype i = 0; i < m_customers.size(); ++i)
        m_byId.insert(m_customers.at(i).id, i);
}

void CustomerList::complete(const QList<const Customer*>& customers) {
    QList<qsizetype> missing;
    for (const Customer* c : customers) {
        const qsizetype at = m_byId.value(c->id, -1);
        if (at >= 0 && !m_complete.at(at)) missing << at;
    }
    // A few hundred numbers a statement keeps it within every engine's limits.
    constexpr qsizetype chunk = 500;
    // For example, 1,200 missing customers are read in three statements of 500, 500 and 200 ids.
    for (qsizetype from = 0; from < missing.size(); from += chunk) {
        const QList<qsizetype> part = missing.mid(from, chunk);
        QStringList marks;
        QVariantList ids;
        for (qsizetype at : part) {
            marks << QStringLiteral("?");
            ids << m_customers.at(at).id;
        }
        QSqlQuery q = m_db.stream(
            QStringLiteral(
                "select IDTXT, CIVILITE, ADR1, ADR2, ADR3, CP, VILLE, TELEPHONE, MOBILE, EMAIL, "
                "DATENAISS, CB, MODEREGLEMENT, CL_CLIENTTYPE, CL_MOVE, CL_RESIDUAL_LOYALTY, CL_MEMO, "
                "CodeCompta_Client from CLIENTS where IDTXT in (%1)")
                .arg(marks.join(QStringLiteral(", "))),
            ids);
        while (q.next()) {
            // Each returned row is matched back by its id rather than its position, since the rows
            // need not come back in the order asked; unknown ids are skipped.
            const qsizetype at = m_byId.value(q.value(0).toInt(), -1);
            if (at < 0) continue;
            Customer& c = m_customers[at];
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
            m_complete[at] = true;
        }
    }
}

QList<const Customer*> CustomerList::search(Field field, const QString& text, int limit) const {
    const QString key = majsansaccent(text);
    QList<const Customer*> found;
    for (const Entry& e : m_rows) {
        // The limit is checked before each match, so a limit of 0 returns nothing. An empty key
        // matches every row, because every string starts with an empty one.
        if (limit >= 0 && found.size() >= limit) break;
        const QString& value = field == Field::Nom ? e.nom : e.prenom;
        if (value.startsWith(key)) found.append(&m_customers.at(e.at));
    }
    return found;
}

CustomerList::Field CustomerList::fieldNamed(const QString& label) {
    // "Prénom" and "prenom" both fold to "PRENOM" and select the first name; any other label
    // selects the surname.
    return majsansaccent(label.trimmed()) == u"PRENOM" ? Field::Prenom : Field::Nom;
}

} // namespace qor
