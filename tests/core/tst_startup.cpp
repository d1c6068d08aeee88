#include "support/TestDb.h"

#include "core/Clock.h"
#include "core/Schema.h"
#include "core/Startup.h"
#include "core/TillContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qor;

namespace {

QString writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

QStringList listing(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    Startup::Options options(const QStringList& args = {}) const {
        return {m_work.path() + QStringLiteral("/prog"), m_work.path(), args};
    }
    // A demo database on the current engine named by config.ini.
    std::unique_ptr<Database> demoNamedByConfig() {
        auto db = qortest::newDatabase(true);
        writeFile(m_work.filePath(QStringLiteral("config.ini")), qortest::lastTarget().toUtf8() + "\r\n");
        return db;
    }
    Startup::Failure failureOf(const Startup::Options& o) {
        TillContext ctx;
        try {
            Startup::load(ctx, o);
        } catch (const Startup::Failure& f) {
            return f;
        }
        return {QStringLiteral("(no failure)"), -1};
    }

  private slots:
    void init() {
        QDir(m_work.path()).removeRecursively();
        QDir().mkpath(m_work.path() + QStringLiteral("/prog"));
        Clock::set(QDateTime(QDate(2026, 12, 11), QTime(9, 30)));
    }
    void cleanup() { Clock::set({}); }

    void loadsTheTillContext() {
        auto db = demoNamedByConfig();
        db->exec(QStringLiteral("update T_CONFIG set EDITION = 'Arrière-salle' where CO_ID = 2"));
        db->exec(QStringLiteral("update T_CONFIG set CO_CLOAKROOMMARGIN = '010;400'"));
        TillContext ctx;
        QCOMPARE(Startup::load(ctx, options()), Startup::Outcome::Ready);
        QCOMPARE(ctx.edition, QStringLiteral("Bistrot"));
        QVERIFY(ctx.utilisateurok && ctx.gestionTableOk && ctx.couvertsOk);
        QCOMPARE(ctx.heurefinjour, QStringLiteral("04:00:00"));
        QCOMPARE(ctx.margevestiaire1, QStringLiteral("010"));
        QCOMPARE(ctx.margevestiaire2, QStringLiteral("400"));
        QCOMPARE(ctx.lgbtnarticle, quint8(130));
        QCOMPARE(ctx.nomsociete, QStringLiteral("Le Petit Zinc"));
        QCOMPARE(ctx.txtva[1], 5.5);
        QCOMPARE(ctx.txtva[3], 20.0);
        QCOMPARE(ctx.coeftva[3], 1.2);
        QCOMPARE(ctx.coeftva[0], 0.0);
        QCOMPARE(ctx.DefaultImagesPath, m_work.path() + QStringLiteral("/prog/IMAGES"));
        QVERIFY(QFile::exists(ctx.dataFile(QStringLiteral("cuisine.txt"))));
        const QString title = ctx.maintitle(Clock::now());
        QVERIFY2(title.startsWith(u"Bistrot - Version : 9.35 (") && title.endsWith(u") 11/12/2026 - 09:30"),
                 qPrintable(title));
        QCOMPARE(TillContext::dateLabel(Clock::now()), QStringLiteral("09:30\n11/12/26"));

        TillContext bo;
        Startup::load(bo, options({QStringLiteral("/bo")}));
        QCOMPARE(bo.edition, QStringLiteral("Arrière-salle"));
        QCOMPARE(bo.cmd, QStringLiteral("/bo"));
    }

    void backOfficeWithOneSettingsRowUsesIt() {
        auto db = demoNamedByConfig();
        db->exec(QStringLiteral("delete from T_CONFIG where CO_ID = 2"));
        TillContext ctx;
        Startup::load(ctx, options({QStringLiteral("/bo")}));
        QCOMPARE(ctx.edition, QStringLiteral("Bistrot"));
    }

    void vatSlotsWithFewRates_data() {
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("no rate gives 0 % everywhere") << QList<double>{} << QList<double>{0, 0, 0, 0};
        QTest::newRow("missing rows repeat the last rate")
            << QList<double>{0, 5.5, 10} << QList<double>{5.5, 10, 10, 10};
    }
    void vatSlotsWithFewRates() {
        QFETCH(QList<double>, rates);
        QFETCH(QList<double>, expected);
        auto db = demoNamedByConfig();
        db->exec(QStringLiteral("delete from T_TVA"));
        for (int i = 0; i < rates.size(); ++i)
            db->exec(QStringLiteral("insert into T_TVA (CODETVA, TAUXTVA) values (?, ?)"), {i, rates.at(i)});
        TillContext ctx;
        Startup::load(ctx, options());
        for (int s = 1; s <= 4; ++s) {
            QCOMPARE(ctx.txtva[s], expected.at(s - 1));
            QCOMPARE(ctx.coeftva[s], expected.at(s - 1) / 100 + 1);
        }
    }

    void badSettingsNameTheColumnAndValue_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<bool>("sqliteOnly");
        QTest::newRow("a flag that is not a boolean")
            << "update T_CONFIG set CO_USER = 'oui'" << QStringList{"CO_USER", "oui"} << false;
        QTest::newRow("an empty flag") << "update T_CONFIG set FUSION = ''" << QStringList{"FUSION"} << false;
        QTest::newRow("a missing settings column")
            << "alter table T_CONFIG drop column CO_LGBTN" << QStringList{"CO_LGBTN", "T_CONFIG"} << false;
        // PostgreSQL itself refuses text in these columns.
        QTest::newRow("an integer setting that is not a number")
            << "update T_CONFIG set HAUTEURMAX = 'grand'" << QStringList{"HAUTEURMAX", "grand"} << true;
        QTest::newRow("a byte setting that is not a number")
            << "update T_CONFIG set CO_LGBTN = '13O'" << QStringList{"CO_LGBTN", "13O"} << true;
        QTest::newRow("a number setting that is not a number")
            << "update T_CONFIG set CREDITMAX = '1,5'" << QStringList{"CREDITMAX", "1,5"} << true;
    }
    void badSettingsNameTheColumnAndValue() {
        QFETCH(QString, change);
        QFETCH(QStringList, named);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly && qortest::engine() != Engine::SQLite) QSKIP("the column's type refuses the value");
        auto db = demoNamedByConfig();
        db->exec(change);
        const auto f = failureOf(options());
        QVERIFY(f.exitCode != 0);
        for (const QString& n : named)
            QVERIFY2(f.message.contains(n), qPrintable(f.message));
    }

    void flagsAcceptNumbersAndTrueFalse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("another number") << "-1" << true;
        QTest::newRow("True in any case") << "tRuE" << true;
        QTest::newRow("False") << "False" << false;
    }
    void flagsAcceptNumbersAndTrueFalse() {
        QFETCH(QString, text);
        QFETCH(bool, value);
        QCOMPARE(Settings::parseFlag(QStringLiteral("CO_USER"), text), value);
    }

    void numericSettingsTakeOnlyNumbers_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("integer");
        QTest::addColumn<double>("number");
        QTest::newRow("NULL reads 0") << QVariant() << true << 0 << 0.0;
        QTest::newRow("an empty text reads 0 as NULL does") << QVariant(" ") << true << 0 << 0.0;
        QTest::newRow("digits") << QVariant("130") << true << 130 << 130.0;
        QTest::newRow("blanks around digits") << QVariant(" -12 ") << true << -12 << -12.0;
        QTest::newRow("a stored whole number") << QVariant(170) << true << 170 << 170.0;
        QTest::newRow("a whole number stored as a decimal") << QVariant(170.0) << true << 170 << 170.0;
        QTest::newRow("decimals with a point are a number, not an integer")
            << QVariant("2.5") << false << 0 << 2.5;
        QTest::newRow("a word") << QVariant("grand") << false << 0 << 0.0;
        QTest::newRow("a comma as decimal separator") << QVariant("1,5") << false << 0 << 0.0;
        QTest::newRow("beyond a 32-bit integer") << QVariant("99999999999") << false << 0 << 99999999999.0;
    }
    void numericSettingsTakeOnlyNumbers() {
        QFETCH(QVariant, value);
        QFETCH(bool, valid);
        QFETCH(int, integer);
        QFETCH(double, number);
        const QString column = QStringLiteral("HAUTEURMAX");
        if (valid) {
            QCOMPARE(Settings::parseInteger(column, value), integer);
        } else {
            try {
                Settings::parseInteger(column, value);
                QFAIL("an integer setting that is not an integer was read");
            } catch (const UserError& e) {
                QVERIFY2(e.text().contains(column) && e.text().contains(value.toString().trimmed()),
                         qPrintable(e.text()));
            }
        }
        const bool isNumber = valid || number != 0;
        if (isNumber) {
            QCOMPARE(Settings::parseNumber(column, value), number);
        } else {
            QVERIFY_THROWS_EXCEPTION(UserError, Settings::parseNumber(column, value));
        }
    }

    void badStartsSayWhatIsWrongAndChangeNothing_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("config.ini missing") << "noconfig"
                                            << "config.ini est introuvable" << 1;
        QTest::newRow("config.ini empty") << "emptyconfig"
                                          << "config.ini" << 1;
        QTest::newRow("empty first line names the default path, which is missing")
            << "blankline"
            << "Impossible d'acceder à la base de données." << 0;
        QTest::newRow("a database path that does not exist")
            << "missing"
            << "Impossible d'acceder à la base de données." << 0;
        QTest::newRow("a file that is not a database") << "notadb"
                                                       << "n'est pas une base de données" << 1;
        QTest::newRow("an empty file") << "zerobyte"
                                       << "n'est pas une base de données de la caisse" << 1;
        QTest::newRow("another program's SQLite database")
            << "foreign"
            << "n'est pas une base de données de la caisse" << 1;
        QTest::newRow("a database the user cannot write") << "readonly"
                                                          << "accessible en écriture" << 1;
        QTest::newRow("a PostgreSQL server that does not answer") << "nopg"
                                                                  << "ne répond pas" << 1;
    }
    void badStartsSayWhatIsWrongAndChangeNothing() {
        if (qortest::engine() != Engine::SQLite) QSKIP("file cases run once, with the SQLite run");
        QFETCH(QString, setup);
        QFETCH(QString, says);
        QFETCH(int, exitCode);
        const QString ini = m_work.filePath(QStringLiteral("config.ini"));
        const QString data = m_work.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        const QString dbPath = data + QStringLiteral("/QOR.db");
        if (setup == u"emptyconfig") writeFile(ini, "");
        if (setup == u"blankline") writeFile(ini, "\r\n");
        if (setup == u"missing") writeFile(ini, dbPath.toUtf8());
        if (setup == u"notadb") {
            writeFile(ini, dbPath.toUtf8());
            writeFile(dbPath, "Ceci n'est pas une base.\n");
        }
        if (setup == u"zerobyte") {
            writeFile(ini, dbPath.toUtf8());
            writeFile(dbPath, "");
        }
        if (setup == u"foreign") {
            // A database of another program, in the rollback journal mode most programs keep.
            writeFile(ini, dbPath.toUtf8());
            auto db = Database::open(dbPath, Database::Mode::CreateNew);
            db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            db->exec(QStringLiteral("create table PHOTOS (ID integer, NOM text)"));
            db->exec(QStringLiteral("insert into PHOTOS values (1, 'plage.jpg')"));
        }
        if (setup == u"readonly") {
            writeFile(ini, dbPath.toUtf8());
            auto db = Database::open(dbPath, Database::Mode::CreateNew);
            Schema::create(*db);
            db.reset();
            QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        if (setup == u"nopg") writeFile(ini, "postgresql://qor:qor@127.0.0.1:1/qortest");
        auto digest = [&] {
            QFile f(dbPath);
            f.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        };
        const QByteArray before = digest();
        const QStringList workBefore = listing(m_work.path()), dataBefore = listing(data);

        const auto f = failureOf(options());
        QVERIFY2(f.message.contains(says), qPrintable(f.message));
        QCOMPARE(f.exitCode, exitCode);
        QCOMPARE(listing(m_work.path()), workBefore);
        QCOMPARE(listing(data), dataBefore);
        QCOMPARE(digest(), before);
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    }

    void unusableActionLogIsLeftAsideWithAWarning_data() {
        QTest::addColumn<QByteArray>("content"); // empty: a SQLite database without T_LOG
        QTest::addColumn<bool>("sqlite");
        QTest::newRow("garbage") << QByteArray("pas un journal\n") << false;
        QTest::newRow("an empty file") << QByteArray() << false;
        QTest::newRow("a SQLite database without T_LOG") << QByteArray() << true;
    }
    void unusableActionLogIsLeftAsideWithAWarning() {
        if (qortest::engine() != Engine::SQLite) QSKIP("log.db is a file beside the database");
        QFETCH(QByteArray, content);
        QFETCH(bool, sqlite);
        auto db = demoNamedByConfig();
        const QString logPath = QFileInfo(qortest::lastTarget()).absolutePath() + QStringLiteral("/log.db");
        QFile::remove(logPath);
        if (sqlite) {
            auto other = Database::open(logPath, Database::Mode::CreateNew);
            other->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            other->exec(QStringLiteral("create table NOTES (TXT text)"));
        } else {
            writeFile(logPath, content);
        }
        auto read = [&] {
            QFile f(logPath);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        const QByteArray before = read();

        qortest::ScriptedPrompt prompt;
        TillContext ctx;
        QCOMPARE(Startup::load(ctx, options()), Startup::Outcome::Ready);
        QVERIFY(!ctx.logdb);
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY2(prompt.shown.first().contains(u"log.db") && prompt.shown.first().contains(u"sans journal") &&
                     !prompt.shown.first().contains(u"config.ini"),
                 qPrintable(prompt.shown.first()));
        QCOMPARE(read(), before);
        ctx.vueimpression(QStringLiteral("TIROIR")); // nothing to do, no error
        QFile::remove(logPath);
    }

    // A server address with its password in a config.ini others can read: the start
    // goes on and says so; once the file is the user's own, nothing is said.
    void aPasswordOthersCanReadIsToldAtStartUp() {
        if (qortest::engine() != Engine::PostgreSQL) QSKIP("a SQLite address holds no password");
        auto db = demoNamedByConfig();
        const QString ini = m_work.filePath(QStringLiteral("config.ini"));
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther));
        qortest::ScriptedPrompt prompt;
        {
            TillContext ctx;
            QCOMPARE(Startup::load(ctx, options()), Startup::Outcome::Ready);
        }
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY2(prompt.shown.first().contains(u"config.ini"), qPrintable(prompt.shown.first()));
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
        prompt.shown.clear();
        TillContext ctx;
        QCOMPARE(Startup::load(ctx, options()), Startup::Outcome::Ready);
        QCOMPARE(prompt.shown, QStringList());
    }

    void dataFolderThatCannotBeWrittenStopsTheStart() {
        // A till on a server database keeps its work files in the program's DATA folder.
        if (qortest::engine() != Engine::PostgreSQL) QSKIP("the SQLite data folder is the database's");
        auto db = demoNamedByConfig();
        const QString data = m_work.path() + QStringLiteral("/prog/DATA");
        QDir().mkpath(data);
        QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
        const auto f = failureOf(options());
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(f.message.contains(QDir::toNativeSeparators(data)) && f.message.contains(u"écrire"),
                 qPrintable(f.message));
        QCOMPARE(f.exitCode, 1);
        QCOMPARE(listing(data), QStringList());
    }

    void actionLogIsWrittenOnlyWhenLogDatabaseExists() {
        if (qortest::engine() != Engine::SQLite) QSKIP("log.db is a file beside the database");
        auto db = demoNamedByConfig();
        TillContext ctx;
        Startup::load(ctx, options());
        QVERIFY(!ctx.logdb);
        ctx.vueimpression(QStringLiteral("TIROIR")); // nothing to do, no error

        auto log = Database::open(ctx.dataFile(QStringLiteral("log.db")), Database::Mode::CreateNew);
        Schema::createLog(*log);
        log.reset();
        TillContext withLog;
        Startup::load(withLog, options());
        QVERIFY(withLog.logdb);
        withLog.idutilisateur = 3;
        withLog.vueimpression(QStringLiteral("PAIE\"MENT"));
        const Rows rows =
            withLog.logdb->select(QStringLiteral("select VP_DATE, VP_TIME, VP_USER, VP_FROM from T_LOG"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(0).toString(), QStringLiteral("2026-12-11"));
        QCOMPARE(rows.at(0).value(1).toString(), QStringLiteral("09:30:00"));
        QCOMPARE(rows.at(0).value(2).toInt(), 3);
        QCOMPARE(rows.at(0).value(3).toString(), QStringLiteral("PAIE'MENT"));
    }
};

QOR_DB_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
