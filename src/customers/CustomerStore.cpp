/*
 * Reads, creates, updates and soft-deletes CLIENTS rows. read() and first() return whole records
 * through Customer::fromRecord, and add() and save() draw a new IDTXT from nextKey inside a write
 * transaction. save() writes only the columns that differ between the record as opened and as
 * edited, after checking that a ticket did not change credit or visits in the meantime. remove()
 * refuses fixed customers and those on open orders, asks for confirmation, then marks the row old.
 */
#include "customers/CustomerStore.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Money.h"
#include "core/Prompt.h"

#include <cmath>

namespace qor {

namespace {

QVariant dateValue(const QDate& d) {
    // An invalid date is sent as a null of date type, so the column receives NULL rather than an
    // empty or invalid value.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// The columns a record edits, with their values for one state of the record.
QList<std::pair<QString, QVariant>> columns(const Customer& c) {
    // The order of this list is fixed, so the lists built for the opened and the edited record
    // line up index by index in save().
    return {{QStringLiteral("CIVILITE"), c.civilite},
            {QStringLiteral("NOM"), c.nom},
            {QStringLiteral("PRENOM"), c.prenom},
            {QStringLiteral("ADR1"), c.adr1},
            {QStringLiteral("ADR2"), c.adr2},
            {QStringLiteral("ADR3"), c.adr3},
            {QStringLiteral("CP"), c.cp},
            {QStringLiteral("VILLE"), c.ville},
            {QStringLiteral("TELEPHONE"), c.telephone},
            {QStringLiteral("MOBILE"), c.mobile},
            {QStringLiteral("EMAIL"), c.email},
            {QStringLiteral("DATENAISS"), dateValue(c.datenaiss)},
            {QStringLiteral("CB"), c.cb},
            {QStringLiteral("MODEREGLEMENT"), c.modereglement},
            {QStringLiteral("CodeCompta_Client"), c.codecompta},
            {QStringLiteral("CL_CLIENTTYPE"), c.prixAchat ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("CL_MOVE"), c.visits},
            {QStringLiteral("CL_RESIDUAL_LOYALTY"), c.loyalty},
            {QStringLiteral("CL_MEMO"), c.memo}};
}

bool sameCents(double a, double b) {
    // Amounts are compared in whole cents: 12.341 and 12.34 both give 1234 and count as equal,
    // while 12.34 and 12.35 do not.
    return std::llround(a * 100) == std::llround(b * 100);
}

} // namespace

std::optional<Customer> CustomerStore::read(int id) {
    const Rows rows = m_db.select(QStringLiteral("select * from CLIENTS where IDTXT = ?"), {id});
    if (rows.isEmpty()) return std::nullopt;
    return Customer::fromRecord(rows.first());
}

std::optional<Customer> CustomerStore::first() {
    // Picks the first customer in name order, skipping the passage customer, row 1 and customers
    // marked old; equal names fall back to the number.
    const Rows rows =
        m_db.select(QStringLiteral("select * from CLIENTS where IDTXT <> ? and IDTXT <> 1 and "
                                   "coalesce(CL_OLD, '0') <> '1' order by NOM, PRENOM, IDTXT limit 1"),
                    {m_passage});
    if (rows.isEmpty()) return std::nullopt;
    return Customer::fromRecord(rows.first());
}

double CustomerStore::loyaltyBalance(int id) {
    return m_db.scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = ?"), {id})
        .toDouble();
}

int CustomerStore::add(const QString& name) {
    const QString nom = name.trimmed();
    // A blank name creates nothing and returns 0 without touching the database.
    if (nom.isEmpty()) return 0;
    return m_db.write([&] {
        // The key is drawn inside the same write transaction as the insert that uses it.
        const int id = int(m_db.nextKey(QStringLiteral("CLIENTS"), QStringLiteral("IDTXT")));
        m_db.exec(QStringLiteral("insert into CLIENTS (IDTXT, NOM, CL_OLD, CL_CLIENTTYPE, CL_MOVE, "
                                 "CL_RESIDUAL_LOYALTY, CL_TIMECTRL) values (?, ?, '0', '0', 0, 0, ?)"),
                  {id, nom, Clock::stamp()});
        return id;
    });
}

int CustomerStore::save(const Customer& opened, Customer edited) {
    edited.nom = edited.nom.trimmed();
    if (edited.nom.isEmpty()) throw UserError(QStringLiteral("Le nom du client est obligatoire."));
    // Postcode and town are kept in upper case, as they are typed.
    edited.cp = edited.cp.trimmed().toUpper();
    edited.ville = edited.ville.trimmed().toUpper();
    // A NaN or infinite credit is refused before rounding, since rounding cannot turn it into an
    // amount.
    if (std::isnan(edited.loyalty) || std::isinf(edited.loyalty))
        throw UserError(QStringLiteral("Le crédit fidélité n'est pas un montant."));
    edited.loyalty = roundMoney(edited.loyalty);

    return m_db.write([&] {
        // Id 0 marks a record never saved: it gets a new key and an insert of every edited column.
        if (edited.id == 0) {
            edited.id = int(m_db.nextKey(QStringLiteral("CLIENTS"), QStringLiteral("IDTXT")));
            QStringList names, marks;
            QVariantList values;
            for (const auto& [column, value] : columns(edited)) {
                names << column;
                marks << QStringLiteral("?");
                values << value;
            }
            // The placeholders run IDTXT, then the edited columns, then CL_TIMECTRL, matching id +
            // values + this stamp; CL_OLD is the literal '0'.
            values << Clock::stamp();
            m_db.exec(QStringLiteral("insert into CLIENTS (IDTXT, %1, CL_OLD, CL_TIMECTRL) values (?, %2, "
                                     "'0', ?)")
                          .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      QVariantList{edited.id} + values);
            return edited.id;
        }
        // The row is locked as it is read (SQLite's write transaction already holds the
        // whole base): a ticket spending this customer's credit on another till either
        // committed before, and is seen, or waits until this correction is written.
        const Rows stored =
            m_db.select(QStringLiteral("select CL_RESIDUAL_LOYALTY, CL_MOVE from CLIENTS where IDTXT = ?") +
                            (m_db.engine() == Engine::PostgreSQL ? QStringLiteral(" for update") : QString()),
                        {edited.id});
        if (stored.isEmpty())
            throw UserError(QStringLiteral("Le client %1 n'existe plus : la fiche n'est pas enregistrée.")
                                .arg(edited.id));
        const double storedCredit = stored.first().value(0).toDouble();
        const int storedVisits = stored.first().value(1).toInt();
        // Refused only when the user changed the credit and the stored credit no longer matches
        // the opened one. Opened at 10.00, typed as 15.00 and now stored as 4.00 is refused. If
        // the credit was left alone, the column is not written at all and the other till's value
        // stands.
        if (!sameCents(edited.loyalty, opened.loyalty) && !sameCents(storedCredit, opened.loyalty))
            throw UserError(
                QStringLiteral("Le crédit fidélité de ce client est passé de %1 € à %2 € depuis l'ouverture "
                               "de la fiche (un ticket enregistré entre-temps).\rVotre correction n'est pas "
                               "enregistrée : fermez la fiche, rouvrez-la et corrigez de nouveau.")
                    .arg(moneyText(opened.loyalty), moneyText(storedCredit)));
        // Visits follow the same rule, compared exactly as whole numbers.
        if (edited.visits != opened.visits && storedVisits != opened.visits)
            throw UserError(
                QStringLiteral("Le nombre de passages de ce client est passé de %1 à %2 depuis l'ouverture "
                               "de la fiche (un ticket enregistré entre-temps).\rVotre correction n'est pas "
                               "enregistrée : fermez la fiche, rouvrez-la et corrigez de nouveau.")
                    .arg(opened.visits)
                    .arg(storedVisits));

        const auto before = columns(opened), after = columns(edited);
        QStringList sets;
        QVariantList values;
        for (qsizetype i = 0; i < after.size(); ++i) {
            const QVariant& was = before.at(i).second;
            const QVariant& now = after.at(i).second;
            // A credit counts as changed only at the level of cents. Any other column counts as
            // changed when one side is null and the other is not, even if the values compare
            // equal, or when the values differ.
            const bool changed = after.at(i).first == u"CL_RESIDUAL_LOYALTY"
                                     ? !sameCents(was.toDouble(), now.toDouble())
                                     : (was.isNull() != now.isNull() || was != now);
            if (!changed) continue;
            sets << after.at(i).first + QStringLiteral(" = ?");
            values << now;
        }
        // When nothing changed, no update statement runs and the id is still returned.
        if (!sets.isEmpty()) {
            values << edited.id;
            m_db.exec(
                QStringLiteral("update CLIENTS set %1 where IDTXT = ?").arg(sets.join(QStringLiteral(", "))),
                values);
        }
        return edited.id;
    });
}

bool CustomerStore::remove(int id, const QDateTime& now) {
    // Rows 1 and 2 and the passage customer can never be removed.
    if (id == 1 || id == 2 || id == m_passage) throw UserError(undeletableText());
    const Rows open = m_db.select(
        QStringLiteral("select distinct SA_ROOMNAME, SA_TABLENAME from SAISIES where ID_CLI_SAISIE = ?"),
        {id});
    if (!open.isEmpty()) {
        QStringList tables;
        // Each open order is shown as its room and table, trimmed: room "Salle" and table "T5"
        // give "Salle - T5".
        for (const QSqlRecord& r : open)
            tables << (r.value(0).toString().trimmed() + QStringLiteral(" - ") + r.value(1).toString())
                          .trimmed();
        throw UserError(QStringLiteral("Ce client est sur une commande en cours (%1).\r"
                                       "Encaissez-la ou changez son client avant de supprimer sa fiche.")
                            .arg(tables.join(QStringLiteral(", "))));
    }
    const int tickets =
        m_db.scalar(QStringLiteral("select count(*) from HISTORIQUE where IDCLIENT = ?"), {id}).toInt();
    // A customer with tickets gets their count in front of the usual confirmation; the HISTORIQUE
    // rows themselves are not changed.
    const QString question =
        tickets > 0 ? QStringLiteral("Ce client a %1 ticket(s) dans l'historique, qui restent à son nom.\r")
                              .arg(tickets) +
                          confirmDeleteText()
                    : confirmDeleteText();
    // Declining leaves the row unchanged and returns false.
    if (!Prompt::current().ask(question)) return false;
    m_db.write([&] {
        // The row is marked old rather than deleted, which keeps it out of CustomerList::reload()
        // and first(); the timestamp uses the time passed in.
        m_db.exec(QStringLiteral("update CLIENTS set CL_OLD = '1', CL_TIMECTRL = ? where IDTXT = ?"),
                  {Clock::stamp(now), id});
    });
    return true;
}

} // namespace qor
