// Fills a database with sales history through the till's own order and recording code.
// Usage: qorgen TARGET [--days N] [--tickets N] [--seed N] [--customers N]
// TARGET is a SQLite file (created with the demo bistro when missing) or a
// postgresql:// URI of an empty database.
#include "HistoryGenerator.h"

#include "core/Database.h"
#include "core/NewDatabase.h"
#include "core/Settings.h"
#include "core/TillContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <clocale>
#include <cstdio>

// The target must come first: with no argument, or an option in its place, the usage goes to
// stderr and the exit code is 2.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // QCoreApplication adopts the environment's locale, so the numeric category is reset to "C" to
    // keep a dot as the decimal separator in C-level formatting and parsing.
    std::setlocale(LC_NUMERIC, "C");
    const QStringList a = app.arguments();
    if (a.size() < 2 || a.at(1).startsWith(u"--")) {
        std::fputs("Usage : qorgen BASE [--days N] [--tickets N] [--seed N] [--customers N]\n", stderr);
        return 2;
    }
    // Index 0 is the program name, so it is never taken as an option, and a name with nothing
    // after it keeps its fallback. A value that is not a number becomes 0, not the fallback:
    // "--days x" gives 0.
    auto option = [&](const char* name, int fallback) {
        const qsizetype i = a.indexOf(QLatin1String(name));
        return i > 0 && i + 1 < a.size() ? a.at(i + 1).toInt() : fallback;
    };
    qor::HistoryOptions o;
    o.days = option("--days", 365);
    o.ticketsPerDay = option("--tickets", 200);
    o.seed = quint32(option("--seed", 20261211));
    o.customers = option("--customers", 50000);
    const QString target = a.at(1);
    try {
        qor::TillContext ctx;
        const auto t = qor::DbTarget::parse(target);
        // Only a missing SQLite file is created; a PostgreSQL target is always opened as existing.
        const bool fresh = t.engine == qor::Engine::SQLite && !QFileInfo::exists(t.path);
        ctx.db = qor::Database::open(t, fresh ? qor::Database::Mode::CreateNew
                                              : qor::Database::Mode::OpenExisting);
        if (!ctx.db->hasTable(QStringLiteral("T_CONFIG"))) qor::createDatabase(*ctx.db, true);
        // Only the Settings part of the context is replaced, so ctx.db set above is kept.
        static_cast<qor::Settings&>(ctx) = qor::Settings::read(*ctx.db, false);
        ctx.loadVatAndCompany();
        QElapsedTimer clock;
        clock.start();
        // The "\r" rewrites one stderr line every 30 days and on the last day.
        o.progress = [&](int day, qint64 lines) {
            if (day % 30 == 0 || day == o.days)
                std::fprintf(stderr, "\rjour %d/%d, %lld lignes de journal, %llds   ", day, o.days,
                             static_cast<long long>(lines), static_cast<long long>(clock.elapsed() / 1000));
        };
        const qor::HistoryStats s = qor::generateHistory(ctx, o);
        // Refreshes the planner statistics after the bulk inserts.
        ctx.db->exec(QStringLiteral("analyze"));
        std::fprintf(stderr, "\n%lld tickets, %lld lignes de journal\n", static_cast<long long>(s.tickets),
                     static_cast<long long>(s.journalLines));
    } catch (const qor::UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const qor::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
