/*
 * Builds the global statistics page as one HTML string from a PeriodFigures. The sections run in
 * order: turnover by VAT rate, payments, families, then offered articles and covers when present.
 * Each section fills a table and hands the same values as slices to the chart drawer. chartLine
 * embeds the picture, and the styles and footer are shared with the stored-query pages.
 */
#include "reports/StatsReport.h"

#include "core/Money.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

namespace qor {

namespace {

using Slices = QList<StatsReportOptions::Slice>;

// The chart of a section is drawn in any case; the page shows it when charts are on.
QString chartLine(const StatsReportOptions& o, const QString& name, const Slices& slices,
                  const QString& style) {
    // Returns nothing without a drawer, and nothing when charts are off, no file was given or the
    // file cannot be opened. Otherwise the PNG is inlined as a base64 data URI, so the page needs
    // no file next to it.
    if (!o.drawChart) return {};
    const QString file = o.drawChart(name, slices);
    if (!o.charts || file.isEmpty()) return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QStringLiteral("<img src =\"data:image/png;base64,") +
           QString::fromLatin1(f.readAll().toBase64()) + QStringLiteral("\" style=\"") + style +
           QStringLiteral("\">");
}

} // namespace

// dr right-aligns number cells, and titre is the section heading band used by this page and the
// stored-query pages.
QString reportTableStyles() {
    return QStringLiteral("table, td {border: 1px solid #555; border-collapse: collapse; background-color: "
                          "#e6ecff;}\n") +
           QStringLiteral(
               "th {border: 1px solid #555; border-collapse: collapse; background-color: #99b1ff;}\n") +
           QStringLiteral(".dr{text-align:right;}\n") +
           QStringLiteral(".titre{border-top: 1px solid #555; border-bottom: 1px solid #555; "
                          "font-weight:bold;text-align:center; background-color: #99b1ff; color:#000;}");
}

// The user line appears only when a name is given, escaped as HTML. The date uses the French month
// name ("dd MMMM yyyy") and the time is 24-hour "HH:mm".
QString reportFooter(const QString& userName, const QDateTime& printedAt) {
    QStringList h;
    h << QStringLiteral("<br><hr>");
    if (!userName.isEmpty())
        h << QStringLiteral("Imprimé par : ") + userName.toHtmlEscaped() + QStringLiteral("<br>");
    const QLocale fr(QLocale::French, QLocale::France);
    h << QStringLiteral("Le ") + fr.toString(printedAt.date(), QStringLiteral("dd MMMM yyyy")) +
             QStringLiteral(" à ") + printedAt.time().toString(QStringLiteral("HH:mm"));
    return h.join(u'\n');
}

QString genstathtml(const PeriodFigures& p, const StatsReportOptions& o) {
    const auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    // Rates and quantities are printed with up to 15 significant digits in the C locale, without
    // trailing zeros: 5.5 gives "5.5", 20 gives "20".
    const auto num = [](double v) { return QLocale::c().toString(v, 'g', 15); };
    const QString shortDate = QStringLiteral("dd/MM/yyyy");
    QStringList h;
    h << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"utf-8\">") << QStringLiteral("<style>")
      << QStringLiteral("body{margin:0;width:100%;font-family:Arial;font-size:11pt;}") << reportTableStyles()
      << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
    h << QStringLiteral("<h3 style=\"text-align:center\">") + esc(o.company) + QStringLiteral("<br>")
      << QStringLiteral("Statistiques globales<br>")
      << QStringLiteral(" du ") + p.first.toString(shortDate) + QStringLiteral(" au ") +
             p.last.toString(shortDate) + QStringLiteral("<br></h3>")
      << QStringLiteral("<br>");
    h << QStringLiteral("<p class=\"titre\">")
      << QStringLiteral("<br>CA TTC / HT &bullet; REPARTITION PAR TAUX DE TVA")
      << QStringLiteral("<br><br></p>")
      << QStringLiteral("<div style =\"display: inline-block;vertical-align:top\">")
      << QStringLiteral("<table style=\"width:6cm\">")
      << QStringLiteral("<tr><td style=\"width:3cm\">CA TTC</td><td style=\"text-align:right\">") +
             moneyText(p.ttc) + QStringLiteral("&nbsp;</td></tr>")
      << QStringLiteral("<tr><td style=\"width:3cm\">CA HT </td><td style=\"text-align:right\">") +
             moneyText(p.ht) + QStringLiteral("&nbsp;</td></tr>")
      << QStringLiteral("</table>") << QStringLiteral("<br>")
      << QStringLiteral("<table style=\"width:6cm\">");
    // One list of slices is reused for every section and cleared before each. Here it holds each
    // rate's TTC amount, labelled like "5.5%".
    Slices slices;
    for (const auto& r : p.rates) {
        slices << StatsReportOptions::Slice{num(r.rate) + u'%', r.ttc};
        h << QStringLiteral("<tr>")
          << QStringLiteral("<td style=\"width:3cm\">CA TTC ") + num(r.rate) +
                 QStringLiteral(" %</td><td style=\"text-align:right\">") + moneyText(r.ttc)
          << QStringLiteral("&nbsp;</td>") << QStringLiteral("</tr>");
    }
    h << QStringLiteral("</table>") << QStringLiteral("<table style=\"width:6cm;\">");
    for (const auto& r : p.rates)
        h << QStringLiteral("<tr>")
          << QStringLiteral("<td style=\"width:3cm\">CA HT ") + num(r.rate) +
                 QStringLiteral(" %</td><td style=\"text-align:right\">") + moneyText(r.ht)
          << QStringLiteral("&nbsp;</td>") << QStringLiteral("</tr>");
    // The chart div sits beside the tables as an inline block, and chartLine may leave it empty.
    h << QStringLiteral("</table>") << QStringLiteral("</div>")
      << QStringLiteral("<div style =\"display: inline-block;width:10cm;vertical-align:bottom\">")
      << chartLine(o, QStringLiteral("catva"), slices, QStringLiteral("width:8cm; margin-left:2cm"))
      << QStringLiteral("</div>");

    h << QStringLiteral("<p class=\"titre\">") << QStringLiteral("<br> LISTE DES REGLEMENTS<br><br></p>")
      << QStringLiteral("<div style =\"display: inline-block;vertical-align:top;width:6cm\">")
      << QStringLiteral("<table style=\"width:6cm\">");
    slices.clear();
    for (const auto& pay : p.payments) {
        // The payment chart is sized by amount, not by the number of payments.
        slices << StatsReportOptions::Slice{pay.name, pay.amount};
        h << QStringLiteral("<tr>")
          << QStringLiteral("<td style=\"text-align:right\">") + QString::number(pay.count) +
                 QStringLiteral("&nbsp;</td><td>") + esc(pay.name) +
                 QStringLiteral("</td><td style=\"text-align:right\">") + moneyText(pay.amount)
          << QStringLiteral("&nbsp;</td>") << QStringLiteral("</tr>");
    }
    h << QStringLiteral("</table>") << QStringLiteral("</div>")
      << QStringLiteral("<div style =\"display: inline-block;width:10cm\">")
      << chartLine(o, QStringLiteral("paiement"), slices, QStringLiteral("width:8cm;margin-left:2cm"))
      << QStringLiteral("</div>");
    // The page break before the families is added only when charts are both wanted and drawable.
    // Without charts the sections run on.
    if (o.charts && o.drawChart) h << QStringLiteral("<div style=\"page-break-before:always\"></div>");

    h << QStringLiteral("<p class=\"titre\">") << QStringLiteral("<br> VENTES PAR FAMILLES<br><br></p>")
      << QStringLiteral("<div style =\"display: inline-block;width:6cm\">")
      << QStringLiteral("<table style=\"width:6cm\">")
      << QStringLiteral("<tr><th>FAMILLE</th><th>MONTANT TTC</th><th>TVA</th></tr>");
    slices.clear();
    for (const auto& f : p.families) {
        slices << StatsReportOptions::Slice{f.name, f.amount};
        // The third column shows the VAT rate of the family row, since a family sold at two rates
        // has one row per rate.
        h << QStringLiteral("<tr><td>") + esc(f.name) + QStringLiteral("</td><td class=\"dr\">") +
                 moneyText(f.amount) + QStringLiteral("</td><td class=\"dr\">") + num(f.rate) +
                 QStringLiteral("</td></tr>");
    }
    h << QStringLiteral("</table>") << QStringLiteral("</div>")
      << QStringLiteral("<div style =\"display: inline-block;vertical-align:top;width:10cm\">")
      << chartLine(o, QStringLiteral("famille"), slices, QStringLiteral("width:8cm;margin-left:2cm"))
      << QStringLiteral("</div>");

    // Leaves the whole section out when nothing was offered. The offered chart is sized by
    // quantity, unlike the others, which use amounts.
    if (!p.offered.isEmpty()) {
        h << QStringLiteral("<br>") << QStringLiteral("<p class=\"titre\">")
          << QStringLiteral("<br> ARTICLES OFFERTS<br><br></p>")
          << QStringLiteral("<div style =\"display: inline-block;vertical-align:top;width:6cm\">")
          << QStringLiteral("<table style=\"width:6cm\">")
          << QStringLiteral("<tr><th>ARTICLE</th><th>QUANTITE</th><th>MONTANT TTC</th></tr>");
        slices.clear();
        for (const auto& a : p.offered) {
            slices << StatsReportOptions::Slice{a.label, a.quantity};
            h << QStringLiteral("<tr><td>") + esc(a.label) + QStringLiteral("</td><td class=\"dr\">") +
                     num(a.quantity) + QStringLiteral("</td><td class=\"dr\">") + moneyText(a.value) +
                     QStringLiteral("</td></tr>");
        }
        h << QStringLiteral("</table>") << QStringLiteral("</div>")
          << QStringLiteral("<div style =\"display: inline-block;width:10cm\">")
          << chartLine(o, QStringLiteral("offert"), slices, QStringLiteral("width:8cm;margin-left:2cm"))
          << QStringLiteral("</div>");
    }
    // Shown only when covers are managed. The average is the TTC turnover over the covers (0 with
    // no covers), followed by the number of numbered tickets.
    if (o.covers)
        h << QStringLiteral("<p class=\"titre\">") << QStringLiteral("<br> NOMBRE DE COUVERTS<br><br></p>")
          << QStringLiteral("<table style=\"\">")
          << QStringLiteral("<tr><th>NB COUVERTS</th><th>COUVERT MOYEN</th></tr>")
          << QStringLiteral("<tr><td class=\"dr\">") + QString::number(p.covers) +
                 QStringLiteral("</td><td class=\"dr\">") + moneyText(p.averageCoverTtc()) +
                 QStringLiteral("</td></tr>")
          << QStringLiteral("</table>") << QStringLiteral("<p class=\"titre\">")
          << QStringLiteral("<br> NOMBRE DE VENTES : ") + QString::number(p.tickets) +
                 QStringLiteral("<br><br></p>");
    h << reportFooter(o.userName, o.printedAt);
    // Opens the print dialog as soon as the page loads in a browser.
    if (o.printScript) h << QStringLiteral("<script>window.print();</script>");
    h << QStringLiteral("</body></html>");
    // Lines are joined with newlines, and the page ends with one.
    return h.join(u'\n') + u'\n';
}

} // namespace qor
