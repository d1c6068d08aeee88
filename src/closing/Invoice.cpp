/*
 * Fills an HTML invoice model with one recorded ticket and stores the result. page builds the
 * text: it splits the model into lines, puts a table of the ticket's printed lines before the
 * marker line, then replaces the placeholders with the ticket header from TicketHistory and the
 * per-rate VAT read from JNL. make finds or restores the model, writes the page under FACTURES and
 * as A4.html, and hands it to the PDF converter. Problems the operator can act on are thrown as
 * UserError with French text.
 */
#include "closing/Invoice.h"

#include "closing/TicketHistory.h"
#include "core/Database.h"
#include "core/Digest.h"
#include "core/Money.h"
#include "core/TillContext.h"
#include "printing/DocumentFile.h"
#include "printing/PdfConverter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this free function sits outside qor. It
// registers the invoice resource before builtInModel reads from it.
static void initInvoiceResource() {
    Q_INIT_RESOURCE(invoice);
}

namespace qor::Invoice {

namespace {

// Every database value goes through this before it enters the page, so a "<" or "&" in a name
// stays text and does not become markup.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// A blank row with the same four column widths as a ticket line, used as spacing at the page
// break.
QString emptyRow() {
    return QStringLiteral("<tr><td style=\"width:2cm;text-align:center\">&nbsp;</td>"
                          "<td style=\"width:1cm;\">&nbsp;</td>"
                          "<td style=\"width:9cm\">&nbsp;</td>"
                          "<td style=\"width:4.5cm;text-align:right\">&nbsp;</td></tr>");
}

void writeUtf8(const QString& path, const QString& text) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw UserError(
            QStringLiteral("Le fichier %1 ne peut pas être écrit : vérifiez le dossier des données "
                           "et la place sur le disque.")
                .arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString builtInModel() {
    initInvoiceResource();
    QFile f(QStringLiteral(":/closing/qor-a4.html"));
    // An unreadable resource yields an empty model rather than an error.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString page(Database& db, const QString& model, const QString& order) {
    QStringList lines = model.split(u'\n');
    // Models saved with CRLF endings would otherwise keep a trailing "\r" on each line and never
    // equal the marker.
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // indexOf compares whole lines, so the marker must stand alone on its line; with other text on
    // the same line it is not found.
    const qsizetype at = lines.indexOf(marker);
    if (at < 0)
        throw UserError(
            QStringLiteral("Le modèle de facture qor-a4.html n'a pas la ligne « %1 » qui marque la "
                           "place des lignes de la facture.\rAjoutez-la seule sur sa ligne, ou "
                           "supprimez le fichier pour reprendre le modèle fourni.")
                .arg(marker));

    const HistoryTicket t = TicketHistory::ticket(db, order);
    QString body = QStringLiteral("<table style=\"width:19cm;\">");
    // counter starts at 1 and goes up for every journal line, printed or not.
    int counter = 1;
    for (const HistoryLine& l : TicketHistory::lines(db, order)) {
        if (l.printed)
            body +=
                QStringLiteral("<tr><td style=\"background-color: #ffffff;width:2cm;text-align:center\">") +
                esc(numberText(l.qty)) + QStringLiteral("</td><td style=\"width:1cm;\"></td>") +
                QStringLiteral("<td style=\"background-color: #ffffff;width:9cm\">") + esc(l.label) +
                QStringLiteral("</td><td style=\"background-color: #ffffff;width:4.5cm;text-align:right\">") +
                moneyText(l.total) + QStringLiteral("</td></tr>");
        // The jump happens only once. After the 29th line the counter goes from 30 to 35 and seven
        // empty rows are added; later increments can no longer meet 30.
        if (++counter == 30) {
            // Past the first page's rows: room for the page break.
            counter = 35;
            for (int i = 0; i < 7; ++i)
                body += emptyRow();
        }
    }
    body += QStringLiteral("</table>");
    // Inserting at the marker's index puts the block just above the marker line, which stays in
    // the page.
    lines.insert(at, QStringLiteral("<div style=\"left:1cm;top:10cm;width:20cm;height:17cm\">") + body +
                         QStringLiteral("</div>"));
    QString text = lines.join(u'\n');

    // QString::replace changes every occurrence, so a placeholder repeated in the model is filled
    // each time.
    const auto put = [&text](const QString& key, const QString& value) { text.replace(key, value); };
    put(QStringLiteral("[NOFACTURE]"), QString::number(t.number));
    put(QStringLiteral("[DATEFACTURE]"), t.date.toString(QStringLiteral("dd/MM/yyyy")));
    put(QStringLiteral("[TABLE]"), esc(t.room + QStringLiteral(" - ") + t.table));
    put(QStringLiteral("[RSCLIENT]"), esc(t.nom + u' ' + t.prenom));
    put(QStringLiteral("[ADR1]"), esc(t.adr1));
    put(QStringLiteral("[ADR2]"), esc(t.adr2));
    put(QStringLiteral("[ADR3]"), esc(t.adr3));
    put(QStringLiteral("[CPVILLE]"), esc(t.cp + u' ' + t.ville));
    put(QStringLiteral("[BROUILLON]"),
        t.number == 0 ? QStringLiteral("Ce document est un brouillon") : QString());
    // Depends on the final counter: for 5 lines the counter is 6 and the value is 14.2. Once the
    // break has been passed, the counter counts on from 35.
    put(QStringLiteral("[TOPNAP]"), moneyText(counter * 0.7 + 10));
    put(QStringLiteral("[NET]"), moneyText(t.total));
    double taxes = 0;
    int k = 0;
    // Tax per rate is the TTC total minus its net: 120 at 20 % gives 120 - 120/1.2 = 20. Rates are
    // numbered 1, 2, ... in CODETVA order, so [TXTVA1] and [TVA1] take the lowest code the ticket
    // uses.
    for (const QSqlRecord& v : db.select(
             QStringLiteral("select TAUXTVA, CODETVA, sum(JN_TOTALLIGNETTCRG) - sum(JN_TOTALLIGNETTCRG) / "
                            "(1 + TAUXTVA / 100) from JNL, T_TVA where NOSAISIE_JNL = ? and "
                            "CODETVAARTICLE_JNL = CODETVA group by TAUXTVA, CODETVA order by CODETVA"),
             {order})) {
        ++k;
        // Each rate is rounded before it is added, so taxes equals the sum of the amounts shown.
        const double tax = roundMoney(v.value(2).toDouble());
        taxes += tax;
        put(QStringLiteral("[TXTVA%1]").arg(k), QStringLiteral("<span style=\"color:white\">Tva ") +
                                                    numberText(v.value(0).toDouble()) +
                                                    QStringLiteral("%</span>"));
        put(QStringLiteral("[TVA%1]").arg(k),
            QStringLiteral("<span style=\"color:white\">") + moneyText(tax) + QStringLiteral("</span>"));
    }
    // Rates the ticket does not have leave their places empty.
    text.replace(QRegularExpression(QStringLiteral("\\[(TXTVA|TVA)[0-9]+\\]")), QString());
    // The net is the total minus the rounded taxes, so the net plus the shown taxes equals [NET]
    // exactly.
    put(QStringLiteral("[TOTALHT]"), moneyText(t.total - taxes));

    // "charset" anywhere in the text counts as a declaration. Otherwise the meta tag goes right
    // after the first "<head>" (6 characters), or at the very top when there is none.
    if (!text.contains(QStringLiteral("charset"), Qt::CaseInsensitive)) {
        const qsizetype head = text.indexOf(QStringLiteral("<head>"), 0, Qt::CaseInsensitive);
        const QString meta = QStringLiteral("<meta charset=\"utf-8\">");
        if (head >= 0)
            text.insert(head + 6, meta);
        else
            text.prepend(meta + u'\n');
    }
    return text;
}

Made make(TillContext& ctx, const QString& order) {
    Made made;
    const QString modelPath = ctx.dataFile(QStringLiteral("qor-a4.html"));
    QString model;
    QFile f(modelPath);
    // There are three cases. A readable model is used as is; a missing model is replaced by the
    // shipped one and saved for later edits; a model that exists but cannot be read is refused.
    if (f.open(QIODevice::ReadOnly)) {
        model = QString::fromUtf8(f.readAll());
    } else if (!f.exists()) {
        model = builtInModel();
        writeUtf8(modelPath, model);
        made.notice =
            QStringLiteral("Le modèle de facture qor-a4.html manquait dans le dossier des données : "
                           "le modèle fourni y a été placé (%1). Adaptez-le à votre commerce.")
                .arg(QDir::toNativeSeparators(modelPath));
    } else {
        throw UserError(QStringLiteral("Le modèle de facture %1 ne peut pas être lu : vérifiez ses droits.")
                            .arg(QDir::toNativeSeparators(modelPath)));
    }
    const QString text = page(*ctx.db, model, order);
    // The ticket is read again for its stamp and number, which name the archive file.
    const HistoryTicket t = TicketHistory::ticket(*ctx.db, order);
    const QString folder = ctx.dataFile(QStringLiteral("FACTURES"));
    // The first six characters of the stamp and the ticket number form the base name. The path
    // used comes back from reserveArchive without an extension.
    const QString base =
        DocumentFile::reserveArchive(folder, t.stamp.left(6) + u'-' + QString::number(t.number));
    made.html = base + QStringLiteral(".html");
    made.pdf = base + QStringLiteral(".pdf");
    writeUtf8(made.html, text);
    // The page is also copied under the fixed name A4.html in the data folder.
    DocumentFile::copyToFixed(made.html, ctx.dataFile(QStringLiteral("A4.html")));
    // The last argument is the French lead of the message used if conversion fails.
    PdfConverter::instance().convert(
        made.html, made.pdf,
        QStringLiteral("La facture du ticket n°%1 n'a pas pu être convertie en PDF :").arg(t.number));
    return made;
}

} // namespace qor::Invoice
