/*
 * Checks the text helpers behind the viewer with no database: how statements are classified, how
 * names are upper-cased, and which template each menu item fills in. It also covers how table
 * structures and result rows are exported, how a row is copied and how an order-by is extended.
 * Most cases are data-driven, and the config.ini cases write a temporary file for ViewerConfig to
 * read. All checks are pure string comparisons on the helpers' output.
 */
#include "viewer/ResultTable.h"
#include "viewer/StatementText.h"
#include "viewer/TableStructure.h"
#include "viewer/ViewerConfig.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace qor;

// The texts the viewer writes: statement kinds, templates, exports, config.ini.
class TestViewerText : public QObject {
    Q_OBJECT

  private slots:
    void statementKind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("select");
        QTest::newRow("lower-case select") << "select * from JNL" << true;
        // The é is folded to E before comparing, so "sélect" counts as a select.
        QTest::newRow("select spelled with an é") << "sélect * from JNL" << true;
        QTest::newRow("update") << "update JNL set X = 1" << false;
        // The kind is read from the very start of the text, so a leading blank makes it not a
        // select.
        QTest::newRow("a blank before the word is not a select") << " select 1" << false;
        // Only the first six letters are compared, so "SELECTION" also counts.
        QTest::newRow("selection is six letters of select") << "SELECTION" << true;
    }
    void statementKind() {
        QFETCH(QString, text);
        QFETCH(bool, select);
        QCOMPARE(StatementText::isSelect(text), select);
    }

    void folding() {
        // Accented lower-case vowels become plain capitals, while ç stays as it is.
        QCOMPARE(StatementText::foldUpper(QStringLiteral("àèéêëôöùûü açz")),
                 QStringLiteral("AEEEEOOUUU AçZ"));
    }

    void templates_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        // With a table, the template uses the given field and leaves {condition} for the operator
        // to fill in.
        QTest::newRow("select on a table") << "select"
                                           << "JNL"
                                           << "select NOSAISIE_JNL from JNL where {condition}";
        // Without a table, placeholder names stand in for the field, table and condition.
        QTest::newRow("select without a table") << "select"
                                                << ""
                                                << "select CHAMP from TABLE where Condition";
        QTest::newRow("drop table") << "drop table"
                                    << "JNL"
                                    << "DROP TABLE JNL";
        QTest::newRow("create table without a table")
            << "create table"
            << ""
            << "CREATE TABLE NomTable (NomChamp1 TypeChamp1, NomChamp2 TypeChamp2,...)";
        // The update form keeps the field even without a table, leaving two spaces where the table
        // name goes.
        QTest::newRow("update keeps the filled form without a table")
            << "update"
            << ""
            << "update  set NOSAISIE_JNL = 'nouvelle valeur' where {condition}";
        QTest::newRow("delete from") << "delete from"
                                     << "JNL"
                                     << "delete from JNL where {condition}";
    }
    void templates() {
        QFETCH(QString, item);
        QFETCH(QString, table);
        QFETCH(QString, text);
        QCOMPARE(StatementText::templateFor(item, table, QStringLiteral("NOSAISIE_JNL")), text);
    }

    void structureExport() {
        // The default-constructed entry and the memo field after it appear in neither export.
        const QList<FieldInfo> fields{
            TableStructure::describe(QStringLiteral("NUM"), QStringLiteral("integer"), 0, false),
            TableStructure::describe(QStringLiteral("NOM"), QStringLiteral("varchar(50)"), 0, false),
            {},
            {QStringLiteral("APRES"), QStringLiteral("memo"), QStringLiteral("(0)")}};
        // The line form ends every field with ", ", the last one included. The column form puts
        // "<>" before each field and joins them with newlines, with no trailing separator.
        QCOMPARE(TableStructure::exportLine(fields), QStringLiteral("NUM integer(4), NOM string(50), "));
        QCOMPARE(TableStructure::exportColumns(fields), QStringLiteral("<>NUM integer(4)\n<>NOM string(50)"));
    }

    void typeNames_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<bool>("autoinc");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        // An automatic key is reported as "autoinc" with size (4) whatever its declared type.
        QTest::newRow("automatic key") << "integer" << true << "autoinc"
                                       << "(4)";
        // Only this row passes a length (12); the other sizes come from the type alone.
        QTest::newRow("string with a length") << "character varying" << false << "string"
                                              << "(12)";
        QTest::newRow("text without a length") << "text" << false << "memo"
                                               << "(0)";
        QTest::newRow("small integer") << "smallint" << false << "smallint"
                                       << "(2)";
        QTest::newRow("floating point") << "double precision" << false << "decimal"
                                        << "(8)";
        // The precision in numeric(8,2) is not used for the size: like double precision it reports
        // (8).
        QTest::newRow("money") << "numeric(8,2)" << false << "decimal"
                               << "(8)";
        QTest::newRow("timestamp") << "timestamp without time zone" << false << "datetime"
                                   << "(8)";
        // An unknown type gives an empty type text and size (0).
        QTest::newRow("other types leave the cell empty") << "bytea" << false << ""
                                                          << "(0)";
    }
    void typeNames() {
        QFETCH(QString, declared);
        QFETCH(bool, autoinc);
        QFETCH(QString, type);
        QFETCH(QString, size);
        const FieldInfo f = TableStructure::describe(QStringLiteral("F"), declared,
                                                     declared == u"character varying" ? 12 : 0, autoinc);
        QCOMPARE(f.type, type);
        QCOMPARE(f.size, size);
    }

    void duplicateStatement() {
        const QList<FieldInfo> fields{{QStringLiteral("CODE"), QStringLiteral("memo"), {}},
                                      {QStringLiteral("CLE"), QStringLiteral("autoinc"), {}},
                                      {QStringLiteral("PRIX"), QStringLiteral("decimal"), {}}};
        // The autoinc field CLE is left out of both column lists, and the apostrophe in the key is
        // doubled. Lines break with CRLF, and the where uses the first field, CODE.
        const QString first =
            StatementText::duplicate({}, QStringLiteral("T"), fields, QStringLiteral("l'ardoise"));
        QCOMPARE(first,
                 QStringLiteral("insert into T (CODE, PRIX)\r\nselect CODE, PRIX\r\nfrom T where (CODE = "
                                "'l''ardoise')"));
        // Given an earlier statement and a null key, an or-clause testing the first field for null
        // is appended to it.
        QCOMPARE(StatementText::duplicate(first, QStringLiteral("T"), fields, QVariant()),
                 first + QStringLiteral(" or (CODE is null)"));
    }

    void columnPick() {
        QCOMPARE(StatementText::columnPick({}, QStringLiteral("JNL"), QStringLiteral("IDTXT")),
                 QStringLiteral("select * from JNL order by IDTXT"));
        // With an earlier statement the new column is added to its order by after a comma.
        QCOMPARE(StatementText::columnPick(QStringLiteral("select * from JNL order by IDTXT"),
                                           QStringLiteral("JNL"), QStringLiteral("JN_CTRL")),
                 QStringLiteral("select * from JNL order by IDTXT, JN_CTRL"));
    }

    void rowExport() {
        ResultTable t;
        t.columns = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
        t.rows << QVariantList{QStringLiteral("Café"), 7.43, QVariant(), QDate(2026, 12, 1)};
        t.rows << QVariantList{QStringLiteral("x"), 3, 0.1 + 0.2,
                               QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
        // Every value is followed by ';', the last one included, and a null gives an empty field.
        // 0.1 + 0.2 is written as 0.3. Dates are written yyyy-MM-dd, and date-times add hh:mm:ss.
        QCOMPARE(StatementText::exportRows(t), QStringList({QStringLiteral("Café;7.43;;2026-12-01;"),
                                                            QStringLiteral("x;3;0.3;2026-01-02 03:04:05;")}));
    }

    void configAtStart_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("target");
        QTest::newRow("key=value, as the viewer writes it")
            << QByteArray("BASE=/srv/qor/QOR.db\nAUTRE=1\n") << "/srv/qor/QOR.db";
        // A bare first line, as a till writes it, is also read, without its CRLF.
        QTest::newRow("the till's first line") << QByteArray("/srv/qor/QOR.db\r\n") << "/srv/qor/QOR.db";
        // A relative path is resolved against the folder given to databaseAtStart.
        QTest::newRow("relative path from the working folder")
            << QByteArray("BASE=DATA/QOR.db\n") << "{dossier}/DATA/QOR.db";
        // A server address is kept whole, options included.
        QTest::newRow("a server address with options")
            << QByteArray("postgresql://qor:qor@h:5432/qor?sslmode=require\n")
            << "postgresql://qor:qor@h:5432/qor?sslmode=require";
        // An empty BASE value, or an empty file, gives an empty target, so nothing is opened at
        // start.
        QTest::newRow("empty value opens nothing") << QByteArray("BASE=\n") << "";
        QTest::newRow("empty file opens nothing") << QByteArray() << "";
    }
    void configAtStart() {
        QFETCH(QByteArray, content);
        QFETCH(QString, target);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("config.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // {dossier} stands for the temporary folder, whose path is only known at run time.
        target.replace(QStringLiteral("{dossier}"), dir.path());
        QCOMPARE(ViewerConfig::databaseAtStart(dir.path()), target);
    }
};

QTEST_MAIN(TestViewerText)
#include "tst_viewertext.moc"
