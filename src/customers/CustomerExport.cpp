/*
 * Writes the customer exports. writeCsv() turns each customer into one semicolon-separated line,
 * quoting any field that needs it through field(). writeEmails() lists the trimmed, non-empty
 * addresses. Each file's whole text is built in memory and handed to writePrivateFile() in one
 * call.
 */
#include "customers/CustomerExport.h"

#include "core/DbError.h"
#include "core/Money.h"
#include "core/PrivateFile.h"

namespace qor {

namespace {

// A value with no separator, quote or line break is kept as is. Otherwise its quotes are doubled
// and it is enclosed in quotes, so a;b becomes "a;b" and say "hi" becomes "say ""hi""".
QString field(const QString& value) {
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

void CustomerExport::writeCsv(const QString& path, const QList<const Customer*>& customers) {
    QString text;
    for (const Customer* p : customers) {
        const Customer& c = *p;
        const QStringList values = {c.civilite,
                                    c.nom,
                                    c.prenom,
                                    c.adr1,
                                    c.adr2,
                                    c.adr3,
                                    c.cp,
                                    c.ville,
                                    c.telephone,
                                    c.mobile,
                                    c.email,
                                    c.cb,
                                    Customer::birthDateText(c.datenaiss),
                                    moneyText(c.loyalty)};
        QStringList fields;
        for (const QString& v : values)
            fields << field(v);
        text += fields.join(u';') + QStringLiteral("\r\n");
    }
    writePrivateFile(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

void CustomerExport::writeEmails(const QString& path, const QList<const Customer*>& customers) {
    QString text;
    // Customers whose address is empty or only spaces are skipped, and spaces around an address
    // are dropped.
    for (const Customer* c : customers)
        if (!c->email.trimmed().isEmpty()) text += c->email.trimmed() + QStringLiteral(";\r\n");
    writePrivateFile(path, text.toUtf8());
}

} // namespace qor
