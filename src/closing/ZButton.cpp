/*
 * Drives the history's Z button. btnzClick checks the day, prints and archives the provisional
 * report through ImprimeZ, and asks for confirmation. It then records the closing with DayClosing,
 * prints and archives the definitive report, and archives the report of each month closed with it.
 * ImprimeZ builds the report with zreportOf, saves and prints its text, then writes HTML archives
 * through archive, which reserves a name, writes the page, copies it to a fixed file and hands it
 * to the PDF converter. UserError failures from printing or archiving come back as French messages
 * in ZRun::problems rather than as exceptions.
 */
#include "closing/ZButton.h"

#include "closing/ClosedDays.h"
#include "closing/SalesChain.h"
#include "closing/ZReport.h"
#include "core/Clock.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "printing/DocumentFile.h"
#include "printing/PdfConverter.h"
#include "printing/PrintEngine.h"
#include "printing/TicketText.h"
#include "reports/PeriodFigures.h"
#include "reports/StatsReport.h"

#include <QDir>
#include <QFile>

namespace qor {

namespace {

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void writeHtml(const QString& path, const QString& html) {
    QFile f(path);
    // An open, write or flush failure each raises the same UserError, carrying the file's error
    // text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(html.toUtf8()) < 0 || !f.flush())
        throw UserError(
            QStringLiteral("Le fichier %1 n'a pas pu être écrit : %2").arg(path, f.errorString()));
}

// Archives one HTML page under base (suffix when taken) and queues its PDF.
QString archive(TillContext& ctx, const QString& base, const QString& html, const QString& fixed,
                const QString& lead) {
    // The reserved path has no extension; the .html page and its .pdf share it.
    const QString path = DocumentFile::reserveArchive(ctx.dataFile(QStringLiteral("ARCHIVES")), base);
    writeHtml(path + QStringLiteral(".html"), html);
    if (!fixed.isEmpty()) DocumentFile::copyToFixed(path + QStringLiteral(".html"), fixed);
    PdfConverter::instance().convert(path + QStringLiteral(".html"), path + QStringLiteral(".pdf"), lead);
    // Returns the PDF path as soon as the conversion has been requested.
    return path + QStringLiteral(".pdf");
}

} // namespace

ZReport zreportOf(const TillContext& ctx, const DayFigures& f, bool definitive) {
    ZReport::Options o;
    o.company = ctx.nomsociete;
    o.definitive = definitive;
    o.covers = ctx.couvertsOk;
    o.userName = ctx.nomutilisateur;
    o.printedAt = Clock::now();
    // Only a definitive report carries the chain digest; a draft leaves it empty, so ZReport
    // prints no digest section.
    if (definitive) o.chainDigest = SalesChain::closingDigest(*ctx.db, f.day);
    return ZReport::build(f, o);
}

QString lastA4Copy(const TillContext& ctx, const QDate& day) {
    const QString base = day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("-z");
    const QDir folder(ctx.dataFile(QStringLiteral("ARCHIVES")));
    // "<base>.pdf", then "<base>_2.pdf", "<base>_3.pdf"...: the highest suffix is the latest.
    QString latest;
    int best = 0;
    for (const QString& name : folder.entryList({base + QStringLiteral("*.pdf")}, QDir::Files)) {
        // middle is the part between base and ".pdf". An empty middle counts as 1 and "_3" counts
        // as 3. Any other middle, such as "_x" or "c", leaves ok false and the file is skipped.
        const QString middle = name.mid(base.size(), name.size() - base.size() - 4);
        bool ok = middle.isEmpty();
        const int n = ok ? 1 : (middle.startsWith(u'_') ? middle.mid(1).toInt(&ok) : 0);
        if (ok && n > best) {
            best = n;
            latest = folder.filePath(name);
        }
    }
    return latest;
}

QStringList ImprimeZ(TillContext& ctx, const DayFigures& f, bool definitive, QStringList* archives) {
    const ZReport z = zreportOf(ctx, f, definitive);
    const QString lead = definitive
                             ? QStringLiteral("La journée du %1 est clôturée, mais ").arg(dayText(f.day))
                             : QStringLiteral("Le brouillon de clôture du %1 ").arg(dayText(f.day));
    const QString again = definitive
                              ? QStringLiteral("\rVous pourrez le réimprimer depuis l'historique (bouton Z).")
                              : QString();
    QStringList problems;
    // Printing and archiving have separate try blocks, so a printer failure does not stop the
    // archive from being made.
    try {
        TicketWriter w;
        w.add(z.text);
        const QString file = DocumentFile::save(
            w, ctx.dataFile(definitive ? QStringLiteral("zc.txt") : QStringLiteral("z.txt")));
        imprimesurticket(ctx, file);
    } catch (const UserError& e) {
        problems << lead + QStringLiteral("son rapport n'a pas pu être imprimé :\r") + e.text() + again;
    }
    try {
        const QString pdfLead = lead + QStringLiteral("son archive PDF n'a pas pu être faite :");
        const QString day = f.day.toString(QStringLiteral("yyyy-MM-dd"));
        QStringList made;
        if (definitive) {
            // A definitive report is archived twice: as ZC-<yyyy-MM-dd> with a fixed copy
            // ARCHIVES/zc.html, and as <yyMMdd>-z with no fixed copy, which is the name lastA4Copy
            // searches for.
            made << archive(ctx, QStringLiteral("ZC-") + day, z.html,
                            ctx.dataFile(QStringLiteral("ARCHIVES/zc.html")), pdfLead);
            made << archive(ctx, f.day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("-z"), z.html, {},
                            pdfLead);
        } else {
            made << archive(ctx, QStringLiteral("Z-") + day, z.html,
                            ctx.dataFile(QStringLiteral("ARCHIVES/z.html")), pdfLead);
        }
        // Paths are handed over only when every archive of the call succeeded. If the second
        // archive throws, the first one's path is not listed.
        if (archives) *archives << made;
    } catch (const UserError& e) {
        problems << lead + QStringLiteral("son archive n'a pas pu être faite :\r") + e.text() + again;
    }
    return problems;
}

QStringList archiveMonth(TillContext& ctx, const QDate& month, QStringList* archives,
                         const StatsReportOptions::ChartDrawer& charts) {
    // month is the month's first day. Adding a month and going back a day gives its last day; for
    // February, that is the 28th or 29th.
    const QDate last = month.addMonths(1).addDays(-1);
    const PeriodFigures p = PeriodFigures::read(*ctx.db, month, last);
    StatsReportOptions o;
    o.company = ctx.nomsociete;
    o.covers = ctx.couvertsOk;
    // The user's name is printed only when the utilisateurok setting is on, unlike the Z report,
    // which always passes it.
    o.userName = ctx.utilisateurok ? ctx.nomutilisateur : QString();
    o.printedAt = Clock::now();
    o.charts = ctx.graphok;
    o.drawChart = charts;
    const QString lead =
        QStringLiteral("Le mois de %1 est clôturé, mais ")
            .arg(QLocale(QLocale::French, QLocale::France).toString(month, QStringLiteral("MMMM yyyy")));
    try {
        const QString pdf = archive(ctx, last.toString(QStringLiteral("yyMMdd")) + QStringLiteral("-m"),
                                    genstathtml(p, o), ctx.dataFile(QStringLiteral("stats.html")),
                                    lead + QStringLiteral("son rapport PDF n'a pas pu être fait :"));
        if (archives) *archives << pdf;
    } catch (const UserError& e) {
        return {lead + QStringLiteral("son rapport n'a pas pu être archivé :\r") + e.text()};
    }
    return {};
}

ZRun btnzClick(TillContext& ctx, const QDate& day, const StatsReportOptions::ChartDrawer& charts) {
    Database& db = *ctx.db;
    ZRun run;
    // A day with no history row is refused before anything is printed or asked.
    if (db.scalar(QStringLiteral("select count(*) from HISTORIQUE where DATEHISTO = ?"), {day}).toInt() == 0)
        throw UserError(DayClosing::emptyDayText());
    if (ClosedDays::isClosed(db, day)) {
        run.kind = ZRun::Kind::Reprinted;
        run.outcome.figures = DayFigures::read(db, day);
        // An already closed day gets only its definitive report again; no prompt is shown and no
        // closing is written.
        run.problems = ImprimeZ(ctx, run.outcome.figures, true, &run.archives);
        return run;
    }
    run.problems = ImprimeZ(ctx, DayFigures::read(db, day), false, &run.archives);
    // Declining returns with kind still Declined, once the provisional report has been printed and
    // archived.
    if (!Prompt::current().ask(QStringLiteral("Etes-vous sûr de vouloir cloturer\rcette journée ?\r")))
        return run;

    // The figures are read again inside the closing: what other tills recorded while the
    // question was open is in the closing and in its definitive report.
    run.outcome = DayClosing(db).close(day, ctx.idutilisateur, Clock::now());
    // recorded false means another till closed the day first. The definitive report is still
    // printed, from the figures the closing returned, and the run counts as a reprint.
    run.kind = run.outcome.recorded ? ZRun::Kind::Closed : ZRun::Kind::Reprinted;
    if (!run.outcome.recorded)
        run.problems << QStringLiteral(
                            "La journée du %1 venait d'être clôturée sur un autre poste : voici son "
                            "rapport définitif.")
                            .arg(dayText(day));
    run.problems << ImprimeZ(ctx, run.outcome.figures, true, &run.archives);
    // The monthly reports come after the day's definitive report, one for each month the closing
    // reported as closed.
    for (const QDate& m : run.outcome.months)
        run.problems << archiveMonth(ctx, m, &run.archives, charts);
    return run;
}

} // namespace qor
