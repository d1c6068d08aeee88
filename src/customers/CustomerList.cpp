#include "customers/CustomerList.h"

#include "core/Database.h"
#include "core/Majsansaccent.h"

#include <algorithm>

namespace qor {

void CustomerList::reload() {
    QList<Entry> rows;
    QSqlQuery q = m_db.stream(
        QStringLiteral("select IDTXT, CIVILITE, NOM, PRENOM, ADR1, ADR2, ADR3, CP, VILLE, TELEPHONE, MOBILE, "
                       "EMAIL, DATENAISS, CB, MODEREGLEMENT, CL_CLIENTTYPE, CL_MOVE, CL_RESIDUAL_LOYALTY "
                       "from CLIENTS where coalesce(CL_OLD, '0') <> '1' and IDTXT <> 1"));
    while (q.next()) {
        Entry e;
        e.customer = Customer::fromRecord(q.record());
        e.nom = majsansaccent(e.customer.nom);
        e.prenom = majsansaccent(e.customer.prenom);
        rows.append(std::move(e));
    }
    // Sorted here rather than by the engine, whose text order depends on its collation.
    std::sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) {
        if (a.nom != b.nom) return a.nom < b.nom;
        if (a.prenom != b.prenom) return a.prenom < b.prenom;
        return a.customer.id < b.customer.id;
    });
    m_rows = std::move(rows);
}

QList<Customer> CustomerList::search(Field field, const QString& text, int limit) const {
    const QString key = majsansaccent(text);
    QList<Customer> found;
    for (const Entry& e : m_rows) {
        if (limit >= 0 && found.size() >= limit) break;
        const QString& value = field == Field::Nom ? e.nom : e.prenom;
        if (value.startsWith(key)) found.append(e.customer);
    }
    return found;
}

CustomerList::Field CustomerList::fieldNamed(const QString& label) {
    return majsansaccent(label.trimmed()) == u"PRENOM" ? Field::Prenom : Field::Nom;
}

} // namespace qor
