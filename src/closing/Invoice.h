#pragma once
#include <QString>

namespace qor {

class Database;
struct TillContext;

// The A4 invoice of a recorded ticket, made from the HTML model "qor-a4.html" of the
// data folder: its placeholders ([NOFACTURE], [DATEFACTURE], [TABLE], [RSCLIENT],
// [ADR1]..[ADR3], [CPVILLE], [BROUILLON], [TOPNAP], [NET], [TXTVAn], [TVAn],
// [TOTALHT]) take the ticket's values, escaped, and the table of its printed lines
// goes just before the line "<!-- CORPS DE LA FACTURE -->".
namespace Invoice {

inline const QString marker = QStringLiteral("<!-- CORPS DE LA FACTURE -->");

// The page for the ticket of order from the model's text. A model without the marker
// line is refused in French; a model that does not declare its encoding gets UTF-8.
QString page(Database& db, const QString& model, const QString& order);

// The model shipped with the till.
QString builtInModel();

struct Made {
    QString html;   // the page kept for the invoice (FACTURES/<YYMMDD>-<number>.html)
    QString pdf;    // its PDF, made in the background
    QString notice; // said to the operator: the shipped model was put in the data folder
};

// Makes the invoice: reads the model (a missing one is replaced by the shipped model,
// written to the data folder and told in notice), writes the page under FACTURES/
// without replacing an earlier invoice, a copy as "A4.html", and queues its PDF.
Made make(TillContext& ctx, const QString& order);

} // namespace Invoice
} // namespace qor
