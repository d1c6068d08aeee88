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
        Customer& c = e.customer;
        // Read by position: 50,000 customers are read each time a list opens.
        c.id = q.value(0).toInt();
        QString* const texts[] = {&c.civilite, &c.nom,   &c.prenom,    &c.adr1,   &c.adr2, &c.adr3,
                                  &c.cp,       &c.ville, &c.telephone, &c.mobile, &c.email};
        for (int i = 0; i < 11; ++i)
            *texts[i] = q.value(i + 1).toString();
        c.datenaiss = q.value(12).toDate();
        c.cb = q.value(13).toString();
        c.modereglement = q.value(14).toString();
        c.prixAchat = q.value(15).toString().trimmed() == u"1";
        c.visits = q.value(16).toInt();
        c.loyalty = q.value(17).toDouble();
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
