// The rules of the screen layer, checked on the sources: screens hold no SQL and no
// database rows, a screen never includes another subsystem's screen, logic never
// includes a widget, and nothing under src/ reaches into a program's start-up.
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A C++ source split into its string literals and its code without comments or literals.
struct Source {
    // Contents of each double-quoted literal in order, without the quotes; an escape is kept as
    // written, as the backslash and the character after it.
    QStringList literals;
    // Text outside comments and literals: each string literal leaves one space and each line
    // comment keeps its newline, while character literals and block comments leave nothing.
    QString code;
};

// One pass with a five-state machine over the raw text; each state only looks for the character
// that ends it, so a quote inside a comment or a slash pair inside a string changes nothing.
Source split(const QString& text) {
    Source s;
    enum { Code, String, Char, LineComment, BlockComment } state = Code;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A null look-ahead at the last character lets the two-character tests at the end fail
        // without reading past the text.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                // No skip is needed here, since the second slash is simply swallowed in the
                // LineComment state.
                state = LineComment;
            } else if (c == u'/' && next == u'*') {
                state = BlockComment;
                ++i;
            } else if (c == u'"') {
                state = String;
                literal.clear();
                // The space keeps the words on either side of the literal from joining into one
                // token that the word-boundary patterns of violations would misread.
                s.code += u' ';
            } else if (c == u'\'') {
                // Character literals are only tracked, never kept, so that '"' cannot open a
                // string.
                state = Char;
            } else {
                s.code += c;
            }
            break;
        case String:
            // The escaped character is taken with the backslash, so \" does not end the literal.
            if (c == u'\\') {
                literal += c;
                literal += next;
                ++i;
            } else if (c == u'"') {
                s.literals << literal;
                state = Code;
            } else {
                literal += c;
            }
            break;
        case Char:
            // Skipping the escaped character makes '\'' close at its last quote.
            if (c == u'\\')
                ++i;
            else if (c == u'\'')
                state = Code;
            break;
        case LineComment:
            if (c == u'\n') {
                state = Code;
                // The newline is kept so that the code keeps its lines after comments are removed.
                s.code += c;
            }
            break;
        case BlockComment:
            if (c == u'*' && next == u'/') {
                state = Code;
                ++i;
            }
            break;
        }
    }
    return s;
}

// Every #include at the start of a line, in order. MultilineOption makes ^ match after each
// newline, and the scan reads the raw text, not the output of split.
QStringList includes(const QString& text) {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])"),
                                            QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = include.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The subsystem of a path under src/ ("order" for "src/order/ui/Tsaisiefmx.cpp"), or of
// an include ("order/ui/Tsaisiefmx.h").
QString subsystem(const QString& path) {
    // With no "src" segment, indexOf gives -1 and value(0) takes the first segment. value gives an
    // empty string when nothing follows "src".
    const QStringList parts = path.split(u'/');
    const qsizetype src = parts.indexOf(QStringLiteral("src"));
    return parts.value(src + 1);
}
// A ui directory in any position counts. "src/core/ui/TillApplication.cpp" and the include
// "order/ui/Tsaisiefmx.h" are screens, while "src/order/OrderStore.cpp" is not.
bool isScreen(const QString& path) {
    return path.contains(QStringLiteral("/ui/")) || path.startsWith(u"ui/") ||
           path.section(u'/', 1, 1) == u"ui";
}

// The header directory is looked up once. A bare <QPushButton> counts because that file exists
// under QtWidgets, while <QDate> fails the lookup.
bool isWidgetHeader(const QString& header) {
    static const QString widgets =
        QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets/");
    if (header.startsWith(u"QtWidgets/")) return true;
    return !header.contains(u'/') && header.startsWith(u'Q') && QFile::exists(widgets + header);
}

// What is wrong with a file of src/, given its path relative to the repository.
QStringList violations(const QString& path, const QString& text) {
    QStringList found;
    const bool screen = isScreen(path);
    const QString own = subsystem(path);
    for (const QString& inc : includes(text)) {
        // This rule holds for screens and logic alike, so even the screen
        // src/core/ui/TillApplication.cpp may not include TillScreens.h.
        if (inc.startsWith(u"apps/") || inc.startsWith(u"qor9/") || inc == u"TillScreens.h")
            found << QStringLiteral("includes the program's start-up: ") + inc;
        // A screen may include screens of its own subsystem and of core. From order,
        // "core/ui/TouchStyle.h" passes and "checkout/ui/Tpaiementform.h" fails.
        if (screen && inc.contains(u"/ui/") && inc.section(u'/', 0, 0) != own &&
            inc.section(u'/', 0, 0) != u"core")
            found << QStringLiteral("a screen includes another subsystem's screen: ") + inc;
        // <QLabel> is allowed in a screen only because this rule looks at non-screens alone.
        if (!screen && (inc.contains(u"/ui/") || isWidgetHeader(inc)))
            found << QStringLiteral("logic includes a screen or widget header: ") + inc;
        if (screen && inc.startsWith(u"QSql")) found << QStringLiteral("a screen includes ") + inc;
    }
    // Logic files stop here, so SQL held by logic, such as in EntryCatalog.cpp, is never reported.
    if (!screen) return found;
    const Source s = split(text);
    // Each literal is matched on its own, case-insensitively. A statement split over adjacent
    // literals is still caught when one piece holds a keyword pair, as in "update SAISIES set
    // SA_INFO = ? " for update\s+\w+\s+set.
    static const QRegularExpression sql(
        QStringLiteral(R"(\b(select\s.*\bfrom\b|select\s+(\*|count|sum|max|min|distinct)\b|insert\s+into\b|)"
                       R"(delete\s+from\b|update\s+\w+\s+set\b|alter\s+table\b|create\s+(table|index)\b|)"
                       R"(drop\s+table\b|lock\s+table\b))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& literal : s.literals)
        if (sql.match(literal).hasMatch()) found << QStringLiteral("SQL in a screen: \"%1\"").arg(literal);
    // This runs on code with comments and literals removed, so a commented select passes.
    // SelectRows does not match either, since no word boundary falls before its Rows.
    static const QRegularExpression rows(QStringLiteral(R"(\b(Rows|QSql\w+)\b)"));
    for (auto it = rows.globalMatch(s.code); it.hasNext();)
        found << QStringLiteral("database rows in a screen: ") + it.next().captured(1);
    // A database-named object followed by a statement call is reported. Passing *m_ctx.db as an
    // argument to logic has no call after it and passes.
    static const QRegularExpression call(
        QStringLiteral(R"(\b(db|logdb|m_db|database)\s*(->|\.)\s*(exec|scalar|select|query|write)\s*\()"));
    for (auto it = call.globalMatch(s.code); it.hasNext();)
        found << QStringLiteral("a screen runs a statement: ") + it.next().captured(0);
    return found;
}

} // namespace

class TestScreenRules : public QObject {
    Q_OBJECT
  private slots:
    // The checker itself, on small sources: each rule catches its fault, and what the
    // screens legitimately hold passes.
    void checkerFindsEachFault_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // The faulty column is true when at least one finding is expected.
        QTest::addColumn<bool>("faulty");
        // Every screen case uses this path, so its subsystem is "order".
        const QString screen = QStringLiteral("src/order/ui/Tsaisiefmx.cpp");
        QTest::newRow("a select in a screen")
            << screen << R"(db.select(QStringLiteral("select * from ARTICLES"));)" << true;
        QTest::newRow("a statement split over literals")
            << screen
            << "const QString q = QStringLiteral(\"update SAISIES set SA_INFO = ? \"\n \"where X\");" << true;
        QTest::newRow("a count in a screen") << screen << R"(m(QStringLiteral("select count(*) "));)" << true;
        QTest::newRow("rows handed to a screen")
            << screen << "const Rows rows = m_catalog.articles(1);" << true;
        QTest::newRow("a record in a screen") << screen << "for (const QSqlRecord& r : list) {}" << true;
        QTest::newRow("a statement run from a screen") << screen << "m_ctx.db->exec(q, {1});" << true;
        QTest::newRow("a screen including another subsystem's screen")
            << screen << "#include \"checkout/ui/Tpaiementform.h\"\n"
            << true;
        QTest::newRow("logic including a widget")
            << QStringLiteral("src/order/OrderStore.cpp") << "#include <QPushButton>\n"
            << true;
        QTest::newRow("logic including a screen")
            << QStringLiteral("src/core/Startup.cpp") << "#include \"rooms/ui/Tmainform.h\"\n"
            << true;
        QTest::newRow("a library including the program's wiring")
            << QStringLiteral("src/core/ui/TillApplication.cpp") << "#include \"TillScreens.h\"\n"
            << true;
        QTest::newRow("a screen including shared touch widgets and logic")
            << screen
            << "#include \"core/ui/TouchStyle.h\"\n#include \"checkout/Payments.h\"\n#include <QLabel>\n"
            << false;
        QTest::newRow("a screen passing the database to logic")
            << screen << "const auto list = Payments::methods(*m_ctx.db);" << false;
        QTest::newRow("selection words and French texts")
            << screen
            << "sg1->setSelectionBehavior(QAbstractItemView::SelectRows);\n"
               "inform(QStringLiteral(\"Sélectionnez une table pour la mettre à jour\"));\n"
               "// select * from ARTICLES (a comment)\n"
            << false;
        QTest::newRow("logic holding its SQL")
            << QStringLiteral("src/order/EntryCatalog.cpp")
            << R"(m_db.select(QStringLiteral("select * from FAMILLES"));)" << false;
    }
    void checkerFindsEachFault() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(bool, faulty);
        const QStringList found = violations(path, text);
        // The row passes when findings exist exactly when faults are expected. On failure the
        // message lists what was found.
        QVERIFY2(found.isEmpty() != faulty, qPrintable(found.join(u'\n')));
    }

    void theSourcesFollowTheRules() {
        // QOR_SOURCE_DIR gives the repository root, so paths are read against the real source
        // tree.
        const QString root = QStringLiteral(QOR_SOURCE_DIR);
        QStringList found;
        int files = 0;
        QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The relative path starts with "src/", which is the form that subsystem and isScreen
            // expect.
            const QString relative = file.mid(root.size() + 1);
            for (const QString& v : violations(relative, QString::fromUtf8(f.readAll())))
                found << relative + QStringLiteral(": ") + v;
            ++files;
        }
        // This keeps a wrong root, which would find no files, from passing with an empty list.
        QVERIFY(files > 0);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

// A core application is enough here, because only file text is read.
QTEST_GUILESS_MAIN(TestScreenRules)
#include "tst_screenrules.moc"
