/*
 * Checks ViewerSession against a freshly reset test base. Each test starts with one open session
 * whose changes wait in a transaction until commit or rollback. A second connection, opened per
 * query by committed(), shows what other workstations see. ScriptedPrompt scripts the operator's
 * yes/no answers and records every question and message. The tool_holddb helper process stands in
 * for a running till, another program, or both, by holding the till's instance lock or a
 * connection. waitForClosedConnections runs before each open that must find the base unshared.
 */
#include "support/TestDb.h"

#include "core/DbError.h"
#include "viewer/StatementText.h"
#include "viewer/TillPresence.h"
#include "viewer/ViewerSession.h"

#include <QProcess>
#include <QThread>
#include <QUrl>

using namespace qor;

namespace {

// The engine's spelling of a table or column name (PostgreSQL folds to lower case).
QString named(const QString& name) {
    // On SQLite the name is returned unchanged, e.g. "JNL" stays "JNL"; on PostgreSQL it becomes
    // "jnl".
    return qortest::engine() == Engine::PostgreSQL ? name.toLower() : name;
}

// PostgreSQL ends a closed connection's server process a moment after the client
// leaves; until then the viewer rightly counts it as another user of the base.
// Waits, watching from the server's maintenance base, until none is left.
void waitForClosedConnections(const QString& target) {
    // Only PostgreSQL keeps a server process per connection, so the other engines return at once.
    if (qortest::engine() != Engine::PostgreSQL) return;
    // QOR_TEST_PG must hold the address of the maintenance base. pg_stat_activity there lists the
    // sessions of every base on the server.
    auto admin = Database::open(qEnvironmentVariable("QOR_TEST_PG"));
    const QString name = QUrl(target).path().mid(1);
    // At most 200 polls 25 ms apart, about 5 seconds. The loop then returns without failing, and
    // the next check shows any remaining connection.
    for (int i = 0; i < 200; ++i) {
        if (admin->scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = ?"), {name})
                .toInt() == 0)
            return;
        QThread::msleep(25);
    }
}

} // namespace

class TestViewer : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;
    // Address of the base created by init for the current test.
    QString m_target;
    // The session under test. It is opened in init and destroyed in cleanup, and some tests reset
    // it early to open their own.
    std::unique_ptr<ViewerSession> m_session;

    // A second workstation's view of the database: what is committed.
    QVariant committed(const QString& sql) {
        // A fresh connection per call, with no transaction of its own, so it reads only what is
        // committed.
        auto other = Database::open(m_target);
        return other->scalar(sql);
    }
    ViewerSession& s() { return *m_session; }

    // Looked up once per test, because the key is whatever the reset base gave that article.
    QString m_verre; // the key of the article "Verre d'eau"
    QString verreDEau() {
        return committed(
                   (QStringLiteral("select DESARTICLE_ARTICLES from ARTICLES where IDTXT = ") + m_verre))
            .toString();
    }

  private slots:
    void initTestCase() {
        // The till's instance lock of this session lives here, away from a real till.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }

    void init() {
        // Only the viewer's own connection stays open on the database.
        qortest::newDatabase(true).reset();
        m_target = qortest::lastTarget();
        // The doubled quote is how SQL writes the apostrophe inside the literal.
        m_verre =
            committed(QStringLiteral("select IDTXT from ARTICLES where DESARTICLE_ARTICLES = 'Verre d''eau'"))
                .toString();
        QVERIFY(!m_verre.isEmpty());
        // Lets the connection used by the lookup above end first, so the open below finds no other
        // user and asks nothing.
        waitForClosedConnections(m_target);
        m_session = std::make_unique<ViewerSession>();
        qortest::ScriptedPrompt prompt;
        QVERIFY(s().open(m_target));
        // An empty list of questions shows that the open raised no warning about other users.
        QCOMPARE(prompt.asked, QStringList());
    }
    void cleanup() { m_session.reset(); }

    void listsTablesAndStructure() {
        const QStringList tables = s().tables();
        // named() is applied because PostgreSQL lists these names in lower case.
        for (const char* t : {"SAISIES", "HISTORIQUE", "JNL", "ARTICLES", "T_CONFIG"})
            QVERIFY2(tables.contains(named(QString::fromLatin1(t))), t);
        // The engine's own catalogue tables, such as SQLite's sqlite_ ones, must not be listed.
        for (const QString& t : tables)
            QVERIFY2(!t.startsWith(u"sqlite_"), qPrintable(t));

        const QList<FieldInfo> jnl = s().structure(named(QStringLiteral("JNL")));
        // The first column of JNL is the automatic key, reported as "autoinc"; the second is an
        // integer with size "(4)".
        QCOMPARE(jnl.first().name, named(QStringLiteral("JN_AUTOINC")));
        QCOMPARE(jnl.first().type, QStringLiteral("autoinc"));
        QCOMPARE(jnl.at(1).type, QStringLiteral("integer"));
        QCOMPARE(jnl.at(1).size, QStringLiteral("(4)"));

        // An empty error text means the statement succeeded.
        QVERIFY(!s().runStatement(QStringLiteral("create table T_ESSAI (NUM integer, NOM varchar(50))"))
                     .error.size());
        // Each field is exported as name, type and size followed by ", ", including the last one,
        // and varchar(50) becomes string(50).
        QCOMPARE(TableStructure::exportLine(s().structure(named(QStringLiteral("T_ESSAI")))),
                 named(QStringLiteral("NUM")) + QStringLiteral(" integer(4), ") +
                     named(QStringLiteral("NOM")) + QStringLiteral(" string(50), "));
        try {
            // The name is checked as a table name rather than passed into SQL, so this text is
            // refused with UserError.
            s().structure(QStringLiteral("T_ESSAI; drop table JNL"));
            QFAIL("a name that is not a table should be refused");
        } catch (const UserError&) {
        }
    }

    void selectShowsRowsAndAFailedSelectEmptiesThem() {
        ViewerSession::Outcome out = s().runStatement(
            QStringLiteral("select IDTXT, DESARTICLE_ARTICLES from ARTICLES order by IDTXT"));
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
        QVERIFY(out.showsRows);
        QCOMPARE(out.rows.columns, QStringList({named("IDTXT"), named("DESARTICLE_ARTICLES")}));
        QCOMPARE(out.rows.rows.size(),
                 committed(QStringLiteral("select count(*) from ARTICLES")).toLongLong());
        // The first row ordered by IDTXT has the key 1, shown as text.
        QCOMPARE(out.rows.text(0, 0), QStringLiteral("1"));

        // The failed select still counts as a row-showing statement, but both the columns and the
        // rows are left empty, and the error text names the column.
        out = s().runStatement(QStringLiteral("select NO_SUCH_COLUMN from ARTICLES"));
        QVERIFY(out.showsRows);
        QVERIFY(out.rows.isEmpty());
        QVERIFY(out.rows.rows.isEmpty());
        QVERIFY2(out.error.contains(QStringLiteral("no_such_column"), Qt::CaseInsensitive),
                 qPrintable(out.error));
        // A failing select starts no pending work.
        QVERIFY(!s().pending());
    }

    // Runs the same change twice: once ending in commit and once in rollback.
    void changesWaitForTheOperatorsCommit_data() {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("cancelled") << false;
    }
    void changesWaitForTheOperatorsCommit() {
        QFETCH(bool, commit);
        const QString before = verreDEau();
        ViewerSession::Outcome out = s().runStatement(
            (QStringLiteral("update ARTICLES set DESARTICLE_ARTICLES = 'Carafe' where IDTXT = ") + m_verre));
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
        QCOMPARE(out.affected, 1);
        QVERIFY(out.refreshTables);
        QVERIFY(s().pending());
        // The viewer sees its change; the other workstations do not yet.
        out = s().runStatement(
            (QStringLiteral("select DESARTICLE_ARTICLES from ARTICLES where IDTXT = ") + m_verre));
        QCOMPARE(out.rows.text(0, 0), QStringLiteral("Carafe"));
        QCOMPARE(verreDEau(), before);

        // A failing statement undoes itself only; the transaction goes on.
        out = s().runStatement(QStringLiteral("update NO_SUCH_TABLE set X = 1"));
        QVERIFY(!out.error.isEmpty());
        // The failed update adds nothing, and the earlier change keeps its count of 1.
        QCOMPARE(s().pendingCount(), 1);
        out = s().runStatement(
            (QStringLiteral("select DESARTICLE_ARTICLES from ARTICLES where IDTXT = ") + m_verre));
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
        QCOMPARE(out.rows.text(0, 0), QStringLiteral("Carafe"));

        if (commit)
            s().commit();
        else
            s().rollback();
        QVERIFY(!s().pending());
        // After a commit the other connection sees "Carafe"; after a rollback it sees the old
        // text.
        QCOMPARE(verreDEau(), commit ? QStringLiteral("Carafe") : before);
    }

    // The address may come from a till's config.ini, with the bound tills put on a
    // session idle inside a transaction: the viewer's pending work outlives it.
    void pendingWorkWaitsForTheOperatorWhateverTheTillsIdleLimit() {
        // PostgreSQL alone reads session options from the address.
        if (qortest::engine() != Engine::PostgreSQL) QSKIP("a server's session setting");
        m_session.reset();
        ViewerSession viewer;
        // With idle_in_transaction_session_timeout at 100 ms, a server applying it to this session
        // would end it during the 400 ms wait below. The commit is still expected to succeed, and
        // the other connection to see "Carafe".
        QVERIFY(viewer.open(m_target + QStringLiteral("?idle_in_transaction_session_timeout=100")));
        const auto out = viewer.runStatement(
            (QStringLiteral("update ARTICLES set DESARTICLE_ARTICLES = 'Carafe' where IDTXT = ") + m_verre));
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
        QTest::qWait(400); // the operator looks at the change before committing it
        viewer.commit();
        QCOMPARE(verreDEau(), QStringLiteral("Carafe"));
    }

    void closingWithoutCommitLosesNothingCommitted() {
        const QString before = verreDEau();
        s().runStatement(
            (QStringLiteral("update ARTICLES set DESARTICLE_ARTICLES = 'X' where IDTXT = ") + m_verre));
        // Destroying the session with the change still pending leaves the committed text as it
        // was.
        m_session.reset();
        QCOMPARE(verreDEau(), before);
    }

    void transactionStatementsAreRefused() {
        for (const QString& sql :
             {QStringLiteral("commit"), QStringLiteral("  Rollback"), QStringLiteral("BEGIN")}) {
            const ViewerSession::Outcome out = s().runStatement(sql);
            QVERIFY2(out.error.contains(QStringLiteral("« Valider »")), qPrintable(sql));
        }
    }

    void scriptRunsEveryLine() {
        qortest::ScriptedPrompt prompt;
        // Of the five lines, the comment and the blank line are skipped, so executed is 3. The
        // update and the insert are the 2 pending changes, and the select supplies the rows,
        // giving 8.5.
        const ViewerSession::ScriptOutcome out = s().runScript(
            QStringLiteral("// two changes and a look\r\n"
                           "update ARTICLES set DESARTICLE_ARTICLES = 'Carafe' where IDTXT = {verre}\r\n"
                           "\r\n"
                           "insert into T_TVA (CODETVA, TAUXTVA, TV_COMPTA) values (9, 8.5, 'X')\r\n"
                           "select TAUXTVA from T_TVA where CODETVA = 9")
                .replace(QStringLiteral("{verre}"), m_verre));
        QVERIFY2(out.ok, qPrintable(out.message()));
        QCOMPARE(out.message(), QStringLiteral("Fin de traitement."));
        QCOMPARE(out.executed, 3);
        QCOMPARE(out.rows.text(0, 0), QStringLiteral("8.5"));
        QCOMPARE(s().pendingCount(), 2);
        s().commit();
        QCOMPARE(verreDEau(), QStringLiteral("Carafe"));

        // An empty script succeeds with the same closing message and leaves nothing pending.
        const ViewerSession::ScriptOutcome empty = s().runScript(QString());
        QVERIFY(empty.ok);
        QCOMPARE(empty.message(), QStringLiteral("Fin de traitement."));
        QVERIFY(!s().pending());
    }

    void failedScriptStopsNamesTheLineAndRollsBack() {
        // A change made before the script stays pending; the script's own changes go.
        s().runStatement(QStringLiteral("update ARTICLES set DESARTICLE_ARTICLES = 'Avant' where IDTXT = 1"));
        const QString before = verreDEau();
        const ViewerSession::ScriptOutcome out = s().runScript(
            QStringLiteral("update ARTICLES set DESARTICLE_ARTICLES = 'Carafe' where IDTXT = {verre}\n"
                           "delete from T_TVA\n"
                           "// then a mistake\n"
                           "update ARTICLES set NO_SUCH_COLUMN = 1\n"
                           "delete from ARTICLES")
                .replace(QStringLiteral("{verre}"), m_verre));
        QVERIFY(!out.ok);
        QCOMPARE(out.failedLine, 4);
        QCOMPARE(out.statement, QStringLiteral("update ARTICLES set NO_SUCH_COLUMN = 1"));
        QVERIFY(
            out.message().startsWith(QStringLiteral("Ligne 4 : update ARTICLES set NO_SUCH_COLUMN = 1\r")));
        QVERIFY(out.message().contains(QStringLiteral("annulées")));
        QCOMPARE(s().pendingCount(), 1);
        const auto look = [this](const QString& sql) { return s().runStatement(sql).rows.text(0, 0); };
        QCOMPARE(look((QStringLiteral("select DESARTICLE_ARTICLES from ARTICLES where IDTXT = ") + m_verre)),
                 before);
        QVERIFY(look(QStringLiteral("select count(*) from T_TVA")).toInt() > 0);
        QVERIFY(look(QStringLiteral("select count(*) from ARTICLES")).toInt() > 0);
        QCOMPARE(look(QStringLiteral("select DESARTICLE_ARTICLES from ARTICLES where IDTXT = 1")),
                 QStringLiteral("Avant"));
    }

    void failingSelectInAScriptKeepsTheWorkPending() {
        s().runStatement(QStringLiteral("update ARTICLES set DESARTICLE_ARTICLES = 'Avant' where IDTXT = 1"));
        // The one-line script fails on its select, and pendingCount stays 1: the change made
        // before it is kept.
        const ViewerSession::ScriptOutcome out = s().runScript(QStringLiteral("select nothing from nowhere"));
        QCOMPARE(out.failedLine, 1);
        QCOMPARE(s().pendingCount(), 1);
        const ViewerSession::Outcome look =
            s().runStatement(QStringLiteral("select DESARTICLE_ARTICLES from ARTICLES where IDTXT = 1"));
        QVERIFY2(look.error.isEmpty(), qPrintable(look.error));
        QCOMPARE(look.rows.text(0, 0), QStringLiteral("Avant"));
        s().commit();
        QCOMPARE(
            committed(QStringLiteral("select DESARTICLE_ARTICLES from ARTICLES where IDTXT = 1")).toString(),
            QStringLiteral("Avant"));
    }

    void emptyingATableAsksFirst() {
        qortest::ScriptedPrompt prompt;
        const QString jnl = named(QStringLiteral("T_TVA"));
        // The table here is T_TVA; it must hold rows for the question to give a count.
        const int rows = s().rowCount(jnl);
        QVERIFY(rows > 0);
        // Answering no leaves the table and the transaction untouched. The question gives the
        // table name and its row count.
        prompt.answers = {false};
        QVERIFY(!s().emptyTable(jnl));
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY2(prompt.asked.first().startsWith(
                     QStringLiteral("Vider la table %1 : ses %2 lignes").arg(jnl).arg(rows)),
                 qPrintable(prompt.asked.first()));
        QCOMPARE(s().rowCount(jnl), rows);
        QVERIFY(!s().pending());

        prompt.answers = {true};
        // Answering yes empties the table only inside the session's transaction. The committed
        // count is unchanged, and the rollback brings the rows back.
        QVERIFY(s().emptyTable(jnl));
        QCOMPARE(s().rowCount(jnl), 0);
        QCOMPARE(committed(QStringLiteral("select count(*) from T_TVA")).toInt(), rows);
        s().rollback();
        QCOMPARE(s().rowCount(jnl), rows);
    }

    void replacingInAColumnAsksAndRunsInTheTransaction() {
        qortest::ScriptedPrompt prompt;
        const QString table = named(QStringLiteral("ARTICLES"));
        const QString column = named(QStringLiteral("DESARTICLE_ARTICLES"));
        const ResultTable shown = s().showTable(table);
        try {
            // The empty search text is refused with UserError before any question is asked.
            s().replaceInColumn(table, column, shown, QString(), QStringLiteral("x"));
            QFAIL("an empty search text should be refused");
        } catch (const UserError& e) {
            QVERIFY(e.text().contains(QStringLiteral("vide")));
        }
        QVERIFY(prompt.asked.isEmpty());

        prompt.answers = {false};
        // The search text in capitals is still expected to find "Verre d'eau". The question
        // reports 1 matching row, and answering no returns 0 changes with nothing pending.
        QCOMPARE(s().replaceInColumn(table, column, shown, QStringLiteral("VERRE D'"),
                                     QStringLiteral("Carafe d'")),
                 0);
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY2(prompt.asked.first().contains(
                     QStringLiteral("dans la colonne %1 de la table %2 : 1 ligne(s)").arg(column, table)),
                 qPrintable(prompt.asked.first()));
        QVERIFY(!s().pending());

        prompt.answers = {true};
        // Answering yes changes that one row inside the transaction, replacing only the matched
        // part, so "Verre d'eau" becomes "Carafe d'eau".
        QCOMPARE(s().replaceInColumn(table, column, shown, QStringLiteral("VERRE D'"),
                                     QStringLiteral("Carafe d'")),
                 1);
        QVERIFY(s().pending());
        const ResultTable after = s().showTable(table);
        const qsizetype col = after.columnIndex(column);
        QStringList changed;
        // Compares the two result tables row by row at the same index. This relies on showTable
        // listing the rows in the same order both times.
        for (qsizetype r = 0; r < after.rows.size(); ++r)
            if (after.text(r, col) != shown.text(r, col)) changed << after.text(r, col);
        QCOMPARE(changed, QStringList{QStringLiteral("Carafe d'eau")});
        // Until the commit the other connection still reads the old text.
        QCOMPARE(verreDEau(), QStringLiteral("Verre d'eau"));
        s().commit();
        QCOMPARE(verreDEau(), QStringLiteral("Carafe d'eau"));

        prompt.shown.clear();
        // With no match nothing is asked; one message is shown and 0 is returned.
        QCOMPARE(
            s().replaceInColumn(table, column, after, QStringLiteral("introuvable"), QStringLiteral("x")), 0);
        QCOMPARE(prompt.shown.size(), 1);
    }

    void duplicatedRowGetsItsOwnKey() {
        const QString table = named(QStringLiteral("JNL"));
        s().runStatement(QStringLiteral("insert into JNL (IDTXT, NOSAISIE_JNL, DESARTICLE_JNL) "
                                        "values (7, '261201120000', 'Sirop à l''eau')"));
        // After the reset JNL is expected to be empty, so this inserted row is its only row.
        const QList<FieldInfo> fields = s().structure(table);
        // Keyed by the first field, the automatic key, which the copy does not take.
        const ResultTable shown = s().showTable(table);
        // The key value is the first cell of the first shown row, matching the statement's where
        // on the first field.
        const QString sql = StatementText::duplicate({}, table, fields, shown.rows.first().first());
        const ViewerSession::Outcome out = s().runStatement(sql);
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error + u'\n' + sql));
        const ResultTable rows =
            s().runStatement(QStringLiteral("select JN_AUTOINC, DESARTICLE_JNL from JNL order by JN_AUTOINC"))
                .rows;
        QCOMPARE(rows.rows.size(), 2);
        // The copy gets a new automatic key, so the two JN_AUTOINC values differ while the text is
        // copied.
        QVERIFY(rows.rows.at(0).at(0) != rows.rows.at(1).at(0));
        QCOMPARE(rows.text(1, 1), QStringLiteral("Sirop à l'eau"));
    }

    void warnsWhenTheDatabaseIsInUse_data() {
        QTest::addColumn<bool>("tillLock");
        QTest::addColumn<bool>("connection");
        QTest::addColumn<QString>("sign");
        QTest::newRow("a till runs in this session")
            << true << false << "la caisse qor9 est ouverte sur ce poste";
        QTest::newRow("another program has the database open")
            << false << true
            << (qortest::engine() == Engine::SQLite ? "le programme tool_holddb" : "1 autre(s) connexion(s)");
    }
    void warnsWhenTheDatabaseIsInUse() {
        QFETCH(bool, tillLock);
        QFETCH(bool, connection);
        QFETCH(QString, sign);
        m_session.reset();
        waitForClosedConnections(m_target);
        QProcess holder;
        QStringList args;
        // The helper locks qor9.lock in the folder given after --lock. This is the same folder set
        // as XDG_RUNTIME_DIR in initTestCase, where the session looks for a till's lock.
        if (tillLock) args << QStringLiteral("--lock") << m_runtime.path();
        if (connection) args << m_target;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_holddb"), args);
        // The helper writes "pret" only after taking the lock and opening the base, so the viewer
        // is opened only once both are held.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("pret"));

        qortest::ScriptedPrompt prompt;
        ViewerSession viewer;
        // Answering no to the warning leaves the session closed. The one question carries the sign
        // and ends with the question to the operator.
        prompt.answers = {false};
        QVERIFY(!viewer.open(m_target));
        QVERIFY(!viewer.isOpen());
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY2(prompt.asked.first().contains(sign), qPrintable(prompt.asked.first()));
        QVERIFY(prompt.asked.first().endsWith(QStringLiteral("Ouvrir quand même cette base ?")));

        prompt.answers = {true};
        QVERIFY(viewer.open(m_target));
        // Opening anyway keeps the list of sharers, which still shows the sign.
        QVERIFY(viewer.sharers().join(u' ').contains(sign));

        // Closing the helper's input ends its reading loop, so it exits and releases its lock and
        // connection. After that a fresh open asks nothing.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        viewer.close();
        waitForClosedConnections(m_target);
        prompt.asked.clear();
        QVERIFY(viewer.open(m_target));
        QCOMPARE(prompt.asked, QStringList());
    }

    // A till that was killed leaves its lock file behind: nobody holds the base.
    void aLockLeftByAKilledTillIsNoTill() {
        m_session.reset();
        waitForClosedConnections(m_target);
        QProcess holder;
        holder.start(QStringLiteral(QOR_BINARY_DIR "/tests/tool_holddb"),
                     {QStringLiteral("--lock"), m_runtime.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        // Killed, the helper cannot remove its lock file, which the next check confirms is still
        // there.
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(m_runtime.filePath(QStringLiteral("qor9.lock"))));
        qortest::ScriptedPrompt prompt;
        ViewerSession viewer;
        // The leftover file is not taken for a running till, so opening asks nothing.
        QVERIFY(viewer.open(m_target));
        QCOMPARE(prompt.asked, QStringList());
    }
};

QOR_DB_TEST_MAIN(TestViewer)
#include "tst_viewer.moc"
