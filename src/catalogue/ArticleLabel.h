#pragma once
#include <QString>

namespace qor {

// Shelf labels: the template "ZPL/label-article.cfg" of the data folder with its
// placeholders [DESIGNATION], [PRIX], [EAN] and [QTE] filled in, written as
// "ZPL/label-article.html", then shown or printed.
namespace ArticleLabel {

QString templatePath(const QString& dataFolder);
// The template the till ships: an HTML page of labels, one per count.
QString shippedTemplate();
// Writes the shipped template into the data folder unless one is there already.
void install(const QString& dataFolder);

// Fills the template (texts HTML-escaped; a count below 1 makes one label) and writes
// the page; its path. Raises UserError when the template is missing or the page cannot
// be written.
QString write(const QString& dataFolder, const QString& name, double price, const QString& ean, int count);
// Prints the page on a CUPS printer (the default one when empty), as a PDF job.
// Raises UserError, in French, when there is no printer or CUPS refuses it.
void print(const QString& page, const QString& printer = {});

} // namespace ArticleLabel
} // namespace qor
