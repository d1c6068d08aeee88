#include "core/Database.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The till program's command line, run as a technician would.
class TestCommandLine : public QObject {
    Q_OBJECT

    static QProcess* run(const QStringList& args, const QString& dir = {}) {
        auto* p = new QProcess;
        p->setProgram(QStringLiteral(QOR_BINARY_DIR "/qor9"));
        p->setArguments(args);
        if (!dir.isEmpty()) p->setWorkingDirectory(dir);
        p->start();
        p->waitForFinished(60000);
        return p;
    }

  private slots:
    void answersHelpAndVersion() {
        std::unique_ptr<QProcess> help(run({"--help"}));
        QCOMPARE(help->exitCode(), 0);
        QVERIFY(QString::fromUtf8(help->readAllStandardOutput()).contains(u"--new-database"));
        std::unique_ptr<QProcess> version(run({"--version"}));
        QCOMPARE(QString::fromUtf8(version->readAllStandardOutput()).trimmed(), QStringLiteral("qor9 9.35"));
        std::unique_ptr<QProcess> unknown(run({"--frobnicate"}));
        QCOMPARE(unknown->exitCode(), 2);
        QVERIFY(QString::fromUtf8(unknown->readAllStandardError()).contains(u"Option inconnue"));
    }

    void createsADemoDatabaseOnceAndNeverOverwritesIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DATA/QOR.db"));
        std::unique_ptr<QProcess> first(run({"--new-database", path, "--demo"}));
        QCOMPARE(first->exitCode(), 0);
        QVERIFY(QFile::exists(path));
        const QDateTime written = QFileInfo(path).lastModified();
        std::unique_ptr<QProcess> second(run({"--new-database", path}));
        QCOMPARE(second->exitCode(), 1);
        QVERIFY(QString::fromUtf8(second->readAllStandardError()).contains(u"existe déjà"));
        QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    // The integrity check of the database config.ini names: 0 when intact, 1 with the
    // first anomaly named.
    void verifiesTheChainOfTheSales() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("QOR.db"));
        std::unique_ptr<QProcess> created(run({"--new-database", path, "--demo"}));
        QCOMPARE(created->exitCode(), 0);
        QFile ini(dir.filePath(QStringLiteral("config.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(path.toUtf8() + "\n");
        ini.close();
        std::unique_ptr<QProcess> clean(run({"--verify"}, dir.path()));
        const QString cleanReport = QString::fromUtf8(clean->readAllStandardOutput());
        QCOMPARE(clean->exitCode(), 0);
        QVERIFY2(cleanReport.startsWith(u"Résultat du test d'intégrité"), qPrintable(cleanReport));
        QVERIFY(cleanReport.contains(u"Aucune anomalie"));
        {
            auto db = qor::Database::open(path);
            db->exec(
                QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HI_NOTICKET, HI_TOTALTTC) "
                               "values ('261212120000', '2026-12-12', 1, 99)"));
        }
        std::unique_ptr<QProcess> forged(run({"--verify"}, dir.path()));
        const QString report = QString::fromUtf8(forged->readAllStandardOutput());
        QCOMPARE(forged->exitCode(), 1);
        QVERIFY2(report.contains(u"ANOMALIE : Ticket n°1 du 12/12/2026"), qPrintable(report));

        // No base to check: said in French, and a code of its own.
        QVERIFY(QFile::remove(path));
        std::unique_ptr<QProcess> missing(run({"--verify"}, dir.path()));
        QCOMPARE(missing->exitCode(), 2);
        QVERIFY(QString::fromUtf8(missing->readAllStandardError()).contains(u"Impossible d'acceder"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
