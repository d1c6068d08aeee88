/*
 * Checks the start-up upgrade that brings a till database to the structure described by Schema.
 * Upgrade::run reads the stamp in T_CONFIG.CO_UPDATECTRL, runs the list lines newer than that
 * stamp, and confirms through the installed prompt. It then writes Schema::latestStamp. Each test
 * builds a database, either a legacy one or one from newDatabase(true) that it then alters. It
 * scripts the prompt's answers with ScriptedPrompt and checks the result code, the questions
 * asked, the messages shown, the stamp, the columns, the indexes and the row values. The last test
 * checks on its own how each engine's dialect rewrites list statements.
 */
#include "support/Legacy.h"
#include "support/TestDb.h"

#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Upgrade.h"

using namespace qor;

class TestUpgrade : public QObject {
    Q_OBJECT

    static QString stamp(Database& db) {
        // The tests compare the stored stamp as text; on the legacy database before any run it
        // compares equal to QString().
        return db.scalar(QStringLiteral("select CO_UPDATECTRL from T_CONFIG")).toString();
    }

    // The values the statements of the list would set or drop, row by row.
    static QStringList dump(Database& db) {
        QStringList out;
        for (const char* sql :
             {"select IDTXT, AR_COLOR, AR_ORDER, AR_OLD from ARTICLES order by IDTXT",
              "select JN_AUTOINC, JN_PURCHASEPRICE from JNL order by JN_AUTOINC",
              "select CLEAUTO_SAISIE, SA_PURCHASEPRICE from SAISIES order by CLEAUTO_SAISIE",
              "select PL_ID, PL_ORDER, PL_COMPTA from T_PAYMENT_LIST order by PL_ID",
              "select CO_ID, CO_VIEWGRAPH, CO_MAXWIDTHSCALE, CREDITFIDELITECLIENT, CO_DISPLAYLCD1, "
              "CO_NBPRINTPROD1, CO_NBPRINTPROD2, CO_NBPRINTPROD3 from T_CONFIG order by CO_ID",
              "select CD_USER, CD_SUMPERIOD, CD_CTRL from T_CLOSE_DATA"}) {
            // Each query's rows are appended in query order, so two dumps compare as one list
            // covering every table.
            for (const QSqlRecord& r : db.select(QString::fromLatin1(sql))) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i)
                    values << (r.isNull(i) ? QStringLiteral("NULL") : r.value(i).toString());
                out << values.join(u'|');
            }
        }
        return out;
    }

  private slots:
    void legacyDatabaseReachesTheLatestStructure() {
        auto db = qortest::emptyDatabase();
        qortest::createLegacyDatabase(*db);
        qortest::ScriptedPrompt prompt;
        // A single yes is scripted because exactly one question, the confirmation, is expected
        // (checked just below).
        prompt.answers = {true};
        QCOMPARE(Upgrade::run(*db), Upgrade::Result::Done);
        QCOMPARE(prompt.asked, QStringList{Upgrade::confirmText()});
        QCOMPARE(prompt.shown, QStringList{Upgrade::doneText()});
        QCOMPARE(stamp(*db), QString::fromLatin1(Schema::latestStamp));
        for (const TableDef& t : Schema::tables()) {
            // Names are lowercased and sorted on both sides, because the engine may report a
            // different case or order than Schema lists.
            QStringList want, have = db->columns(t.name);
            for (const ColumnDef& c : t.columns)
                want << c.name.toLower();
            for (QString& c : have)
                c = c.toLower();
            want.sort();
            have.sort();
            // On a mismatch the message gives the table and the columns it actually has.
            QVERIFY2(want == have, qPrintable(t.name + QStringLiteral(": ") + have.join(u',')));
        }
        // The data statements of the list ran on the old rows.
        const Rows arts =
            db->select(QStringLiteral("select IDTXT, AR_ORDER, AR_COLOR from ARTICLES order by IDTXT"));
        // Rows are ordered by IDTXT, so each index here is a fixed legacy article; the values are
        // what the list's data statements left there.
        QCOMPARE(arts.at(0).value(1).toInt(), 1);
        QCOMPARE(arts.at(1).value(1).toInt(), 0);
        QCOMPARE(arts.at(2).value(2).toString(), QString());
        QCOMPARE(db->scalar(QStringLiteral("select PL_ORDER from T_PAYMENT_LIST where PL_ID = 2")).toInt(),
                 2);
        QCOMPARE(db->scalar(QStringLiteral("select CO_LGBTN from T_CONFIG")).toInt(), 130);

        // A second start finds the new stamp and asks nothing.
        qortest::ScriptedPrompt again;
        // The prompt `again` is created only to record questions; none is expected because the
        // stamp now equals the latest.
        QCOMPARE(Upgrade::run(*db), Upgrade::Result::UpToDate);
        QVERIFY(again.asked.isEmpty() && again.shown.isEmpty());
    }

    void stampDecidesWhichLinesRun_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("asks");
        QTest::newRow("the latest stamp runs nothing") << QString::fromLatin1(Schema::latestStamp) << false;
        // Stamps compare as text, so "991231" sorts after the latest stamp and counts as newer.
        QTest::newRow("a later stamp runs nothing") << "991231" << false;
        QTest::newRow("an older stamp runs the newer lines") << "180410" << true;
    }
    void stampDecidesWhichLinesRun() {
        QFETCH(QString, stored);
        QFETCH(bool, asks);
        auto db = qortest::emptyDatabase();
        qortest::createLegacyDatabase(*db);
        // Bring the structure to 180410 by hand: add what the lines up to that stamp add.
        for (const QString& line : Upgrade::lines()) {
            // A list line is a six-character stamp, one separator, then the statement from index
            // 7. As text, "180601" > "180410" is skipped while a line stamped "180410" runs. The
            // end marker carries no statement and is skipped too.
            if (line.left(6) > u"180410" || line == Upgrade::endMarker()) continue;
            const QString sql = db->dialect().translateUpgrade(line.mid(7));
            // translateUpgrade returns an empty string when the engine has nothing to run, as
            // SQLite does for "alter column" in the dialect test, so nothing is executed.
            if (!sql.isEmpty()) db->exec(sql);
        }
        // The stamp is written after the manual lines so the run sees only this stored value.
        // "180410" makes it run the later lines, while the latest stamp or "991231" makes it run
        // none.
        db->exec(QStringLiteral("update T_CONFIG set CO_UPDATECTRL = ?"), {stored});
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        const auto result = Upgrade::run(*db);
        QCOMPARE(result, asks ? Upgrade::Result::Done : Upgrade::Result::UpToDate);
        QCOMPARE(prompt.asked.size(), asks ? 1 : 0); // no statement failed: no "Continuer?"
        QCOMPARE(stamp(*db), asks ? QString::fromLatin1(Schema::latestStamp) : stored);
        // AR_ORDER is added only by a line newer than 180410, so its presence shows whether those
        // lines ran.
        QCOMPARE(db->hasColumn(QStringLiteral("ARTICLES"), QStringLiteral("AR_ORDER")), asks);
    }

    void currentDatabaseKeepsItsData_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<int>("lgbtn"); // CO_LGBTN afterwards; 0: no settings row
        // The structure is complete, so nothing is asked. CO_LGBTN keeps the test's 170, and the
        // lost stamp is written again (checked below).
        QTest::newRow("a stamp lost")
            << QStringList{"update T_CONFIG set CO_UPDATECTRL = NULL"} << false << 170;
        // With no settings row there is no stamp to read and no CO_LGBTN to check afterwards,
        // hence 0.
        QTest::newRow("an empty settings table") << QStringList{"delete from T_CONFIG"} << false << 0;
        // Only the dropped column's lines run: one confirmation, and its data statement sets the
        // new column to 130.
        QTest::newRow("a stamp lost and one column missing: that column alone is added")
            << QStringList{"update T_CONFIG set CO_UPDATECTRL = NULL",
                           "alter table T_CONFIG drop column CO_LGBTN"}
            << true << 130;
    }
    void currentDatabaseKeepsItsData() {
        QFETCH(QStringList, changes);
        QFETCH(bool, asks);
        QFETCH(int, lgbtn);
        // The values written below all differ from what the list's own update statements would
        // write. If the run replayed any of those statements, dump() would change.
        auto db = qortest::newDatabase(true);
        // Values that differ from what the list's statements would write.
        db->exec(QStringLiteral("update ARTICLES set AR_COLOR = 'FF0000', AR_ORDER = 7 where IDTXT = 1"));
        db->exec(
            QStringLiteral("insert into JNL (NOSAISIE_JNL, JN_PURCHASEPRICE) values ('240517120000', 2.5)"));
        db->exec(QStringLiteral(
            "insert into SAISIES (SA_NOSAISIE, SA_PURCHASEPRICE) values ('240517123000', 1.2)"));
        db->exec(QStringLiteral("update T_PAYMENT_LIST set PL_ORDER = 9 where PL_ID = 1"));
        db->exec(
            QStringLiteral("update T_CONFIG set CO_LGBTN = 170, CO_NBPRINTPROD1 = 2, CO_VIEWGRAPH = '1', "
                           "CO_MAXWIDTHSCALE = 3, CREDITFIDELITECLIENT = '1', CO_DISPLAYLCD1 = 'Bienvenue'"));
        db->exec(QStringLiteral("insert into T_CLOSE_DATA (CD_DATE, CD_NOC, CD_USER, CD_SUMPERIOD, CD_CTRL) "
                                "values ('2024-05-16', 1, 3, 1234.5, 'abc')"));
        for (const QString& c : changes)
            db->exec(c);
        // The snapshot is taken after the row's changes, so only the run's own effect is compared.
        const QStringList before = dump(*db);

        qortest::ScriptedPrompt prompt;
        // The many yes answers keep extra questions from stopping the run; the check on asked
        // counts them instead.
        prompt.answers = QList<bool>(100, true);
        QCOMPARE(Upgrade::run(*db), asks ? Upgrade::Result::Done : Upgrade::Result::UpToDate);
        QCOMPARE(prompt.asked, asks ? QStringList{Upgrade::confirmText()} : QStringList());
        QCOMPARE(prompt.shown, asks ? QStringList{Upgrade::doneText()} : QStringList());
        // dump() leaves out CO_LGBTN on purpose, since the missing-column row expects the list's
        // 130 there (checked next).
        QCOMPARE(dump(*db), before);
        if (lgbtn != 0) {
            QCOMPARE(db->scalar(QStringLiteral("select CO_LGBTN from T_CONFIG")).toInt(), lgbtn);
            // The structure is known to be the latest: the next start checks nothing.
            QCOMPARE(stamp(*db), QString::fromLatin1(Schema::latestStamp));
        }
    }

    // A database stamped before the statistics' covering indexes gets them at the next
    // start; the journal index they replace is dropped, which is a structure change the
    // operator confirms. Without it, only the stamp moves and nothing is asked.
    void earlierDatabaseGetsTheStatisticsIndexes_data() {
        QTest::addColumn<bool>("oldIndex");
        QTest::newRow("with the former journal index: asked, then dropped") << true;
        QTest::newRow("without it: nothing asked") << false;
    }
    void earlierDatabaseGetsTheStatisticsIndexes() {
        QFETCH(bool, oldIndex);
        const QStringList wanted{"IX_JNL_SPLIT", "IX_JNL_OFFERED", "IX_HISTORIQUE_PERIOD",
                                 "IX_PAYMENT_METHOD"};
        auto db = qortest::newDatabase(true);
        // The four indexes are removed so the stored stamp below has them still to create.
        for (const QString& index : wanted)
            db->exec(QStringLiteral("drop index ") + index);
        if (oldIndex)
            db->exec(QStringLiteral("create index IX_JNL_PERIOD on JNL (DATEJNL_JNL, NOSAISIE_JNL, "
                                    "CODETVAARTICLE_JNL, FAMARTICLE_JNL, JN_TOTALLIGNETTCRG)"));
        // The stamp is set in both rows, so the only difference between them is whether
        // IX_JNL_PERIOD exists.
        db->exec(QStringLiteral("update T_CONFIG set CO_UPDATECTRL = '261212'"));
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        // Creating indexes alone gives UpToDate with no question; dropping the former index is
        // what makes the run ask and report Done.
        QCOMPARE(Upgrade::run(*db), oldIndex ? Upgrade::Result::Done : Upgrade::Result::UpToDate);
        QCOMPARE(prompt.asked, oldIndex ? QStringList{Upgrade::confirmText()} : QStringList());
        QCOMPARE(stamp(*db), QString::fromLatin1(Schema::latestStamp));
        for (const QString& index : wanted)
            QVERIFY2(db->hasIndex(index), qPrintable(index));
        // The former index is gone in both rows; in the second it never existed.
        QVERIFY(!db->hasIndex(QStringLiteral("IX_JNL_PERIOD")));
    }

    // A database whose stamp was reached before a column was added to the list (the
    // menus' offered components) still gets the column, with its first values.
    void aColumnMissingBehindTheStampIsAdded_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("stamped the day chains came") << "261212";
        QTest::newRow("stamped before menus could offer") << "180601";
    }
    void aColumnMissingBehindTheStampIsAdded() {
        QFETCH(QString, stored);
        auto db = qortest::newDatabase(true);
        // The column is dropped while the stamp is set to a value the list has passed, so only a
        // check of the actual columns can find it missing.
        db->exec(QStringLiteral("alter table T_GROUP_ARTICLE drop column GA_OFFERED"));
        db->exec(QStringLiteral("update T_CONFIG set CO_UPDATECTRL = ?"), {stored});
        const int components = db->scalar(QStringLiteral("select count(*) from T_GROUP_ARTICLE")).toInt();
        // Without rows, the count comparison below would pass as 0 == 0 and prove nothing.
        QVERIFY(components > 0);
        qortest::ScriptedPrompt prompt;
        prompt.answers = {true};
        QCOMPARE(Upgrade::run(*db), Upgrade::Result::Done);
        QVERIFY(db->hasColumn(QStringLiteral("T_GROUP_ARTICLE"), QStringLiteral("GA_OFFERED")));
        // Every existing component row must have received the first value '0' when the column was
        // added.
        QCOMPARE(
            db->scalar(QStringLiteral("select count(*) from T_GROUP_ARTICLE where GA_OFFERED = '0'")).toInt(),
            components);
        QCOMPARE(stamp(*db), QString::fromLatin1(Schema::latestStamp));
    }

    void declinedConfirmationChangesNothing() {
        auto db = qortest::emptyDatabase();
        qortest::createLegacyDatabase(*db);
        qortest::ScriptedPrompt prompt;
        // Refusing the confirmation must leave both structure and stamp untouched; CO_VIEWGRAPH is
        // one of the columns the list would have added.
        prompt.answers = {false};
        QCOMPARE(Upgrade::run(*db), Upgrade::Result::Declined);
        QVERIFY(!db->hasColumn(QStringLiteral("T_CONFIG"), QStringLiteral("CO_VIEWGRAPH")));
        QCOMPARE(stamp(*db), QString());
    }

    void failedLineAsksToContinue_data() {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("yes goes on with the next lines and writes the stamp") << true;
        QTest::newRow("no stops, says so and leaves the database as it was") << false;
    }
    void failedLineAsksToContinue() {
        QFETCH(bool, goOn);
        auto db = qortest::emptyDatabase();
        qortest::createLegacyDatabase(*db);
        // A table the list changes is missing: its line fails.
        db->exec(QStringLiteral("drop table T_TECH_NOTE"));
        qortest::ScriptedPrompt prompt;
        // The first answer confirms the upgrade and the second answers the question after the
        // failed line. The third is spare, since exactly two questions are expected.
        prompt.answers = {true, goOn, true};
        // No question waits inside a transaction: the other tills would wait behind it.
        QList<bool> held;
        // Records, at each question, whether a transaction was open; two entries, both false, are
        // expected.
        prompt.whileAsked = [&](const QString&) { held << db->inTransaction(); };
        QCOMPARE(Upgrade::run(*db), goOn ? Upgrade::Result::Done : Upgrade::Result::Stopped);
        QCOMPARE(held, QList<bool>(2, false));
        QCOMPARE(prompt.asked.size(), 2);
        // The question gives "Ligne :  ", the failed line's statement, a carriage return, then
        // "Continuer?".
        QCOMPARE(prompt.asked.at(1), QStringLiteral("Ligne :  alter table T_TECH_NOTE add column TC_TIMECTRL "
                                                    "varchar (12)\rContinuer?"));
        QCOMPARE(prompt.shown, QStringList{goOn ? Upgrade::doneText() : Upgrade::stoppedText()});
        QCOMPARE(stamp(*db), goOn ? QString::fromLatin1(Schema::latestStamp) : QString());
        // Lines before and after the failed one: all kept, or none.
        QCOMPARE(db->hasColumn(QStringLiteral("T_CONFIG"), QStringLiteral("CO_VIEWGRAPH")), goOn);
        QCOMPARE(db->hasColumn(QStringLiteral("ARTICLES"), QStringLiteral("AR_ORDER")), goOn);
        // The legacy database has this column and the run removes it. Finding it again after "no"
        // shows that the lines already run were undone too.
        QCOMPARE(db->hasColumn(QStringLiteral("FAMILLES"), QStringLiteral("CHEMINIMAGE_FAMILLES")), !goOn);
    }

    // The question after a failed line is asked with no transaction open: on a server
    // that ends sessions idle in a transaction, the operator may still take their time
    // to answer.
    void operatorMayThinkOverAFailedLine() {
        // The idle-in-transaction timeout is a PostgreSQL session setting, so other engines skip
        // the test.
        if (qortest::engine() != Engine::PostgreSQL) QSKIP("a server's session setting");
        {
            // The scoped block releases the setup connection before the database is opened again
            // with the timeout option.
            auto db = qortest::emptyDatabase();
            qortest::createLegacyDatabase(*db);
            db->exec(QStringLiteral("drop table T_TECH_NOTE"));
        }
        // The server ends any session left idle inside a transaction for more than 100 ms.
        auto db = Database::open(qortest::lastTarget() +
                                 QStringLiteral("?idle_in_transaction_session_timeout=100"));
        // Installs itself as the prompt for its lifetime, answers yes to every question and
        // ignores messages.
        struct Thinking final : Prompt {
            Thinking() { Prompt::install(this); }
            ~Thinking() override { Prompt::install(nullptr); }
            bool ask(const QString&) override {
                // 400 ms is four times the idle limit, so a transaction held across a question
                // would be ended by the server and the run could not report Done.
                QTest::qWait(400);
                return true;
            }
            void inform(const QString&) override {}
        } prompt;
        QCOMPARE(Upgrade::run(*db), Upgrade::Result::Done);
        QCOMPARE(stamp(*db), QString::fromLatin1(Schema::latestStamp));
    }

    void dialectTranslatesWhatTheEngineCannotRun_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgresql");
        // SQLite runs nothing for a column type change, so its expected translation is empty.
        QTest::newRow("alter column gets a type clause or is nothing to do")
            << "alter table T_CLOSE_DATA alter column CD_USER smallint"
            << ""
            << "alter table T_CLOSE_DATA alter column CD_USER type smallint";
        QTest::newRow("byte becomes smallint") << "alter table T_CONFIG add column CO_LGBTN byte"
                                               << "alter table T_CONFIG add column CO_LGBTN smallint"
                                               << "alter table T_CONFIG add column CO_LGBTN smallint";
        QTest::newRow("string (n) becomes varchar (n)")
            << "alter table T_PAYMENT_LIST add column PL_COMPTA string (10)"
            << "alter table T_PAYMENT_LIST add column PL_COMPTA varchar (10)"
            << "alter table T_PAYMENT_LIST add column PL_COMPTA varchar (10)";
        QTest::newRow("other statements stand as they are") << "update T_CONFIG set CO_LGBTN = 130"
                                                            << "update T_CONFIG set CO_LGBTN = 130"
                                                            << "update T_CONFIG set CO_LGBTN = 130";
    }
    void dialectTranslatesWhatTheEngineCannotRun() {
        QFETCH(QString, statement);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgresql);
        // The same statement goes through both engines' dialects so that each row checks both
        // translations.
        QCOMPARE(Dialect::create(Engine::SQLite)->translateUpgrade(statement), sqlite);
        QCOMPARE(Dialect::create(Engine::PostgreSQL)->translateUpgrade(statement), postgresql);
    }
};

QOR_DB_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
