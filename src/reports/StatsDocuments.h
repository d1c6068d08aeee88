#pragma once
#include <QString>
#include <functional>

namespace qor {

struct TillContext;

// The files of the statistics in the data folder. Several tills share that folder:
// each writes its own "stats.html" and "stats.pdf" (printing/DocumentFile), and the
// page is copied under the fixed name "stats.html".
namespace StatsDocuments {

// Saves the page (UTF-8 with its mark) and returns this till's own file. Raises
// UserError naming the file when it cannot be written.
QString savePage(const TillContext& ctx, const QString& html);

// Saves the page, then turns it into this till's own "stats.pdf" in the background;
// done(pdf) runs once the PDF is written. A failing converter is told in French.
void makePdf(const TillContext& ctx, const QString& html, const QString& what,
             std::function<void(const QString& pdf)> done);

} // namespace StatsDocuments
} // namespace qor
