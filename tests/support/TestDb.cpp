/*
 * Picks the database engine for each run of a test class and hands out empty or freshly built
 * databases on it. runOnEngines() runs the whole class once on SQLite and, when QOR_TEST_PG is
 * set, again on PostgreSQL, switching the shared engine value that emptyDatabase() reads. On
 * SQLite each call gets a new numbered file in the scratch folder; on PostgreSQL each call reuses
 * this program's own database and empties its public schema.
 */
#include "TestDb.h"

#include "core/NewDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QUrl>
#include <clocale>

namespace qortest {

namespace {
qor::Engine current = qor::Engine::SQLite;
QString lastTargetText;
// One counter numbers both database files and data folders, so no two names match: a first
// loadDemoContext() gives db1.db and data2/.
int fileCounter = 0;

QString pgBase() {
    return qEnvironmentVariable("QOR_TEST_PG");
}

// Each test program has a PostgreSQL database of its own, so that programs run in
// parallel never share tables.
QString pgTarget() {
    static QString target;
    // The name is worked out once per program; the admin connection below creates the database
    // only when pg_database lacks it, and closes at the end of its block.
    if (!target.isEmpty()) return target;
    QUrl base(pgBase());
    // QOR_TEST_PG_PREFIX keeps the databases of several work trees apart on one server.
    const QString name = QStringLiteral("qt_") + qEnvironmentVariable("QOR_TEST_PG_PREFIX").toLower() +
                         QCoreApplication::applicationName().toLower().replace(u'-', u'_');
    {
        auto admin = qor::Database::open(base.toString());
        if (admin->scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {name})
                .toInt() == 0)
            admin->exec(QStringLiteral("create database ") + name);
    }
    base.setPath(u'/' + name);
    target = base.toString();
    return target;
}
} // namespace

qor::Engine engine() {
    return current;
}
QString engineName() {
    return current == qor::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

QString scratchDir() {
    static QTemporaryDir dir;
    return dir.path();
}

QString lastTarget() {
    return lastTargetText;
}

std::unique_ptr<qor::Database> emptyDatabase() {
    if (current == qor::Engine::SQLite) {
        lastTargetText = QStringLiteral("%1/db%2.db").arg(scratchDir()).arg(++fileCounter);
        return qor::Database::open(lastTargetText, qor::Database::Mode::CreateNew);
    }
    lastTargetText = pgTarget();
    auto db = qor::Database::open(lastTargetText);
    // Dropping and recreating public removes every table the previous test left.
    db->exec(QStringLiteral("drop schema public cascade"));
    db->exec(QStringLiteral("create schema public"));
    return db;
}

std::unique_ptr<qor::Database> newDatabase(bool demo) {
    auto db = emptyDatabase();
    qor::createDatabase(*db, demo);
    return db;
}

void loadDemoContext(qor::TillContext& ctx) {
    ctx.db = newDatabase(true);
    // Only the Settings part of the context is overwritten, with what the new database holds.
    static_cast<qor::Settings&>(ctx) = qor::Settings::read(*ctx.db, false);
    ctx.loadVatAndCompany();
    ctx.DefaultAliasPath = QStringLiteral("%1/data%2/").arg(scratchDir()).arg(++fileCounter);
    QDir().mkpath(ctx.DefaultAliasPath);
    ctx.DefaultPath = scratchDir() + u'/';
    ctx.DefaultImagesPath = scratchDir() + QStringLiteral("/IMAGES");
}

int runOnEngines(QObject& test, int argc, char** argv) {
    // The C numeric locale is set in both the C library and Qt, so numbers read and write with a
    // decimal point whatever the machine's locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    current = qor::Engine::SQLite;
    int failures = QTest::qExec(&test, argc, argv);
    if (pgBase().isEmpty()) {
        qWarning("QOR_TEST_PG n'est pas défini : les tests PostgreSQL ne sont pas lancés.");
        return failures;
    }
    current = qor::Engine::PostgreSQL;
    // Failures of both runs add up into the exit code.
    failures += QTest::qExec(&test, argc, argv);
    return failures;
}

} // namespace qortest
