/*
 * Builds SQL text for the viewer. It recognises select and insert statements, offers template
 * statements for menu items, and extends or creates statements from a picked row or column. Values
 * enter SQL through literal, which reuses ResultTable::text, and exportRows turns a result into
 * semicolon-separated lines.
 */
#include "viewer/StatementText.h"

namespace qor {

// Uppercases ASCII letters by subtracting 32 and maps the listed French accented lowercase letters
// to plain capitals. Everything else passes through unchanged, uppercase accents included;
// "sélect" becomes "SELECT".
QString StatementText::foldUpper(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'à':
            out += u'A';
            break;
        case u'è':
        case u'é':
        case u'ê':
        case u'ë':
            out += u'E';
            break;
        case u'ô':
        case u'ö':
            out += u'O';
            break;
        case u'ù':
        case u'û':
        case u'ü':
            out += u'U';
            break;
        default:
            out += (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
        }
    }
    return out;
}

bool StatementText::isSelect(const QString& text) {
    // Only the first six characters are compared, so leading blanks give false and "Selection"
    // counts as a select.
    return foldUpper(text.left(6)) == u"SELECT";
}

bool StatementText::isInsert(const QString& text) {
    return foldUpper(text.left(6)) == u"INSERT";
}

QStringList StatementText::structureItems() {
    return {QStringLiteral("create table"), QStringLiteral("drop table"), QStringLiteral("alter table")};
}

QStringList StatementText::dataItems() {
    return {QStringLiteral("select"), QStringLiteral("insert into"), QStringLiteral("update"),
            QStringLiteral("delete from")};
}

// A non-empty table picks the filled form of each template; an item not listed returns an empty
// string.
QString StatementText::templateFor(const QString& item, const QString& table, const QString& field) {
    const bool chosen = !table.isEmpty();
    if (item == u"create table")
        return chosen
                   ? QStringLiteral("CREATE TABLE ") + table +
                         QStringLiteral(" (NomChamp1 TypeChamp1, NomChamp2 TypeChamp2,...)")
                   : QStringLiteral("CREATE TABLE NomTable (NomChamp1 TypeChamp1, NomChamp2 TypeChamp2,...)");
    if (item == u"drop table")
        return chosen ? QStringLiteral("DROP TABLE ") + table : QStringLiteral("DROP TABLE NomTable");
    if (item == u"alter table")
        return chosen ? QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" Modifications")
                      : QStringLiteral("ALTER TABLE NomTable Modifications");
    if (item == u"select")
        return chosen ? QStringLiteral("select ") + field + QStringLiteral(" from ") + table +
                            QStringLiteral(" where {condition}")
                      : QStringLiteral("select CHAMP from TABLE where Condition");
    if (item == u"insert into")
        return chosen
                   ? QStringLiteral("insert into ") + table +
                         QStringLiteral(" (colonne 1, colonne 2, ...) values ('valeur 1', 'valeur 2', ...)")
                   : QStringLiteral("insert into TABLE (colonne 1, colonne 2, ...)VALUES ('valeur 1', "
                                    "'valeur 2', ...)");
    // "update" and "delete from" always take the filled form.
    if (item == u"update")
        return QStringLiteral("update ") + table + QStringLiteral(" set ") + field +
               QStringLiteral(" = 'nouvelle valeur' where {condition}");
    if (item == u"delete from")
        return QStringLiteral("delete from ") + table + QStringLiteral(" where {condition}");
    return {};
}

// Null or invalid values give NULL, and the listed numeric types stay bare. Every other type,
// dates and bools included, is quoted with inner quotes doubled: O'Neil becomes 'O''Neil'.
QString StatementText::literal(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return ResultTable::text(value);
    default: {
        QString s = ResultTable::text(value);
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    }
}

QString StatementText::duplicate(const QString& editor, const QString& table, const QList<FieldInfo>& fields,
                                 const QVariant& firstFieldValue) {
    // With no fields the editor text is returned unchanged.
    if (fields.isEmpty()) return editor;
    QStringList columns;
    for (const FieldInfo& f : fields)
        // The engine numbers the copy's automatic key itself.
        if (f.type != u"COUNTER" && f.type != u"autoinc") columns << f.name;
    const QString list = columns.join(QStringLiteral(", "));
    const QString first = fields.first().name;
    const QString value = StatementText::literal(firstFieldValue);
    // Only a real null gives "is null"; a string "NULL" is quoted by literal and compared with
    // "=".
    const QString condition =
        value == u"NULL" ? first + QStringLiteral(" is null") : first + QStringLiteral(" = ") + value;
    // A non-empty editor gets one more or-condition, so picking rows one after another widens the
    // same filter.
    if (!editor.isEmpty()) return editor + QStringLiteral(" or (") + condition + u')';
    // Fields ID (COUNTER) and NOM with first value 5 give "insert into T (NOM)", a CRLF, "select
    // NOM", a CRLF, then "from T where (ID = 5)".
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + list +
           QStringLiteral(")\r\nselect ") + list + QStringLiteral("\r\nfrom ") + table +
           QStringLiteral(" where (") + condition + u')';
}

QString StatementText::columnPick(const QString& editor, const QString& table, const QString& column) {
    // An existing statement gets the column appended after a comma; otherwise a new select ordered
    // by that column is made.
    if (!editor.isEmpty()) return editor + QStringLiteral(", ") + column;
    return QStringLiteral("select * from ") + table + QStringLiteral(" order by ") + column;
}

QStringList StatementText::exportRows(const ResultTable& rows) {
    QStringList lines;
    for (qsizetype r = 0; r < rows.rows.size(); ++r) {
        QString line;
        for (qsizetype c = 0; c < rows.columns.size(); ++c)
            line += rows.text(r, c) + u';';
        lines << line;
    }
    return lines;
}

} // namespace qor
