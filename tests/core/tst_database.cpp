#include "support/TestDb.h"

#include "core/Schema.h"
#include "support/TcpProxy.h"

#include <QFile>
#include <QUrl>
#include <optional>

Q_DECLARE_METATYPE(qor::DbError::Kind)

using namespace qor;

class TestDatabase : public QObject {
    Q_OBJECT
    // A connection to the test's PostgreSQL database through a relay the test can cut.
    std::unique_ptr<Database> throughProxy(const qortest::TcpProxy& proxy, const QString& query = {}) {
        QUrl url(qortest::lastTarget());
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(proxy.port());
        url.setQuery(query);
        return Database::open(url.toString());
    }
    static void addFamily(Database& db, const QString& name) {
        db.write([&] {
            db.exec(QStringLiteral("insert into FAMILLES (IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES, FA_OLD) "
                                   "values (?, ?, '0')"),
                    {db.nextKey(QStringLiteral("FAMILLES"), QStringLiteral("IDFAMILLE_FAMILLES")), name});
        });
    }
    static QStringList families(Database& db) {
        QStringList names;
        for (const QSqlRecord& r : db.select(
                 QStringLiteral("select DESFAMILLE_FAMILLES from FAMILLES order by IDFAMILLE_FAMILLES")))
            names << r.value(0).toString();
        return names;
    }

  private slots:
    void textsComeBackUnchanged_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("double quote") << "Planche \"mixte\"";
        QTest::newRow("single quote") << "Jus d'orange";
        QTest::newRow("semicolon and SQL") << "x'); drop table CLIENTS; --";
        QTest::newRow("accents and symbols") << "Crème brûlée à 7 € — Œuf";
        QTest::newRow("carriage return first") << "\rTerrasse";
        QTest::newRow("prefixes of deleted and offered lines") << "~¤Café";
    }
    void textsComeBackUnchanged() {
        QFETCH(QString, text);
        auto db = qortest::newDatabase(false);
        db->exec(QStringLiteral("insert into CLIENTS (IDTXT, NOM, CL_OLD) values (?, ?, '0')"), {7, text});
        QCOMPARE(db->scalar(QStringLiteral("select NOM from CLIENTS where NOM = ?"), {text}).toString(),
                 text);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from CLIENTS")).toInt(), 2);
    }

    void writeIsAllOrNothing() {
        auto db = qortest::newDatabase(false);
        QVERIFY_THROWS_EXCEPTION(DbError, db->write([&] {
            db->exec(QStringLiteral("insert into T_CASH (CA_VALUE, CA_INFO) values (?, ?)"), {10.0, "fond"});
            db->exec(QStringLiteral("insert into NO_SUCH_TABLE values (1)"));
        }));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from T_CASH")).toInt(), 0);
        db->write([&] {
            db->exec(QStringLiteral("insert into T_CASH (CA_VALUE, CA_INFO) values (?, ?)"), {10.0, "fond"});
        });
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from T_CASH")).toInt(), 1);
    }

    void engineErrorsCarryTheEngineText() {
        auto db = qortest::newDatabase(false);
        try {
            db->select(QStringLiteral("select NO_SUCH_COLUMN from ARTICLES"));
            QFAIL("no error raised");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(u"NO_SUCH_COLUMN", Qt::CaseInsensitive), qPrintable(e.text()));
            QVERIFY(e.statement().contains(u"NO_SUCH_COLUMN"));
        }
    }

    // Real engine failures, each told to the operator in French before the engine's text.
    void failuresSayWhatFailedAndWhatToDo_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<DbError::Kind>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("another workstation holds the lock")
            << "busy" << DbError::Kind::Busy << "occupée par un autre poste";
        QTest::newRow("a table of a newer structure")
            << "table" << DbError::Kind::OldStructure << "n'a pas la structure attendue";
        QTest::newRow("a column of a newer structure")
            << "column" << DbError::Kind::OldStructure << "n'a pas la structure attendue";
        QTest::newRow("a damaged file") << "corrupt" << DbError::Kind::Corrupt << "abîmé";
        QTest::newRow("writing refused") << "readonly" << DbError::Kind::ReadOnly << "refuse l'écriture";
        QTest::newRow("no room left") << "full" << DbError::Kind::DiskFull << "plein";
        QTest::newRow("the server ended the session") << "lost" << DbError::Kind::Lost << "coupée";
    }
    void failuresSayWhatFailedAndWhatToDo() {
        QFETCH(QString, cause);
        QFETCH(DbError::Kind, kind);
        QFETCH(QString, says);
        const bool sqlite = qortest::engine() == Engine::SQLite;
        if ((cause == u"corrupt" || cause == u"full") && !sqlite) QSKIP("a file's failure");
        if (cause == u"lost" && sqlite) QSKIP("a server's failure");
        auto db = qortest::newDatabase(false);
        auto other = db->clone();
        const QString addCash = QStringLiteral("insert into T_CASH (CA_VALUE, CA_INFO) values (?, ?)");
        std::optional<DbError> error;
        auto attempt = [&](auto&& fn) {
            try {
                fn();
            } catch (const DbError& e) {
                error = e;
            }
        };
        if (cause == u"busy") {
            other->exec(sqlite ? QStringLiteral("PRAGMA busy_timeout = 100")
                               : QStringLiteral("SET lock_timeout = 100"));
            db->write([&] {
                db->nextKey(QStringLiteral("FAMILLES"), QStringLiteral("IDFAMILLE_FAMILLES"));
                attempt([&] {
                    other->write([&] {
                        other->nextKey(QStringLiteral("FAMILLES"), QStringLiteral("IDFAMILLE_FAMILLES"));
                    });
                });
            });
        } else if (cause == u"table") {
            attempt([&] { db->select(QStringLiteral("select * from T_NEWER_TABLE")); });
        } else if (cause == u"column") {
            attempt([&] { db->select(QStringLiteral("select AR_NEWER_COLUMN from ARTICLES")); });
        } else if (cause == u"corrupt") {
            db->write([&] {
                for (int i = 0; i < 2000; ++i)
                    db->exec(addCash, {i, QStringLiteral("mouvement de caisse numéro %1").arg(i)});
            });
            const int page = db->scalar(QStringLiteral("PRAGMA page_size")).toInt();
            const int root =
                db->scalar(QStringLiteral("select rootpage from sqlite_master where name = 'T_CASH'"))
                    .toInt();
            db.reset();
            other.reset();
            QFile f(qortest::lastTarget());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(qint64(root - 1) * page);
            f.write(QByteArray(page, '\xA5'));
            f.close();
            db = Database::open(qortest::lastTarget());
            attempt([&] { db->select(QStringLiteral("select sum(CA_VALUE) from T_CASH")); });
        } else if (cause == u"readonly") {
            db->exec(sqlite ? QStringLiteral("PRAGMA query_only = 1")
                            : QStringLiteral("SET default_transaction_read_only = on"));
            attempt([&] { db->exec(addCash, {10.0, QStringLiteral("fond")}); });
        } else if (cause == u"full") {
            const int pages = db->scalar(QStringLiteral("PRAGMA page_count")).toInt();
            db->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
            attempt([&] { db->exec(addCash, {10.0, QString(20000, u'x')}); });
        } else if (cause == u"lost") {
            const QVariant pid = db->scalar(QStringLiteral("select pg_backend_pid()"));
            other->scalar(QStringLiteral("select pg_terminate_backend(?)"), {pid});
            attempt([&] { db->scalar(QStringLiteral("select count(*) from ARTICLES")); });
        }
        QVERIFY2(error.has_value(), "no error raised");
        QCOMPARE(error->kind(), kind);
        const QString shown = error->display();
        QVERIFY2(shown.contains(says) && shown.contains(error->text()) &&
                     shown.indexOf(says) < shown.indexOf(error->text()),
                 qPrintable(shown));
    }

    // A station drops off the network while it holds the families' lock for a new key.
    // The other till either gets the lock once the server has ended the silent session,
    // or gives up in French after its own lock wait; either way within its bounds.
    void stationCutOffMidWriteHoldsTheOthersBriefly_data() {
        QTest::addColumn<int>("silentSessionEnds"); // ms, the cut-off station's session setting
        QTest::addColumn<int>("otherWaits");        // ms, the other till's lock wait
        QTest::addColumn<bool>("otherWrites");
        QTest::newRow("the other till writes once the server ends the silent session") << 300 << 8000 << true;
        QTest::newRow("the other till gives up in French while the silent session lasts")
            << 5000 << 200 << false;
    }
    void stationCutOffMidWriteHoldsTheOthersBriefly() {
        if (qortest::engine() != Engine::PostgreSQL) QSKIP("a server's network");
        QFETCH(int, silentSessionEnds);
        QFETCH(int, otherWaits);
        QFETCH(bool, otherWrites);
        auto base = qortest::newDatabase(false);
        const QStringList before = families(*base);
        const QUrl url(qortest::lastTarget());
        qortest::TcpProxy proxy(url.host(), quint16(url.port(5432)));
        auto cutOff = throughProxy(
            proxy, QStringLiteral("idle_in_transaction_session_timeout=%1").arg(silentSessionEnds));
        auto other = base->clone();
        other->exec(QStringLiteral("SET lock_timeout = %1").arg(otherWaits));

        std::optional<DbError> otherError, cutOffError;
        try {
            cutOff->write([&] {
                const qint64 key =
                    cutOff->nextKey(QStringLiteral("FAMILLES"), QStringLiteral("IDFAMILLE_FAMILLES"));
                proxy.cut();
                try {
                    addFamily(*other, QStringLiteral("autre poste"));
                } catch (const DbError& e) {
                    otherError = e;
                }
                proxy.restore();
                cutOff->exec(
                    QStringLiteral("insert into FAMILLES (IDFAMILLE_FAMILLES, DESFAMILLE_FAMILLES, FA_OLD) "
                                   "values (?, 'poste coupé', '0')"),
                    {key});
            });
        } catch (const DbError& e) {
            cutOffError = e;
        }
        QStringList expected = before;
        if (otherWrites) {
            QVERIFY(!otherError);
            // The server ended the cut-off station's session: its write is gone whole.
            QVERIFY(cutOffError);
            QCOMPARE(cutOffError->kind(), DbError::Kind::Lost);
            QVERIFY2(cutOffError->display().contains(u"coupée"), qPrintable(cutOffError->display()));
            expected << QStringLiteral("autre poste");
        } else {
            QVERIFY(otherError);
            QCOMPARE(otherError->kind(), DbError::Kind::Busy);
            QVERIFY2(otherError->display().contains(u"occupée"), qPrintable(otherError->display()));
            QVERIFY(!cutOffError);
            expected << QStringLiteral("poste coupé");
        }
        // The cut-off till works again on its next operation; the other till's retry goes through.
        addFamily(*cutOff, QStringLiteral("après retour"));
        expected << QStringLiteral("après retour");
        if (!otherWrites) {
            addFamily(*other, QStringLiteral("autre poste"));
            expected << QStringLiteral("autre poste");
        }
        QCOMPARE(families(*base), expected);
    }

    void brokenLinkIsToldThenReopened() {
        if (qortest::engine() != Engine::PostgreSQL) QSKIP("a server's network");
        auto base = qortest::newDatabase(false);
        const QUrl url(qortest::lastTarget());
        qortest::TcpProxy proxy(url.host(), quint16(url.port(5432)));
        auto till = throughProxy(proxy);
        const QString count = QStringLiteral("select count(*) from T_PAYMENT_LIST");
        const int methods = till->scalar(count).toInt();
        proxy.drop();
        for (int attempt = 0; attempt < 2; ++attempt) { // the link, then the server out of reach
            try {
                till->scalar(count);
                QFAIL("no error raised");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Lost);
                QVERIFY2(e.display().contains(u"coupée"), qPrintable(e.display()));
            }
        }
        proxy.restore();
        QCOMPARE(till->scalar(count).toInt(), methods);
        addFamily(*till, QStringLiteral("après retour"));
        QVERIFY(families(*base).contains(QStringLiteral("après retour")));
    }

    void keysAreLargestPlusOne() {
        auto db = qortest::emptyDatabase();
        Schema::create(*db);
        QCOMPARE(db->write([&] { return db->nextKey("ARTICLES", "IDTXT"); }), 1);
        db->exec(QStringLiteral("insert into ARTICLES (IDTXT, AR_OLD) values (41, '0')"));
        QCOMPARE(db->write([&] { return db->nextKey("ARTICLES", "IDTXT"); }), 42);
        QVERIFY_THROWS_EXCEPTION(DbError, db->nextKey("ARTICLES", "IDTXT")); // outside a transaction
    }

    void keysStayUniqueAcrossWorkstations() {
        // Two connections take keys in turn while one holds its transaction open:
        // the second waits for the first's commit instead of reading the same maximum.
        auto a = qortest::newDatabase(false);
        auto b = a->clone();
        const qint64 first = a->write([&] {
            const qint64 k = a->nextKey("FAMILLES", "IDFAMILLE_FAMILLES");
            a->exec(QStringLiteral("insert into FAMILLES (IDFAMILLE_FAMILLES, FA_OLD) values (?, '0')"), {k});
            return k;
        });
        const qint64 second = b->write([&] {
            const qint64 k = b->nextKey("FAMILLES", "IDFAMILLE_FAMILLES");
            b->exec(QStringLiteral("insert into FAMILLES (IDFAMILLE_FAMILLES, FA_OLD) values (?, '0')"), {k});
            return k;
        });
        QCOMPARE(second, first + 1);
    }

    void ticketNumbersAboveZeroAreUnique() {
        auto db = qortest::newDatabase(false);
        const QString ins = QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, HI_NOTICKET) values (?, ?)");
        db->exec(ins, {"261211120000", 0});
        db->exec(ins, {"261211120001", 0}); // drafts all carry 0
        db->exec(ins, {"261211120002", 5});
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(ins, {"261211120003", 5}));
    }
};

QOR_DB_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
