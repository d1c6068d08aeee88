/*
 * Drives the viewer's main window through its widgets, found by object name, the way the operator
 * would: opening a base, clicking a table in the list, running a statement with F9 and a script
 * with F5, and committing with the button. qortest::ScriptedPrompt collects the messages the
 * window shows, so each failure is checked by its text. A second connection from Database::open
 * checks what other workstations see before and after the commit.
 */
#include "support/TestDb.h"

#include "viewer/ui/ResultModel.h"
#include "viewer/ui/TMainForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace qor;

// The viewer's window driven as an operator would: keys and clicks.
class TestTabuloScreen : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;

    // Stops the whole run with qFatal, rather than failing one check, when no child has that
    // object name.
    template <class W> static W* child(QWidget& w, const char* name) {
        W* c = w.findChild<W*>(QString::fromLatin1(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }
    // Sets the whole text at once and gives the editor focus before the F9 or F5 key click that is
    // sent to it.
    static void type(TMainForm& w, const QString& text) {
        w.editor()->setPlainText(text);
        w.editor()->setFocus();
    }

  private slots:
    // Points the runtime folder at a temporary one, so an instance lock left by a till on this
    // machine cannot reach the window.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8()); }

    void browsesChangesAndCommits() {
        qortest::newDatabase(true).reset();
        const QString target = qortest::lastTarget();
        qortest::ScriptedPrompt prompt;
        TMainForm w;
        w.show();
        QVERIFY(!child<QToolButton>(w, "S04")->isVisibleTo(&w));
        QVERIFY(w.openDatabase(target));
        QVERIFY(child<QToolButton>(w, "S04")->isVisibleTo(&w));
        QVERIFY(child<QLabel>(w, "LabelRep")->text().startsWith(QStringLiteral("       ")));

        auto* tables = child<QListWidget>(w, "ListBox2");
        const auto found = tables->findItems(QStringLiteral("articles"), Qt::MatchFixedString);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(tables->viewport(), Qt::LeftButton, {},
                          tables->visualItemRect(found.first()).center());
        // Clicking the item fills the rows, and the counter then reads "(n) " with the same n,
        // e.g. "(12) " for 12 articles.
        const int articles = w.rows()->rowCount();
        QVERIFY(articles > 10);
        QCOMPARE(w.counter()->text(), QStringLiteral("(%1) ").arg(articles));
        QVERIFY(child<QTableWidget>(w, "StringGrid1")->rowCount() > 10);
        QTest::mouseClick(child<QToolButton>(w, "S01"), Qt::LeftButton);
        QVERIFY(w.editor()->toPlainText().contains(QStringLiteral("integer(4), ")));

        // A select that fails leaves no rows behind, and says why.
        type(w, QStringLiteral("select NO_SUCH_COLUMN from ARTICLES"));
        QTest::keyClick(w.editor(), Qt::Key_F9);
        QCOMPARE(w.rows()->rowCount(), 0);
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(prompt.shown.first().contains(QStringLiteral("no_such_column"), Qt::CaseInsensitive));

        auto* commit = child<QPushButton>(w, "btnvalider");
        QVERIFY(!commit->isEnabled());
        type(w, QStringLiteral("update ARTICLES set AR_COLOR = 'FF0000'"));
        QTest::keyClick(w.editor(), Qt::Key_F9);
        QVERIFY(commit->isEnabled());
        QVERIFY(child<QLabel>(w, "lblpending")
                    ->text()
                    .startsWith(QStringLiteral("1 modification(s) en attente")));
        // The update changed every article but is still uncommitted, so this separate connection
        // counts 0 red rows; after the click it counts all of them.
        auto other = Database::open(target);
        QCOMPARE(
            other->scalar(QStringLiteral("select count(*) from ARTICLES where AR_COLOR = 'FF0000'")).toInt(),
            0);
        QTest::mouseClick(commit, Qt::LeftButton);
        QVERIFY(!commit->isEnabled());
        QCOMPARE(
            other->scalar(QStringLiteral("select count(*) from ARTICLES where AR_COLOR = 'FF0000'")).toInt(),
            articles);

        // A script that fails names its line.
        type(w, QStringLiteral("delete from ARTICLES\nselect nothing from nowhere"));
        QTest::keyClick(w.editor(), Qt::Key_F5);
        QVERIFY2(prompt.shown.last().startsWith(QStringLiteral("Ligne 2 : select nothing from nowhere")),
                 qPrintable(prompt.shown.last()));
        QVERIFY(!commit->isEnabled());
        QCOMPARE(other->scalar(QStringLiteral("select count(*) from ARTICLES")).toInt(), articles);
    }
};

QOR_DB_TEST_MAIN(TestTabuloScreen)
#include "tst_tabuloscreen.moc"
