/*
 * Converts between a CLIENTS row or typed text and a Customer. fromRecord() copies each column by
 * name, parseBirthDate() accepts a few typed date forms or throws a UserError, and birthDateText()
 * formats a date back as JJ/MM/AAAA.
 */
#include "customers/Customer.h"

#include "core/DbError.h"

#include <QVariant>

namespace qor {

Customer Customer::fromRecord(const QSqlRecord& r) {
    auto text = [&](const char* column) { return r.value(QLatin1String(column)).toString(); };
    Customer c;
    c.id = r.value(QStringLiteral("IDTXT")).toInt();
    c.civilite = text("CIVILITE");
    c.nom = text("NOM");
    c.prenom = text("PRENOM");
    c.adr1 = text("ADR1");
    c.adr2 = text("ADR2");
    c.adr3 = text("ADR3");
    c.cp = text("CP");
    c.ville = text("VILLE");
    c.telephone = text("TELEPHONE");
    c.mobile = text("MOBILE");
    c.email = text("EMAIL");
    c.datenaiss = r.value(QStringLiteral("DATENAISS")).toDate();
    c.cb = text("CB");
    c.modereglement = text("MODEREGLEMENT");
    // Column names come back lower case from PostgreSQL: the record finds them either way.
    c.codecompta = text("CodeCompta_Client");
    // Only the trimmed text "1" marks a purchase-price customer; an empty, null or any other value
    // gives false.
    c.prixAchat = text("CL_CLIENTTYPE").trimmed() == u"1";
    c.visits = r.value(QStringLiteral("CL_MOVE")).toInt();
    c.loyalty = r.value(QStringLiteral("CL_RESIDUAL_LOYALTY")).toDouble();
    c.memo = text("CL_MEMO");
    return c;
}

QDate Customer::parseBirthDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    // Two-digit years: a birth date is in the past.
    const QDate shortYear = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
    if (shortYear.isValid()) {
        // The parsed year is cut to its last two digits and placed in the 1900s, then moved a
        // century on when that later date is not after today. So "03/05/10" gives 2010 once that
        // day has passed, and 1910 before it.
        const QDate d = QDate(1900 + shortYear.year() % 100, shortYear.month(), shortYear.day());
        return d.addYears(100) <= QDate::currentDate() ? d.addYears(100) : d;
    }
    throw UserError(QStringLiteral("La date de naissance « %1 » n'est pas une date.\r"
                                   "Écrivez-la JJ/MM/AAAA, par exemple 14/07/1985, ou laissez-la vide.")
                        .arg(t.left(40)));
}

QString Customer::birthDateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace qor
