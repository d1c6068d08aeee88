#pragma once
#include "customers/Customer.h"

#include <QList>

namespace qor {

// The files the management list exports into the data folder. Both are written
// whole or not at all, readable by the till's user only (they hold personal data).
class CustomerExport {
  public:
    // One line per customer: CIVILITE;NOM;PRENOM;ADR1;ADR2;ADR3;CP;VILLE;TELEPHONE;
    // MOBILE;EMAIL;CB;DATENAISS;CL_RESIDUAL_LOYALTY, no title line. UTF-8 with its
    // byte-order mark (spreadsheets then read the accents without asking), CR LF line
    // ends, a value holding ";", a quote or a line break between quotes with its
    // quotes doubled, the date as JJ/MM/AAAA and the credit with two decimals.
    static void writeCsv(const QString& path, const QList<const Customer*>& customers);
    // One line per customer with an e-mail address: the address followed by ";".
    static void writeEmails(const QString& path, const QList<const Customer*>& customers);

    static QString fileName() { return QStringLiteral("export-clients.csv"); }
    static QString emailFileName() { return QStringLiteral("export-email.csv"); }
    static QString doneText() { return QStringLiteral("Exportation terminée."); }
};

} // namespace qor
