/*
 * Writes the statistics page and its PDF into the shared data folder. savePage writes this till's
 * own file and then copies it to the fixed name. makePdf does the same, writes a second copy for
 * the converter, and asks for the PDF in the background.
 */
#include "reports/StatsDocuments.h"

#include "core/DbError.h"
#include "core/TillContext.h"
#include "printing/DocumentFile.h"
#include "printing/PdfConverter.h"

#include <QFile>
#include <QSaveFile>

namespace qor::StatsDocuments {

namespace {
// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier page in place. The first three bytes are the UTF-8 mark.
void write(const QString& path, const QString& html) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF") < 0 || f.write(html.toUtf8()) < 0 ||
        !f.commit())
        throw UserError(QStringLiteral("La page %1 n'a pas pu être écrite :\r%2").arg(path, f.errorString()));
}
} // namespace

QString savePage(const TillContext& ctx, const QString& html) {
    const QString fixed = ctx.dataFile(QStringLiteral("stats.html"));
    const QString mine = DocumentFile::own(fixed);
    write(mine, html);
    DocumentFile::copyToFixed(mine, fixed);
    return mine;
}

void makePdf(const TillContext& ctx, const QString& html, const QString& what,
             std::function<void(const QString& pdf)> done) {
    savePage(ctx, html);
    // The converter removes the page it was given once the PDF is made: it gets a copy.
    const QString page = DocumentFile::own(ctx.dataFile(QStringLiteral("stats-pdf.html")));
    write(page, html);
    const QString pdf = DocumentFile::own(ctx.dataFile(QStringLiteral("stats.pdf")));
    // Clears the previous PDF before converting, so no earlier result stays under that name.
    QFile::remove(pdf);
    PdfConverter::instance().convert(page, pdf, QStringLiteral("Le PDF %1 n'a pas pu être fait :").arg(what),
                                     [pdf, done] {
                                         if (done) done(pdf);
                                     });
}

} // namespace qor::StatsDocuments
