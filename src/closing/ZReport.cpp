/*
 * Builds the Z report of a day's figures in two forms at once: a list of text lines for the till
 * printer and an HTML page for the A4 archive. Doc keeps both lists side by side; title and row3
 * write shared pieces, and articles writes the tables of sold and offered articles. build adds
 * sections in a fixed order: heading, turnover and VAT, payments, cash movements, articles,
 * families, covers when enabled, the ticket list, the chain digest when given, and the footer. The
 * text comes back as its list of lines and the HTML as one string.
 */
#include "closing/ZReport.h"

#include "core/Money.h"

#include <QLocale>

namespace qor {

namespace {

// A single space fills the blank line that closes each section of the printer text.
const QString blank = QStringLiteral(" ");

// Every value that comes from data (names, labels, hours, the company) passes through this before
// it enters the HTML.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Always uses the C locale, so decimals take a dot whatever the system language. The 'g' format
// with 15 digits drops trailing zeros: 5.5 gives "5.5" and 20 gives "20".
QString num(double v) {
    return QLocale::c().toString(v, 'g', 15);
}

// Both documents of the report, written side by side.
struct Doc {
    // Lines of the printer text, in printing order.
    QStringList t;
    // Lines of the HTML page, joined at the end of build.
    QStringList h;
    // The text line gets the "&b" suffix that the section titles of build also carry; the HTML
    // gets an escaped paragraph.
    void title(const QString& s) {
        h << QStringLiteral("<p class=\"titre\">") + esc(s) + QStringLiteral("</p>");
        t << s + QStringLiteral("&b");
    }
    // Writes only the HTML row; each caller adds its own text line, because those differ by
    // section.
    void row3(const QString& label, const QString& b, const QString& c) {
        h << QStringLiteral("<tr><td style=\"text-align:left\">") + esc(label) +
                 QStringLiteral("</td><td class=\"dr\">") + esc(b) +
                 QStringLiteral("</td><td class=\"dr\">") + esc(c) + QStringLiteral("</td></tr>");
    }
};

// Sold and offered articles share this layout: quantity through num and amount through moneyText,
// as "label : quantity X amount" on the printer text.
void articles(Doc& d, const QList<DayFigures::Article>& list) {
    d.h << QStringLiteral("<table style=\"\">")
        << QStringLiteral("<tr><th>ARTICLE</th><th>QUANTITE</th><th>MONTANT TTC</th></tr>");
    for (const auto& a : list) {
        d.row3(a.label, num(a.quantity), moneyText(a.amount));
        d.t << a.label + QStringLiteral(" : ") + num(a.quantity) + QStringLiteral(" X ") +
                   moneyText(a.amount);
    }
    d.h << QStringLiteral("</table>");
    d.t << blank;
}

} // namespace

ZReport ZReport::build(const DayFigures& f, const Options& o) {
    Doc d;
    d.h << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QStringLiteral("<head>")
        << QStringLiteral("<meta charset=\"utf-8\">") << QStringLiteral("<style>")
        << QStringLiteral("body{margin:0;width:21cm;font-family:Arial;font-size:11pt;}")
        << QStringLiteral(
               "table, td {border: 1px solid #555; border-collapse: collapse; background-color: #e6ecff;}")
        << QStringLiteral(
               "th {border: 1px solid #555; border-collapse: collapse; background-color: #99b1ff;}")
        << QStringLiteral(".dr{text-align:right;}")
        << QStringLiteral(".titre{border-top: 1px solid #555; border-bottom: 1px solid #555; "
                          "font-weight:bold;text-align:center; background-color: #99b1ff; color:#000;}")
        << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");

    // Heading
    const QString dayText = f.day.toString(QStringLiteral("dd/MM/yyyy"));
    d.h << QStringLiteral("<h3 style=\"text-align:center\">") + esc(o.company) + QStringLiteral("<br>")
        << QStringLiteral("RAPPORT DE FIN DE JOURNEE DU ") + dayText + QStringLiteral("</h3>");
    d.t << o.company << QStringLiteral("RAPPORT DE FIN DE JOURNEE DU ") + dayText << blank;
    // The definitive wording is chosen by the option alone; build reads nothing else to decide
    // whether the day is closed.
    const QString kind = o.definitive ? QStringLiteral("DOCUMENT DE CLOTURE DEFINITIF (Z)")
                                      : QStringLiteral("BROUILLARD DE CLOTURE");
    d.h << QStringLiteral("<p style = \"font-weight:bold;text-align:center;\">") + kind +
               QStringLiteral("</p>");
    d.t << kind;
    const QString du = QStringLiteral("DU ") + f.day.toString(QStringLiteral("dd-MM-yyyy"));
    d.h << du;
    d.t << du << blank;

    // Turnover and VAT
    d.h << QStringLiteral("<p class=\"titre\">CA &bullet; TVA</p>");
    // The HTML shows both turnovers on one highlighted line; the printer text below gives each one
    // its own line.
    d.h << QStringLiteral(
               "<p style=\"text-align:left\"><span style=\"background-color: #99b1ff;\"><b>&nbsp;CA JOUR "
               "TTC : ") +
               moneyText(f.ttc) + QStringLiteral("&nbsp;&bullet;&nbsp;CA JOUR HT  : ") + moneyText(f.ht) +
               QStringLiteral("&nbsp;</b></span></p>");
    d.t << QStringLiteral("CA JOUR TTC : ") + moneyText(f.ttc) + QStringLiteral("&b")
        << QStringLiteral("CA JOUR HT  : ") + moneyText(f.ht) + QStringLiteral("&b") << blank;
    d.h << QStringLiteral("<table style=\"\">")
        << QStringLiteral(
               "<tr><th>TX TVA</th><th>MONTANT TTC</th><th>MONTANT HT</th><th>MONTANT TVA</th></tr>");
    // One row for each VAT rate in the order the figures hold them. The VAT amount comes from
    // v.tva(), not from a stored field.
    for (const auto& v : f.vat) {
        d.h << QStringLiteral("<tr><td>") + num(v.rate) +
                   QStringLiteral("%</td><td style=\"text-align:right\">") + moneyText(v.ttc) +
                   QStringLiteral("</td><td class=\"dr\">") + moneyText(v.ht) +
                   QStringLiteral("</td><td class=\"dr\">") + moneyText(v.tva()) +
                   QStringLiteral("</td></tr>");
        d.t << num(v.rate) + QStringLiteral("% TTC : ") + moneyText(v.ttc) + QStringLiteral(" HT : ") +
                   moneyText(v.ht) + QStringLiteral(" TVA : ") + moneyText(v.tva());
    }
    d.h << QStringLiteral("</table>");
    d.t << blank;

    // Payments
    d.title(QStringLiteral("REGLEMENTS"));
    d.h << QStringLiteral("<table style=\"\">")
        << QStringLiteral("<tr><th>MODE DE REGLEMENT</th><th>QUANTITE</th><th>MONTANT</th></tr>");
    for (const auto& p : f.payments) {
        d.row3(p.name, QString::number(p.count), moneyText(p.amount));
        d.t << p.name + QStringLiteral(" : ") + QString::number(p.count) + QStringLiteral(" X ") +
                   moneyText(p.amount);
    }
    d.h << QStringLiteral("</table>");
    d.t << blank;

    // Cash of the drawer
    d.title(QStringLiteral("MOUVEMENTS DE CAISSE"));
    d.h << QStringLiteral("<table>") << QStringLiteral("<tr><th>LIBELLE</th><th>MONTANT</th></tr>");
    // The theoretical balance is computed by f.cashBalance(), not read from the database. The
    // labels are literals, so the HTML loop writes them unescaped.
    const QList<std::pair<QString, double>> cash = {
        {QStringLiteral("Solde de caisse précédent"), f.cashBefore},
        {QStringLiteral("Recettes en espèces"), f.cashTakings},
        {QStringLiteral("Apports en espèces"), f.cashIn},
        {QStringLiteral("Retraits en espèces"), f.cashOut},
        {QStringLiteral("Solde de caisse théorique"), f.cashBalance()},
    };
    for (const auto& [label, amount] : cash) {
        d.h << QStringLiteral("<tr><td style=\"text-align:left\">") + label +
                   QStringLiteral("</td><td class=\"dr\">") + moneyText(amount) +
                   QStringLiteral("</td></tr>");
        // "Apports en espèces :" has no blank after its colon on the ticket.
        d.t << label +
                   (label.startsWith(QStringLiteral("Apports")) ? QStringLiteral(" :")
                                                                : QStringLiteral(" : ")) +
                   moneyText(amount);
    }
    d.h << QStringLiteral("</table>");
    d.t << blank;

    d.title(QStringLiteral("VENTES PAR ARTICLES"));
    articles(d, f.articles);
    d.title(QStringLiteral("ARTICLES OFFERTS"));
    articles(d, f.offered);

    d.title(QStringLiteral("VENTES PAR FAMILLLES"));
    d.h << QStringLiteral("<table style=\"\">")
        << QStringLiteral("<tr><th>FAMILLE</th><th>MONTANT TTC</th><th>TVA</th></tr>");
    for (const auto& fam : f.families) {
        d.row3(fam.name, moneyText(fam.amount), num(fam.rate));
        d.t << fam.name + QStringLiteral(" : ") + moneyText(fam.amount) + QStringLiteral(" TVA ") +
                   num(fam.rate) + QStringLiteral("%");
    }
    d.h << QStringLiteral("</table>");
    d.t << blank;

    // The whole covers section, in both documents, depends on the till's covers setting.
    if (o.covers) {
        d.title(QStringLiteral("COUVERTS"));
        d.h << QStringLiteral("<table style=\"\">")
            << QStringLiteral("<tr><th>NB COUVERTS</th><th>COUVERTS MOYEN</th></tr>")
            << QStringLiteral("<tr><td class=\"dr\">") + QString::number(f.covers) +
                   QStringLiteral("</td><td class=\"dr\">") + moneyText(f.averageCover()) +
                   QStringLiteral("</td></tr>")
            << QStringLiteral("</table>");
        d.t << QStringLiteral("Nb couverts : ") + QString::number(f.covers) +
                   QStringLiteral(" Couvert moyen : ") + moneyText(f.averageCover())
            << blank;
    }

    d.title(QStringLiteral("LISTE DES VENTES"));
    d.h << QStringLiteral("<table style=\"\">")
        << QStringLiteral("<tr><th>N</th><th>HEURE</th><th>NOM</th><th>%</th><th>MONTANT TTC</th></tr>");
    for (const auto& t : f.tickets) {
        d.h << QStringLiteral("<tr><td>") + QString::number(t.number) +
                   QStringLiteral("</td><td style=\"text-align:center\">") + esc(t.hour) +
                   QStringLiteral("</td><td>") + esc(t.customer) + QStringLiteral("</td><td>") +
                   QString::number(t.discount) + QStringLiteral("</td><td class=\"dr\">") +
                   moneyText(t.amount) + QStringLiteral("</td></tr>");
        // On the printer text, the five fields of a ticket are joined by single spaces, so a
        // customer name with spaces cannot be told apart from the fields around it.
        d.t << QStringList{QString::number(t.number), t.hour, t.customer, QString::number(t.discount),
                           moneyText(t.amount)}
                   .join(u' ');
    }
    d.h << QStringLiteral("</table>");
    d.t << blank;

    // The digest of the chain of the sales when the day was closed: a paper copy to
    // compare the integrity check with.
    if (!o.chainDigest.isEmpty()) {
        d.h << QStringLiteral("<p style=\"text-align:left\"><small>Empreinte de la chaîne des ventes : ") +
                   esc(o.chainDigest) + QStringLiteral("</small></p>");
        // The digest is split across two printer lines, its first 32 characters then the rest,
        // while the HTML keeps it on one line.
        d.t << QStringLiteral("Empreinte de la chaîne des ventes :") << o.chainDigest.left(32)
            << o.chainDigest.mid(32) << blank;
    }

    // Footer
    const QLocale fr(QLocale::French, QLocale::France);
    // The date is written in French, with the month spelled out; the time uses 24-hour HH:mm.
    const QString date = fr.toString(o.printedAt.date(), QStringLiteral("d MMMM yyyy"));
    const QString time = o.printedAt.time().toString(QStringLiteral("HH:mm"));
    d.h << QStringLiteral("<p style=\"text-align:left\"><small>Imprimé le ") + date + QStringLiteral(" à ") +
               time + QStringLiteral("</small></p>");
    d.t << QStringLiteral("Imprimé le ") + date + QStringLiteral(" à ") + time;
    // With no user name, the footer ends at the print time in both documents.
    if (!o.userName.isEmpty()) {
        d.h << QStringLiteral("<p><small> par ") + esc(o.userName) + QStringLiteral("</small></p>");
        d.t << QStringLiteral("par ") + o.userName;
    }
    d.h << QStringLiteral("</body>") << QStringLiteral("</html>");

    ZReport z;
    z.text = d.t;
    // The HTML lines are joined with newlines and end with one; the printer text stays a list of
    // lines for the caller.
    z.html = d.h.join(QStringLiteral("\n")) + u'\n';
    return z;
}

} // namespace qor
