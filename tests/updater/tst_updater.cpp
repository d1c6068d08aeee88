/*
 * Tests the updater against a local HTTP server that serves a release and its signature, made with
 * a key pair generated once per program. Each test starts from a fresh folder holding qor9, a
 * shell script that prints ancien, so running the installed program afterwards shows which copy is
 * in place. update() gathers the run's result, message and progress labels. Other tests check the
 * percentage text, the reading of the settings file, the window around the updater, and the qormaj
 * command-line tool for keys and signatures.
 */
#include "HttpTestServer.h"
#include "support/TestDb.h"

#include "core/DbError.h"
#include "updater/ReleaseSignature.h"
#include "updater/UpdateTarget.h"
#include "updater/Updater.h"
#include "updater/UpdaterSettings.h"
#include "updater/ui/UpdaterWindow.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

using namespace qor;

namespace {

// Running the file prints word, which is how the tests tell one installed copy from another.
QByteArray script(const QByteArray& word) {
    return "#!/bin/sh\necho " + word + "\n";
}

// Permissions are set only when some are given; a failed open fails the test and returns from this
// helper.
void writeFile(const QString& path, const QByteArray& content, QFile::Permissions perms = {}) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (perms) QFile::setPermissions(path, perms);
}

// Gives an empty array when the file cannot be opened.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a program of the installation and gives what it printed.
QByteArray runProgram(const QString& path) {
    QProcess p;
    p.start(path, {});
    // A fixed text stands in for the output, so a failed comparison shows why; trimmed() drops the
    // newline that echo prints.
    if (!p.waitForFinished(10000)) return "(did not run)";
    return p.readAllStandardOutput().trimmed();
}

// Owner may read, write and execute, group and others may read and execute: the mode the installed
// program must keep.
constexpr QFile::Permissions rwxr_xr_x =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
    QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    ReleaseSignature::KeyPair m_keys;
    // Rebuilt by init(), so each test starts with no answers and no recorded requests.
    std::unique_ptr<HttpTestServer> m_server;

    QString folder() const { return m_dir.path(); }
    QString program() const { return m_dir.filePath(QStringLiteral("qor9")); }
    QString backup() const { return m_dir.filePath(QStringLiteral("qor9-old")); }

    // The release as the maker publishes it: the file and its signature.
    void publish(const QByteArray& content, const QString& name = QStringLiteral("qor9"), int pieces = 1,
                 int pauseMs = 0) {
        // pieces and pauseMs slow only the file, never the signature.
        HttpTestServer::Answer file;
        file.body = content;
        file.pieces = pieces;
        file.pauseMs = pauseMs;
        m_server->set("/dl/" + name.toUtf8(), file);
        HttpTestServer::Answer sig;
        // sign() takes the name along with the content; the othername case below expects a
        // signature made for qorconfig to be refused for qor9.
        sig.body = ReleaseSignature::sign(name, content, m_keys.secretSeed);
        m_server->set("/dl/" + name.toUtf8() + ".sig", sig);
    }

    // stallSeconds is how long a silent server is waited for; refusesAndKeepsTheProgram passes 1,
    // as its expected message "1 secondes" shows.
    Updater::Options options(int stallSeconds = 30) const {
        return {m_server->url(), folder(), m_keys.publicKey, stallSeconds};
    }

    struct Run {
        bool ok = false;
        QString message;
        QStringList labels;
    };
    Run update(Updater& u, int tag = 1) {
        Run r;
        connect(&u, &Updater::progress, this, [&r](qint64, qint64, const QString& label) {
            // Only changes are kept: progress reported as 0 %, 0 %, 25 % gives the labels 0 % and
            // 25 %.
            if (r.labels.isEmpty() || r.labels.last() != label) r.labels << label;
        });
        QSignalSpy done(&u, &Updater::done);
        // In these tests tag 1 updates qor9 and tag 2 updates qorconfig.
        u.start(*UpdateTarget::byTag(tag));
        // A run that does not finish within 30 seconds comes back with ok false and an empty
        // message.
        if (!done.wait(30000)) return r;
        // done carries success first, then the message meant for the operator.
        r.ok = done.first().at(0).toBool();
        r.message = done.first().at(1).toString();
        return r;
    }

  private slots:
    // Generated once: every signature the tests publish is made with this pair.
    void initTestCase() { m_keys = ReleaseSignature::generate(); }

    void init() {
        // Removing and recreating the folder drops whatever the previous test installed or backed
        // up.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        m_server = std::make_unique<HttpTestServer>();
        writeFile(program(), script("ancien"), rwxr_xr_x);
    }

    void progressLabel_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing yet") << qint64(0) << qint64(100) << "0 %";
        QTest::newRow("42 percent") << qint64(42) << qint64(100) << "42 %";
        QTest::newRow("a third rounds down") << qint64(1) << qint64(3) << "33 %";
        // 125/1000 is 12.5 and 135/1000 is 13.5: halves go to the even neighbour, 12 and 14.
        QTest::newRow("half goes to the even 12") << qint64(125) << qint64(1000) << "12 %";
        QTest::newRow("half goes to the even 14") << qint64(135) << qint64(1000) << "14 %";
        // Checks the percentage for sizes beyond what a 32-bit int holds.
        QTest::newRow("all of a large file") << qint64(3000000000) << qint64(3000000000) << "100 %";
        // With no announced length the text is in kilobytes of 1024 bytes, rounded down: 5000/1024
        // is about 4.88, shown as 4 Ko.
        QTest::newRow("no announced length shows kilobytes") << qint64(5000) << qint64(-1) << "4 Ko";
    }
    void progressLabel() {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, label);
        QCOMPARE(Updater::progressText(received, total), label);
    }

    void settingsFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("error");
        // The address's trailing slash is dropped, and delai gives the 12 seconds checked below.
        QTest::newRow("address and delay")
            << QByteArray("# mise à jour\nserveur=http://maj.example:8080/\ndelai=12\n")
            << "http://maj.example:8080"
            << "";
        QTest::newRow("no address") << QByteArray("delai=5\n") << ""
                                    << "ne donne pas l'adresse du serveur";
        QTest::newRow("not an http address") << QByteArray("serveur=ftp://maj.example\n") << ""
                                             << "n'est pas valable";
        QTest::newRow("delay that is not a number") << QByteArray("serveur=http://h\ndelai=vite\n") << ""
                                                    << "n'est pas un nombre de secondes";
    }
    void settingsFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, server);
        QFETCH(QString, error);
        writeFile(m_dir.filePath(UpdaterSettings::fileName()), content);
        try {
            const UpdaterSettings s = UpdaterSettings::read(folder());
            // Reaching this line means read() accepted the file, which only the row without an
            // expected error may do.
            QVERIFY2(error.isEmpty(), "the settings should have been refused");
            QCOMPARE(s.server.toString(), server);
            QCOMPARE(s.stallSeconds, 12);
        } catch (const UserError& e) {
            // A refusal must be a UserError whose text holds the row's expected words.
            QVERIFY2(e.text().contains(error), qPrintable(e.text()));
        }
    }

    void missingSettingsFileIsNamed() {
        try {
            // init() writes only qor9, so no settings file exists here.
            UpdaterSettings::read(folder());
            QFAIL("no settings file should be refused");
        } catch (const UserError& e) {
            QVERIFY(e.text().contains(QStringLiteral("qormaj.ini")));
            QVERIFY(e.text().contains(QStringLiteral("serveur=http://")));
        }
    }

    void installsASignedCopyFromASlowServer() {
        // The script is 23 bytes; the 40000 # characters and a newline bring it to 40024, sent as
        // 4 pieces of 10006 bytes, 150 ms apart, so progress is reported several times. The # line
        // is a shell comment, so the script still prints nouveau.
        publish(script("nouveau") + QByteArray(40000, '#') + '\n', QStringLiteral("qor9"), 4, 150);
        Updater u(options());
        const Run r = update(u);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, QStringLiteral("La mise à jour est terminée."));
        QCOMPARE(runProgram(program()), QByteArray("nouveau"));
        QCOMPARE(runProgram(backup()), QByteArray("ancien"));
        QCOMPARE(QFileInfo(program()).permissions() & rwxr_xr_x, rwxr_xr_x);
        // The label starts at 0 %, climbs through the pieces and ends at 100 %.
        QCOMPARE(r.labels.first(), QStringLiteral("0 %"));
        QCOMPARE(r.labels.last(), QStringLiteral("100 %"));
        QVERIFY2(r.labels.size() >= 3, qPrintable(r.labels.join(u',')));
        // chopped(2) drops the " %", so each percentage must be greater than the one before.
        for (int i = 1; i < r.labels.size(); ++i)
            QVERIFY2(r.labels.at(i).chopped(2).toInt() > r.labels.at(i - 1).chopped(2).toInt(),
                     qPrintable(r.labels.join(u',')));
        // Only the program and its backup are left in the folder.
        QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name), QStringList({"qor9", "qor9-old"}));
        // The first request is for the program itself, sent with these exact User-Agent and Accept
        // headers.
        const QByteArray head = m_server->requests.first();
        QVERIFY(head.startsWith("GET /dl/qor9 HTTP/1.1"));
        QVERIFY(head.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
        QVERIFY(head.contains("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));

        // A second update keeps the copy it replaced, not the older backup.
        publish(script("encore"));
        const Run again = update(u);
        QVERIFY2(again.ok, qPrintable(again.message));
        QCOMPARE(runProgram(program()), QByteArray("encore"));
        QCOMPARE(runProgram(backup()), QByteArray("nouveau"));
    }

    void installsTheConfigurationProgramWhenMissing() {
        publish(script("configurateur"), QStringLiteral("qorconfig"));
        Updater u(options());
        const Run r = update(u, 2);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(runProgram(m_dir.filePath(QStringLiteral("qorconfig"))), QByteArray("configurateur"));
        // The configuration program was absent, so the test expects no backup beside it.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("qorconfig-old"))));
        QCOMPARE(runProgram(program()), QByteArray("ancien"));
    }

    void refusesAndKeepsTheProgram_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("404 with an HTML page") << "404"
                                               << "a répondu « 404 Not Found »";
        QTest::newRow("500 with an HTML page") << "500"
                                               << "a répondu « 500 Internal Server Error »";
        QTest::newRow("body shorter than announced, connection closed") << "short"
                                                                        << "incomplet";
        QTest::newRow("signature made with another key") << "otherkey"
                                                         << "n'est pas celle de l'éditeur";
        QTest::newRow("signature of the configuration program") << "othername"
                                                                << "n'est pas celle de l'éditeur";
        QTest::newRow("file altered after signing") << "altered"
                                                    << "n'est pas celle de l'éditeur";
        QTest::newRow("no signature on the server") << "nosig"
                                                    << "La signature qor9.sig est absente";
        QTest::newRow("server that stops sending") << "stall"
                                                   << "n'envoie plus rien depuis 1 secondes";
        QTest::newRow("no server at that address") << "noserver"
                                                   << "Le téléchargement de";
        QTest::newRow("empty answer") << "empty"
                                      << "est vide";
    }
    void refusesAndKeepsTheProgram() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // This backup must survive every failure, which shows that a refused update touches
        // neither file.
        writeFile(backup(), script("sauvegarde"), rwxr_xr_x);
        const QByteArray good = script("pirate");
        // The release is published correctly first; each case then replaces one answer, the file
        // or its signature.
        publish(good);
        HttpTestServer::Answer a;
        if (fault == u"404" || fault == u"500") {
            a.status = fault.toInt();
            a.reason = fault == u"404" ? "Not Found" : "Internal Server Error";
            a.body = "<html><body><h1>" + a.reason + "</h1></body></html>";
            m_server->set("/dl/qor9", a);
        } else if (fault == u"short") {
            // 10 bytes are sent while the full size is announced, and the connection then closes.
            a.body = good.left(10);
            a.announced = good.size();
            m_server->set("/dl/qor9", a);
        } else if (fault == u"otherkey") {
            a.body =
                ReleaseSignature::sign(QStringLiteral("qor9"), good, ReleaseSignature::generate().secretSeed);
            m_server->set("/dl/qor9.sig", a);
        } else if (fault == u"othername") {
            a.body = ReleaseSignature::sign(QStringLiteral("qorconfig"), good, m_keys.secretSeed);
            m_server->set("/dl/qor9.sig", a);
        } else if (fault == u"altered") {
            // The content changes after signing, so the signature of good no longer matches.
            a.body = good + "rm -rf /\n";
            m_server->set("/dl/qor9", a);
        } else if (fault == u"nosig") {
            a.status = 404;
            a.reason = "Not Found";
            a.body = "<html>absent</html>";
            m_server->set("/dl/qor9.sig", a);
        } else if (fault == u"stall") {
            a.body = good;
            // Half the body is sent, then nothing on an open connection, until the one-second
            // stall limit ends the run.
            a.stall = true;
            m_server->set("/dl/qor9", a);
        } else if (fault == u"empty") {
            // A default Answer: status 200 with an empty body.
            m_server->set("/dl/qor9", a);
        }
        Updater::Options o = options(1);
        if (fault == u"noserver") {
            // This server only picks a free port. It is destroyed at the end of the block, so
            // nothing listens there when the updater connects.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            o.server = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        }
        Updater u(o);
        const Run r = update(u);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        // Every refusal also says that the program was left unchanged.
        QVERIFY2(r.message.contains(QStringLiteral("Le programme qor9 n'a pas été modifié.")),
                 qPrintable(r.message));
        QCOMPARE(runProgram(program()), QByteArray("ancien"));
        QCOMPARE(runProgram(backup()), QByteArray("sauvegarde"));
        QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name), QStringList({"qor9", "qor9-old"}));
    }

    void windowShowsProgressAndCloses() {
        // Installed as the prompt, it records the message the window shows instead of displaying
        // it.
        qortest::ScriptedPrompt prompt;
        publish(script("nouveau"));
        Updater u(options());
        UpdaterWindow w(&u);
        w.show();
        QSignalSpy done(&u, &Updater::done);
        // Button 1 starts the update of the qor9 published above; while it runs, button 2 is
        // disabled.
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        QVERIFY(!w.button(2)->isEnabled());
        QVERIFY(done.wait(30000));
        QCOMPARE(prompt.shown, QStringList{QStringLiteral("La mise à jour est terminée.")});
        QCOMPARE(w.progressLabel()->text(), QStringLiteral("100 %"));
        // A success closes the window after its message.
        QVERIFY(!w.isVisible());
        QCOMPARE(runProgram(program()), QByteArray("nouveau"));
    }

    void windowStaysOpenAfterAFailure() {
        qortest::ScriptedPrompt prompt;
        Updater u(options());
        UpdaterWindow w(&u);
        w.show();
        QSignalSpy done(&u, &Updater::done);
        // Nothing is published, so this update gets the server's 404 page.
        QTest::mouseClick(w.button(2), Qt::LeftButton);
        QVERIFY(done.wait(30000));
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(prompt.shown.first().contains(QStringLiteral("404")));
        QVERIFY(w.isVisible());
        // After a failure both buttons are enabled again and the label still shows 0 %.
        QVERIFY(w.button(1)->isEnabled() && w.button(2)->isEnabled());
        QCOMPARE(w.progressLabel()->text(), QStringLiteral("0 %"));
    }

    void makerSignsWithTheProgram() {
        // The built tool is run here as the maker would run it.
        const QString qormaj = QStringLiteral(QOR_BINARY_DIR "/qormaj");
        const QString secret = m_dir.filePath(QStringLiteral("editeur.cle"));
        QProcess p;
        // --cles writes the secret key to the file and prints the public key in hex on the last
        // line of its output.
        p.start(qormaj, {QStringLiteral("--cles"), secret});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray publicKey =
            ReleaseSignature::keyFromHex(p.readAllStandardOutput().trimmed().split('\n').last());
        QCOMPARE(publicKey.size(), ReleaseSignature::KeyBytes);
        // The secret key file must not be readable by group or others.
        QCOMPARE(QFileInfo(secret).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        // The secret key is never overwritten.
        p.start(qormaj, {QStringLiteral("--cles"), secret});
        QVERIFY(p.waitForFinished(10000));
        // A second --cles on the same file fails with exit code 1.
        QCOMPARE(p.exitCode(), 1);

        const QString release = m_dir.filePath(QStringLiteral("release/qor9"));
        QDir().mkpath(QFileInfo(release).path());
        writeFile(release, script("publie"));
        // --signer writes the signature beside the release as qor9.sig, checked below against the
        // name qor9 and the printed public key.
        p.start(qormaj, {QStringLiteral("--signer"), release, secret});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(ReleaseSignature::verify(QStringLiteral("qor9"), readFile(release),
                                         readFile(release + ".sig"), publicKey));
        // The key built into this qormaj is the maker's, not this new one.
        p.start(qormaj, {QStringLiteral("--verifier"), release});
        QVERIFY(p.waitForFinished(10000));
        // --verifier checks with the key built into the tool, so this signature is refused with
        // exit code 1.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("n'est pas valable")));
    }
};

// QTEST_MAIN rather than QOR_DB_TEST_MAIN: these tests open no database and run once.
QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
