/*
 * Translates one Jet-style select query into SQL for SQLite or PostgreSQL, throwing JetSqlRefused
 * for anything it cannot carry over with the same meaning. tokenize splits the text into Tok
 * values, decoding strings, bracket names and date literals on the way. translate checks there is
 * a single select, turns a leading "top n" into a trailing "limit n", then hands the tokens to
 * Translator. Translator pairs the parentheses first, then range walks the tokens into Units,
 * recursing into groups and call arguments. assemble rewrites "&" joins within each stretch
 * between boundaries, and join lays the units out with blanks.
 */
#include "reports/JetSql.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <functional>

namespace qor::JetSql {

namespace {

// Word, Num and Op keep the source spelling; Str holds the decoded value with doubled quotes
// collapsed, and Date is already the target engine's literal.
struct Tok {
    enum Kind { Word, Num, Str, Date, Op, LPar, RPar, Comma, Semi, Bracket } kind;
    QString text; // Str: the value; Date: the literal of the engine; Bracket: the name
};

// Every rejection goes through here; being noreturn lets op and function end on a refuse call
// without a return value.
[[noreturn]] void refuse(const QString& construct, const QString& reason) {
    throw JetSqlRefused(construct, reason);
}

const QString notTranslated = QStringLiteral("cette caisse ne sait pas le traduire sans risque de donner un "
                                             "autre résultat");

// Any character at or above 0x80 starts a word, which takes in the no-break space that tokenize
// keeps inside names.
bool wordStart(QChar c) {
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}
bool wordChar(QChar c) {
    return wordStart(c) || c.isDigit();
}

// Inner single quotes are doubled: O'Neil becomes 'O''Neil'.
QString sqlString(const QString& value) {
    QString v = value;
    return u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// "#2018-06-01#", "#2018/06/01#", "#06/01/2018#" (month first, as the Jet engine
// reads it), each with an optional time.
QString dateLiteral(const QString& body, Engine engine) {
    // The ISO form is tried first, so "2018/06/01" is year first, while "06/01/2018" falls to the
    // second pattern and means the first of June.
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression us(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    QDate d;
    QRegularExpressionMatch m = iso.match(body);
    if (m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else {
        m = us.match(body);
        if (m.hasMatch()) d = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    }
    // A date that matches neither pattern leaves d default-constructed and invalid, as does an
    // impossible one such as 2018-02-30, so both are refused here.
    if (!d.isValid())
        refuse(u'#' + body + u'#', QStringLiteral("ce n'est pas une date lisible (AAAA-MM-JJ)"));
    const QString day = d.toString(Qt::ISODate);
    // Group 4 is empty when no time was written; m is whichever match succeeded.
    if (m.captured(4).isEmpty())
        return engine == Engine::PostgreSQL ? QStringLiteral("date ") + sqlString(day) : sqlString(day);
    // Seconds are optional; an absent group 6 reads as 0, so "2018-06-01 14:05" gives
    // '2018-06-01T14:05:00' on SQLite and timestamp '2018-06-01 14:05:00' on PostgreSQL.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid()) refuse(u'#' + body + u'#', QStringLiteral("l'heure n'est pas lisible"));
    // Stamps are stored as ISO text on SQLite, as timestamps on PostgreSQL.
    const QString hms = t.toString(QStringLiteral("HH:mm:ss"));
    return engine == Engine::PostgreSQL ? QStringLiteral("timestamp ") + sqlString(day + u' ' + hms)
                                        : sqlString(day + u'T' + hms);
}

// A single left-to-right pass in which each branch consumes its characters and moves i past them;
// dates are translated here, which is why the engine is needed.
QList<Tok> tokenize(const QString& s, Engine engine) {
    QList<Tok> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace() && c != QChar(0xA0)) { // a no-break space belongs to a name
            ++i;
        } else if (c == u'"' || c == u'\'') {
            QString value;
            int j = i + 1;
            for (;; ++j) {
                if (j >= n) refuse(s.mid(i, 20), QStringLiteral("le texte entre guillemets n'est pas fermé"));
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        value += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                value += s.at(j);
            }
            out << Tok{Tok::Str, value};
            i = j + 1;
        } else if (c == u'#') {
            // The next "#" closes the literal, so a date cannot contain one.
            const int j = s.indexOf(u'#', i + 1);
            if (j < 0) refuse(s.mid(i, 20), QStringLiteral("la date n'est pas fermée par « # »"));
            out << Tok{Tok::Date, dateLiteral(s.mid(i + 1, j - i - 1), engine)};
            i = j + 1;
        } else if (c == u'[') {
            const int j = s.indexOf(u']', i + 1);
            if (j < 0) refuse(s.mid(i, 20), QStringLiteral("le nom entre crochets n'est pas fermé"));
            // The name is kept exactly as written, blanks and all.
            out << Tok{Tok::Bracket, s.mid(i + 1, j - i - 1)};
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && s.at(j).isDigit())
                ++j;
            if (j < n && s.at(j) == u'.') {
                ++j;
                while (j < n && s.at(j).isDigit())
                    ++j;
            }
            // The exponent is consumed only when a digit follows the optional sign, so in "1e" j
            // stays on the "e".
            if (j < n && (s.at(j) == u'e' || s.at(j) == u'E')) {
                int k = j + 1;
                if (k < n && (s.at(k) == u'+' || s.at(k) == u'-')) ++k;
                if (k < n && s.at(k).isDigit()) {
                    j = k;
                    while (j < n && s.at(j).isDigit())
                        ++j;
                }
            }
            // A letter glued to a number, as in "2x" or "1e", is refused rather than read as a
            // number followed by a name.
            if (j < n && wordStart(s.at(j))) refuse(s.mid(i, j - i + 1), notTranslated);
            out << Tok{Tok::Num, s.mid(i, j - i)};
            i = j;
        } else if (wordStart(c)) {
            int j = i;
            while (j < n && wordChar(s.at(j)))
                ++j;
            out << Tok{Tok::Word, s.mid(i, j - i)};
            i = j;
        } else if (c == u'(') {
            out << Tok{Tok::LPar, QStringLiteral("(")};
            ++i;
        } else if (c == u')') {
            out << Tok{Tok::RPar, QStringLiteral(")")};
            ++i;
        } else if (c == u',') {
            out << Tok{Tok::Comma, QStringLiteral(",")};
            ++i;
        } else if (c == u';') {
            out << Tok{Tok::Semi, QStringLiteral(";")};
            ++i;
        } else {
            // Two-character operators are tried first so "<=" is not split into "<" and "="; any
            // other character becomes a one-character Op that op() may refuse.
            static const QStringList two = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                            QStringLiteral("!=")};
            const QString pair = s.mid(i, 2);
            if (two.contains(pair)) {
                out << Tok{Tok::Op, pair};
                i += 2;
            } else {
                out << Tok{Tok::Op, QString(c)};
                ++i;
            }
        }
    }
    return out;
}

// Stored lowercase; membership makes a word a boundary for "&" and keeps "in (" or "exists (" from
// being taken as function calls.
const QSet<QString>& keywords() {
    static const QSet<QString> k = {
        QStringLiteral("select"),  QStringLiteral("distinct"), QStringLiteral("all"),
        QStringLiteral("from"),    QStringLiteral("where"),    QStringLiteral("group"),
        QStringLiteral("by"),      QStringLiteral("order"),    QStringLiteral("having"),
        QStringLiteral("as"),      QStringLiteral("on"),       QStringLiteral("and"),
        QStringLiteral("or"),      QStringLiteral("not"),      QStringLiteral("in"),
        QStringLiteral("is"),      QStringLiteral("null"),     QStringLiteral("like"),
        QStringLiteral("between"), QStringLiteral("join"),     QStringLiteral("inner"),
        QStringLiteral("left"),    QStringLiteral("right"),    QStringLiteral("outer"),
        QStringLiteral("union"),   QStringLiteral("asc"),      QStringLiteral("desc"),
        QStringLiteral("case"),    QStringLiteral("when"),     QStringLiteral("then"),
        QStringLiteral("else"),    QStringLiteral("end"),      QStringLiteral("exists"),
        QStringLiteral("mod")};
    return k;
}

// Statements that would change the database or its session.
const QSet<QString>& writeWords() {
    static const QSet<QString> k = {
        QStringLiteral("insert"),    QStringLiteral("update"),   QStringLiteral("delete"),
        QStringLiteral("drop"),      QStringLiteral("create"),   QStringLiteral("alter"),
        QStringLiteral("replace"),   QStringLiteral("truncate"), QStringLiteral("grant"),
        QStringLiteral("revoke"),    QStringLiteral("pragma"),   QStringLiteral("attach"),
        QStringLiteral("detach"),    QStringLiteral("vacuum"),   QStringLiteral("reindex"),
        QStringLiteral("copy"),      QStringLiteral("lock"),     QStringLiteral("set"),
        QStringLiteral("begin"),     QStringLiteral("commit"),   QStringLiteral("rollback"),
        QStringLiteral("savepoint"), QStringLiteral("call"),     QStringLiteral("do"),
        QStringLiteral("execute"),   QStringLiteral("exec"),     QStringLiteral("with"),
        QStringLiteral("into")};
    return k;
}

struct Unit {
    QString text;
    bool boundary = false; // ends an "&" operand: keyword, comma, comparison
    bool amp = false;
    bool glue = false; // "." joins its neighbours without blanks
};

// Holds the tokens by reference, so the list must outlive it. The constructor fills match with a
// stack: each "(" index maps to its ")" index, other entries stay 0, and any unbalanced
// parenthesis is refused.
class Translator {
  public:
    Translator(const QList<Tok>& toks, Engine engine) : t(toks), pg(engine == Engine::PostgreSQL) {
        QList<int> open;
        match.resize(t.size());
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].kind == Tok::LPar) open << i;
            if (t[i].kind == Tok::RPar) {
                if (open.isEmpty())
                    refuse(QStringLiteral(")"),
                           QStringLiteral("une parenthèse est fermée sans être ouverte"));
                match[open.takeLast()] = i;
            }
        }
        if (!open.isEmpty()) refuse(QStringLiteral("("), QStringLiteral("une parenthèse n'est pas fermée"));
    }

    // Translates tokens [b, e) into text. A parenthesized group is translated by a recursive call
    // and becomes one unit, so "&" joining in assemble never crosses a parenthesis.
    QString range(int b, int e) {
        QList<Unit> units;
        for (int i = b; i < e;) {
            const Tok& k = t[i];
            switch (k.kind) {
            case Tok::LPar: {
                const int j = match[i];
                units << Unit{u'(' + range(i + 1, j) + u')'};
                i = j + 1;
                continue;
            }
            case Tok::RPar: // matched parentheses never reach here
            case Tok::Semi:
                refuse(k.text, QStringLiteral("une requête ne contient qu'une instruction"));
            case Tok::Comma:
                units << Unit{QStringLiteral(","), true};
                break;
            case Tok::Num:
                units << Unit{k.text};
                break;
            case Tok::Str:
                units << Unit{sqlString(k.text)};
                break;
            case Tok::Date:
                units << Unit{k.text};
                break;
            // A plain identifier is emitted bare; any other name is double-quoted with inner
            // double quotes doubled, so [Prix TTC] becomes "Prix TTC".
            case Tok::Bracket: {
                static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
                QString name = k.text;
                units << Unit{plain.match(name).hasMatch()
                                  ? name
                                  : u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'};
                break;
            }
            case Tok::Op:
                units << op(i);
                break;
            case Tok::Word: {
                const QString w = k.text.toLower();
                // A word followed by "(" is a call unless it is a keyword; left and right are both
                // join words and text functions, so before "(" they are taken as functions.
                const bool call = i + 1 < e && t[i + 1].kind == Tok::LPar;
                if (call && (!keywords().contains(w) || w == u"left" || w == u"right")) {
                    const int j = match[i + 1];
                    // The arguments are the tokens strictly between the call's parentheses.
                    units << Unit{function(k.text, args(i + 2, j))};
                    i = j + 1;
                    continue;
                }
                units << word(k.text, w);
                break;
            }
            }
            ++i;
        }
        return assemble(units);
    }

  private:
    const QList<Tok>& t;
    bool pg;
    QList<int> match;

    // Comparisons are boundaries, so in a & b = c only a and b are joined.
    Unit op(int i) {
        const QString& o = t[i].text;
        if (o == u"&") return Unit{QStringLiteral("&"), false, true};
        // 7 / 2 becomes 7 * 1.0 / 2, giving 3.5 rather than 3.
        if (o == u"/") return Unit{QStringLiteral("* 1.0 /")}; // never an integer division
        if (o == u"=" || o == u"<>" || o == u"<" || o == u">" || o == u"<=" || o == u">=" || o == u"!=")
            return Unit{o, true};
        // Only the direct neighbours are checked: "+" beside a string literal is refused, while
        // "+" between two columns passes as addition.
        if (o == u"+") {
            const bool textNear =
                (i > 0 && t[i - 1].kind == Tok::Str) || (i + 1 < t.size() && t[i + 1].kind == Tok::Str);
            if (textNear) refuse(QStringLiteral("+"), QStringLiteral("des textes se joignent avec « & »"));
            return Unit{o};
        }
        if (o == u"-" || o == u"*") return Unit{o};
        // The glue flag makes join write t . name as t.name.
        if (o == u".") return Unit{o, false, false, true};
        if (o == u"\\") refuse(o, QStringLiteral("la division entière n'est pas prise en charge"));
        refuse(o, notTranslated);
    }

    // Each word is checked against the special cases below in order, so "into" gets its own
    // message before the write-word check. A leading "top" was already removed by translate, so
    // one found here is out of place; "true" maps to -1 and "false" to 0, and "like" becomes ilike
    // on PostgreSQL.
    Unit word(const QString& original, const QString& w) {
        if (w == u"mod") return Unit{QStringLiteral("%")};
        if (w == u"like") return Unit{pg ? QStringLiteral("ilike") : QStringLiteral("like"), true};
        if (w == u"true") return Unit{QStringLiteral("-1")};
        if (w == u"false") return Unit{QStringLiteral("0")};
        if (w == u"top") refuse(original, QStringLiteral("« top » n'est pris qu'en tête de la requête"));
        if (w == u"into")
            refuse(original, QStringLiteral("une requête de statistiques ne crée pas de table"));
        static const QSet<QString> unknown = {QStringLiteral("distinctrow"), QStringLiteral("xor"),
                                              QStringLiteral("eqv"),         QStringLiteral("imp"),
                                              QStringLiteral("transform"),   QStringLiteral("pivot"),
                                              QStringLiteral("parameters")};
        if (unknown.contains(w)) refuse(original, notTranslated);
        if (writeWords().contains(w))
            refuse(original, QStringLiteral("une requête de statistiques ne fait que lire"));
        // A value ("null") joins like any other; keywords end what "&" joins.
        return Unit{original, keywords().contains(w) && w != u"null"};
    }

    // Splits [b, e) at commas outside nested parentheses, skipping each group through match, and
    // translates each argument with range. Empty parentheses give no arguments; "f(a,)" gives a
    // and an empty last argument.
    QStringList args(int b, int e) {
        QStringList out;
        if (b == e) return out;
        int start = b;
        for (int i = b; i < e; ++i) {
            if (t[i].kind == Tok::LPar) {
                i = match[i];
                continue;
            }
            if (t[i].kind == Tok::Comma) {
                out << range(start, i);
                start = i + 1;
            }
        }
        out << range(start, e);
        return out;
    }

    // PostgreSQL text functions need a text argument, so the value is cast there; SQLite takes it
    // as is.
    QString text(const QString& a) const { return pg ? QStringLiteral("cast(%1 as text)").arg(a) : a; }

    // Maps a unit to a strftime code on SQLite or an extract expression on PostgreSQL, both cast
    // to integer: year(d) on SQLite is cast(strftime('%Y', d) as integer). Both engines count
    // weekdays from 0 for Sunday, so adding 1 gives 1 for Sunday through 7 for Saturday. Callers
    // pass only keys of the table.
    QString part(const QString& unit, const QString& a) const {
        static const QHash<QString, QPair<QString, QString>> parts = {
            {QStringLiteral("year"), {QStringLiteral("%Y"), QStringLiteral("year from cast(%1 as date)")}},
            {QStringLiteral("month"), {QStringLiteral("%m"), QStringLiteral("month from cast(%1 as date)")}},
            {QStringLiteral("day"), {QStringLiteral("%d"), QStringLiteral("day from cast(%1 as date)")}},
            {QStringLiteral("hour"), {QStringLiteral("%H"), QStringLiteral("hour from cast(%1 as time)")}},
            {QStringLiteral("minute"),
             {QStringLiteral("%M"), QStringLiteral("minute from cast(%1 as time)")}},
            {QStringLiteral("second"),
             {QStringLiteral("%S"), QStringLiteral("second from cast(%1 as time)")}},
            {QStringLiteral("weekday"), {QStringLiteral("%w"), QStringLiteral("dow from cast(%1 as date)")}},
        };
        const auto p = parts.value(unit);
        const QString v = pg ? QStringLiteral("cast(extract(%1) as integer)").arg(p.second.arg(a))
                             : QStringLiteral("cast(strftime('%1', %2) as integer)").arg(p.first, a);
        return unit == u"weekday" ? u'(' + v + QStringLiteral(" + 1)") : v;
    }

    // The argument arrives already translated, so a Jet "mm" is now 'mm'; this strips the quotes
    // and undoes the doubling. A column or an expression is refused.
    static QString literalOf(const QString& name, const QString& arg) {
        static const QRegularExpression quoted(QStringLiteral("^'((?:[^']|'')*)'$"));
        const auto m = quoted.match(arg);
        if (!m.hasMatch())
            refuse(name + QStringLiteral("(…, ") + arg + u')',
                   QStringLiteral("le format doit être un texte entre guillemets"));
        return m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    }

    // Takes number patterns of "#" and "0" with optional decimals ("Fixed" being read as "0.00"),
    // or date patterns; null stays null.
    QString format(const QString& x, const QString& fmtArg) {
        const QString fmt = literalOf(QStringLiteral("format"), fmtArg);
        const QString shown = QStringLiteral("format(…, \"%1\")").arg(fmt);
        static const QRegularExpression number(QStringLiteral("^([#0]+)(?:\\.(0+))?$"));
        const QString f = fmt.compare(u"Fixed", Qt::CaseInsensitive) == 0 ? QStringLiteral("0.00") : fmt;
        const auto m = number.match(f);
        if (m.hasMatch()) {
            const QString whole = m.captured(1);
            const int decimals = int(m.captured(2).size());
            const int zeros = int(whole.count(u'0'));
            // "#" shows nothing for zero; "###0.00" always shows its unit digit.
            const bool emptyZero = zeros == 0 && decimals == 0;
            // Accepted: all-"#" patterns without decimals, and patterns whose one "0" ends the
            // whole part. "###0.00" with 3.14159 gives printf('%.2f', x), i.e. 3.14; "#" with 0.4
            // rounds to 0 and shows ''. "00", "0#" and "#.00" are refused.
            if (zeros > 1 || (zeros == 1 && !whole.endsWith(u'0')) || (zeros == 0 && decimals > 0))
                refuse(shown, notTranslated);
            const QString shownNumber =
                pg ? QStringLiteral("to_char(%1, 'FM999999999999990%2')")
                         .arg(x, decimals ? u'.' + QString(decimals, u'0') : QString())
                   : QStringLiteral("printf('%.%1f', %2)").arg(decimals).arg(x);
            if (emptyZero)
                return QStringLiteral(
                           "(case when %1 is null then null when round(%1) = 0 then '' else %2 end)")
                    .arg(x, shownNumber);
            return QStringLiteral("(case when %1 is null then null else %2 end)").arg(x, shownNumber);
        }
        // Dates: yyyy, mm (minutes after hh), dd, hh, nn, ss, with - / : . and blanks.
        QString lite, post;
        bool afterHour = false;
        for (int i = 0; i < f.size();) {
            int j = i;
            while (j < f.size() && f.at(j).toLower() == f.at(i).toLower())
                ++j;
            const QString p = f.mid(i, j - i).toLower();
            QString a, b;
            if (p == u"yyyy")
                a = QStringLiteral("%Y"), b = QStringLiteral("YYYY");
            else if (p == u"mm" && afterHour)
                a = QStringLiteral("%M"), b = QStringLiteral("MI");
            else if (p == u"mm")
                a = QStringLiteral("%m"), b = QStringLiteral("MM");
            else if (p == u"dd")
                a = QStringLiteral("%d"), b = QStringLiteral("DD");
            else if (p == u"hh")
                a = QStringLiteral("%H"), b = QStringLiteral("HH24");
            else if (p == u"nn")
                a = QStringLiteral("%M"), b = QStringLiteral("MI");
            else if (p == u"ss")
                a = QStringLiteral("%S"), b = QStringLiteral("SS");
            else if (QStringLiteral("-/:. ").contains(p.at(0)))
                a = b = p;
            else
                refuse(shown, notTranslated);
            if (p == u"hh")
                afterHour = true;
            else if (p.at(0) != u':')
                afterHour = false;
            lite += a;
            post += b;
            i = j;
        }
        return pg ? QStringLiteral("to_char(cast(%1 as timestamp), '%2')").arg(x, post)
                  : QStringLiteral("strftime('%1', %2)").arg(lite, x);
    }

    // Maps a Jet function to the target engine, checking its argument count with need. Names in
    // the same set keep their name and their arguments unchecked, so count(*) stays count(*)
    // because "*" passes op() unchanged.
    QString function(const QString& original, const QStringList& a) {
        const QString f = original.toLower();
        const auto shown = [&] { return original + QStringLiteral("(…)"); };
        const auto need = [&](int low, int high) {
            if (a.size() < low || a.size() > high)
                refuse(shown(),
                       QStringLiteral("le nombre de valeurs données à %1 ne convient pas").arg(original));
        };
        static const QSet<QString> same = {
            QStringLiteral("sum"),  QStringLiteral("count"), QStringLiteral("avg"),
            QStringLiteral("min"),  QStringLiteral("max"),   QStringLiteral("abs"),
            QStringLiteral("trim"), QStringLiteral("ltrim"), QStringLiteral("rtrim")};
        if (same.contains(f)) return f + u'(' + a.join(QStringLiteral(", ")) + u')';
        if (f == u"ucase" || f == u"lcase") {
            need(1, 1);
            return (f == u"ucase" ? QStringLiteral("upper(") : QStringLiteral("lower(")) + a[0] + u')';
        }
        if (f == u"len") {
            need(1, 1);
            return QStringLiteral("length(%1)").arg(text(a[0]));
        }
        // The start and optional length are passed on as they stand, both counted from 1.
        if (f == u"mid") {
            need(2, 3);
            return QStringLiteral("substr(%1, %2)").arg(text(a[0]), a.mid(1).join(QStringLiteral(", ")));
        }
        if (f == u"left") {
            need(2, 2);
            return QStringLiteral("substr(%1, 1, %2)").arg(text(a[0]), a[1]);
        }
        // On SQLite a negative start counts from the end, so right(x, 3) is substr(x, -(3)); a
        // count of 0 or less gives '', and the count expression is written twice.
        if (f == u"right") {
            need(2, 2);
            return pg ? QStringLiteral("right(%1, %2)").arg(text(a[0]), a[1])
                      : QStringLiteral("(case when %2 > 0 then substr(%1, -(%2)) else '' end)")
                            .arg(a[0], a[1]);
        }
        if (f == u"instr") {
            need(2, 2);
            return pg ? QStringLiteral("strpos(%1, %2)").arg(text(a[0]), a[1])
                      : QStringLiteral("instr(%1, %2)").arg(a[0], a[1]);
        }
        if (f == u"iif") {
            need(3, 3);
            return QStringLiteral("(case when %1 then %2 else %3 end)").arg(a[0], a[1], a[2]);
        }
        if (f == u"nz") {
            need(2, 2);
            return QStringLiteral("coalesce(%1, %2)").arg(a[0], a[1]);
        }
        // The places default to 0; on PostgreSQL rounding to places needs a numeric argument,
        // hence the cast.
        if (f == u"round") {
            need(1, 2);
            const QString places = a.size() > 1 ? a[1] : QStringLiteral("0");
            return pg ? QStringLiteral("round(cast(%1 as numeric), %2)").arg(a[0], places)
                      : QStringLiteral("round(%1, %2)").arg(a[0], places);
        }
        // A cast to integer cuts toward zero, so on SQLite a negative value is lowered by one when
        // the cut went up: -2.5 casts to -2, which is above -2.5, giving -3, while 2.5 gives 2.
        if (f == u"int") {
            need(1, 1);
            return pg ? QStringLiteral("floor(%1)").arg(a[0])
                      : QStringLiteral(
                            "(case when %1 < cast(%1 as integer) then cast(%1 as integer) - 1 else "
                            "cast(%1 as integer) end)")
                            .arg(a[0]);
        }
        // Cuts toward zero: -2.5 gives -2.
        if (f == u"fix") {
            need(1, 1);
            return pg ? QStringLiteral("trunc(%1)").arg(a[0])
                      : QStringLiteral("cast(%1 as integer)").arg(a[0]);
        }
        if (f == u"cstr") {
            need(1, 1);
            return QStringLiteral("cast(%1 as text)").arg(a[0]);
        }
        if (f == u"cdbl") {
            need(1, 1);
            return QStringLiteral("cast(%1 as %2)")
                .arg(a[0], pg ? QStringLiteral("double precision") : QStringLiteral("real"));
        }
        static const QSet<QString> parts = {QStringLiteral("year"),   QStringLiteral("month"),
                                            QStringLiteral("day"),    QStringLiteral("hour"),
                                            QStringLiteral("minute"), QStringLiteral("second"),
                                            QStringLiteral("weekday")};
        if (parts.contains(f)) {
            need(1, 1);
            return part(f, a[0]);
        }
        // The unit must be a quoted literal. For "q" the quarter is derived from the month: month
        // 5 gives (5 + 2) / 3 = 2. That "/" is written directly, not through op(), so it stays an
        // integer division.
        if (f == u"datepart") {
            need(2, 2);
            static const QHash<QString, QString> units = {{QStringLiteral("yyyy"), QStringLiteral("year")},
                                                          {QStringLiteral("m"), QStringLiteral("month")},
                                                          {QStringLiteral("d"), QStringLiteral("day")},
                                                          {QStringLiteral("h"), QStringLiteral("hour")},
                                                          {QStringLiteral("n"), QStringLiteral("minute")},
                                                          {QStringLiteral("s"), QStringLiteral("second")},
                                                          {QStringLiteral("w"), QStringLiteral("weekday")}};
            const QString unit = literalOf(original, a[0]).toLower();
            if (unit == u"q")
                return QStringLiteral("((%1 + 2) / 3)").arg(part(QStringLiteral("month"), a[1]));
            if (!units.contains(unit)) refuse(QStringLiteral("datepart(\"%1\", …)").arg(unit), notTranslated);
            return part(units.value(unit), a[1]);
        }
        if (f == u"date") {
            need(0, 0);
            return pg ? QStringLiteral("current_date") : QStringLiteral("date('now', 'localtime')");
        }
        // On SQLite the time is written with a "T", the same ISO form as stored stamps and date
        // literals.
        if (f == u"now") {
            need(0, 0);
            return pg ? QStringLiteral("localtimestamp")
                      : QStringLiteral("strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime')");
        }
        if (f == u"format") {
            need(2, 2);
            return format(a[0], a[1]);
        }
        refuse(shown(), QStringLiteral("cette fonction n'est pas prise en charge"));
    }

    // Units are cut into stretches that end at a boundary; a stretch holding any "&" becomes a
    // "||" chain whose operands are the units between the "&" signs, so a + b & c joins the text
    // of a + b with c. An empty operand, as in "& b" or "a & & b", is refused.
    QString assemble(const QList<Unit>& units) const {
        // "a & b": texts joined, an empty value counting as an empty text.
        QList<Unit> out;
        for (int i = 0; i < units.size();) {
            int j = i;
            while (j < units.size() && !units[j].boundary)
                ++j;
            bool amp = false;
            for (int k = i; k < j; ++k)
                amp = amp || units[k].amp;
            if (amp) {
                QStringList operands;
                QList<Unit> current;
                for (int k = i; k <= j; ++k) {
                    if (k == j || units[k].amp) {
                        if (current.isEmpty())
                            refuse(QStringLiteral("&"), QStringLiteral("il manque une valeur à joindre"));
                        const QString v = join(current);
                        // Numbers as the users' engine writes them: 1, not 1.0.
                        operands << (pg ? QStringLiteral("coalesce(cast(%1 as text), '')").arg(v)
                                        : QStringLiteral(
                                              "(case when typeof(%1) = 'real' then printf('%.15g', %1) "
                                              "else coalesce(cast(%1 as text), '') end)")
                                              .arg(v));
                        current.clear();
                    } else {
                        current << units[k];
                    }
                }
                out << Unit{operands.join(QStringLiteral(" || "))};
            } else {
                for (int k = i; k < j; ++k)
                    out << units[k];
            }
            // The boundary unit itself is copied unchanged after its stretch.
            if (j < units.size()) out << units[j];
            i = j + 1;
        }
        return join(out);
    }

    // Blanks go between units except beside a glued unit or before a comma: t . x , y gives "t.x,
    // y".
    static QString join(const QList<Unit>& units) {
        QString s;
        for (int i = 0; i < units.size(); ++i) {
            if (i > 0 && !units[i].glue && !units[i - 1].glue && units[i].text != u",") s += u' ';
            s += units[i].text;
        }
        return s;
    }
};

} // namespace

// Trailing semicolons are dropped and any other one is refused, so the text holds a single
// statement that must start with select.
QString translate(const QString& jet, Engine engine) {
    QList<Tok> toks = tokenize(jet, engine);
    while (!toks.isEmpty() && toks.last().kind == Tok::Semi)
        toks.removeLast();
    if (toks.isEmpty()) refuse(QString(), QStringLiteral("la requête est vide"));
    for (const Tok& k : toks)
        if (k.kind == Tok::Semi)
            refuse(QStringLiteral(";"), QStringLiteral("une requête ne contient qu'une instruction"));
    const QString first = toks.first().text.toLower();
    if (toks.first().kind != Tok::Word || first != u"select") {
        if (writeWords().contains(first))
            refuse(toks.first().text, QStringLiteral("une requête de statistiques ne fait que lire"));
        refuse(toks.first().text, QStringLiteral("une requête de statistiques commence par « select »"));
    }
    // "select [distinct] top n ..." becomes "... limit n".
    QString limit;
    int at = 1;
    if (at < toks.size() && toks[at].kind == Tok::Word &&
        (toks[at].text.compare(u"distinct", Qt::CaseInsensitive) == 0 ||
         toks[at].text.compare(u"all", Qt::CaseInsensitive) == 0))
        ++at;
    if (at + 1 < toks.size() && toks[at].kind == Tok::Word &&
        toks[at].text.compare(u"top", Qt::CaseInsensitive) == 0) {
        if (toks[at + 1].kind != Tok::Num || toks[at + 1].text.contains(u'.'))
            refuse(QStringLiteral("top"), QStringLiteral("« top » attend un nombre entier"));
        limit = toks[at + 1].text;
        if (at + 2 < toks.size() && toks[at + 2].kind == Tok::Word &&
            toks[at + 2].text.compare(u"percent", Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("top %1 percent").arg(limit), notTranslated);
        for (const Tok& k : toks)
            if (k.kind == Tok::Word && k.text.compare(u"union", Qt::CaseInsensitive) == 0)
                refuse(QStringLiteral("top … union"), notTranslated);
        toks.remove(at, 2);
    }
    // tr keeps a reference to toks, which lives until translate returns.
    Translator tr(toks, engine);
    QString sql = tr.range(0, int(toks.size()));
    if (!limit.isEmpty()) sql += QStringLiteral(" limit ") + limit;
    return sql;
}

} // namespace qor::JetSql
