/*
 * Produces shelf label pages from an HTML template kept in the data folder. install writes the
 * built-in template once. write expands its repeated section and placeholders into an HTML page
 * and returns the page's path. print takes that path, renders the page to a PDF beside it and
 * submits the PDF through CUPS.
 */
#include "catalogue/ArticleLabel.h"

#include "core/DbError.h"
#include "core/Money.h"
#include "printing/Cups.h"
#include "printing/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace qor {

QString ArticleLabel::templatePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("ZPL/label-article.cfg"));
}

QString ArticleLabel::shippedTemplate() {
    // A page of shelf labels; the section between the two markers repeats [QTE] times.
    return QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Etiquettes</title>\n"
        "<style>body{font-family:sans-serif} .etiquette{display:inline-block;width:6cm;height:3.5cm;"
        "border:1px solid #000;margin:2mm;padding:2mm;text-align:center}"
        ".des{font-size:14pt;font-weight:bold}.prix{font-size:22pt;font-weight:bold}.ean{font-family:"
        "monospace}"
        "</style></head><body>\n"
        "<!--ETIQUETTE-->\n<table class=\"etiquette\" border=\"1\" cellpadding=\"6\"><tr><td "
        "align=\"center\">"
        "<div class=\"des\">[DESIGNATION]</div><div class=\"prix\">[PRIX] €</div>"
        "<div class=\"ean\">[EAN]</div></td></tr></table>\n<!--/ETIQUETTE-->\n"
        "<p style=\"font-size:8pt\">[QTE] étiquette(s)</p>\n</body></html>\n");
}

void ArticleLabel::install(const QString& dataFolder) {
    const QString path = templatePath(dataFolder);
    // An existing template is kept, so local edits survive.
    if (QFileInfo::exists(path)) return;
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file that replaces the target only on commit.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(shippedTemplate().toUtf8());
    f.commit();
}

QString ArticleLabel::write(const QString& dataFolder, const QString& name, double price, const QString& ean,
                            int count) {
    QFile in(templatePath(dataFolder));
    if (!in.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("Le modèle d'étiquette %1 est introuvable.").arg(in.fileName()));
    QString text = QString::fromUtf8(in.readAll());
    // A count of 0 or below still gives one label.
    const int n = std::max(1, count);
    // A repeated section gives one label per count; without it the template is used once.
    const QString open = QStringLiteral("<!--ETIQUETTE-->"), close = QStringLiteral("<!--/ETIQUETTE-->");
    const qsizetype from = text.indexOf(open), to = text.indexOf(close);
    // The section repeats only when both markers are present and the closing one comes after the
    // opening one. Otherwise the text, markers included, is used once.
    if (from >= 0 && to > from) {
        const QString one = text.mid(from + open.size(), to - from - open.size());
        // The markers are dropped and the inner text is written n times: a count of 3 gives three
        // copies in a row.
        text = text.left(from) + one.repeated(n) + text.mid(to + close.size());
    }
    // Placeholders are replaced after the repetition, so every copy gets the same values. [QTE]
    // shows n, not the raw count.
    text.replace(QStringLiteral("[DESIGNATION]"), name.toHtmlEscaped())
        .replace(QStringLiteral("[PRIX]"), moneyText(price))
        .replace(QStringLiteral("[EAN]"), ean.toHtmlEscaped())
        .replace(QStringLiteral("[QTE]"), QString::number(n));
    const QString fixed = QDir(dataFolder).filePath(QStringLiteral("ZPL/label-article.html"));
    // The page is written under the path DocumentFile::own gives for the fixed name, then copied
    // to the fixed name. The path returned is that own path.
    const QString own = DocumentFile::own(fixed);
    QSaveFile out(own);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw UserError(QStringLiteral("La page d'étiquettes %1 n'a pas pu être écrite.").arg(own));
    DocumentFile::copyToFixed(own, fixed);
    return own;
}

void ArticleLabel::print(const QString& page, const QString& printer) {
    const QString what = QStringLiteral("Impression des étiquettes");
    // An empty printer name means the system default.
    const QString dest = printer.isEmpty() ? Cups::defaultPrinter(what) : printer;
    if (dest.isEmpty())
        throw UserError(
            QStringLiteral("Aucune imprimante par défaut n'est installée : choisissez-en une dans "
                           "les réglages d'impression du système, puis recommencez."));
    QFile in(page);
    if (!in.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("La page d'étiquettes %1 est introuvable.").arg(page));
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(in.readAll()));
    // The PDF sits beside the page with the same base name: label-article.html gives
    // label-article.pdf.
    const QString pdf =
        QFileInfo(page).path() + u'/' + QFileInfo(page).completeBaseName() + QStringLiteral(".pdf");
    {
        // The inner scope destroys the writer before the file is handed to CUPS.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&writer);
    }
    // The printer is checked before the job is submitted.
    Cups::checkReady(dest, what);
    Cups::submitFile(dest, pdf, QStringLiteral("Etiquettes ") + QFileInfo(page).completeBaseName(), what);
}

} // namespace qor
