#include "viewer/TableStructure.h"

#include "core/Database.h"

#include <QRegularExpression>

namespace qor {

FieldInfo TableStructure::describe(const QString& name, const QString& declaredType, int length,
                                   bool autoIncrement) {
    // Lower-cased so each test below compares against lower-case words; a length still missing is
    // then read from the first parenthesis, e.g. "VARCHAR(30)" with length 0 gives 30.
    const QString t = declaredType.trimmed().toLower();
    static const QRegularExpression lengthIn(QStringLiteral("\\((\\d+)"));
    if (length <= 0) {
        const auto m = lengthIn.match(t);
        if (m.hasMatch()) length = m.captured(1).toInt();
    }
    // A word matches the whole type or the type followed by "(", so "int" takes "int" and
    // "int(11)" but not "interval".
    const auto is = [&t](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t == QLatin1String(w) || t.startsWith(QLatin1String(w) + u'(')) return true;
        return false;
    };
    QString type;
    int bytes = 0;
    // Branches are tried in order: a generated key is "autoinc" whatever its type, and any type
    // containing "char" is a sized "string" when a length is known, else a "memo" of size 0.
    if (autoIncrement) {
        type = QStringLiteral("autoinc");
        bytes = 4;
    } else if ((t.contains(u"char") || t.startsWith(u"string")) && length > 0) {
        type = QStringLiteral("string");
        bytes = length;
    } else if (t.contains(u"char") || is({"text", "memo", "clob", "string"})) {
        type = QStringLiteral("memo");
    } else if (is({"integer", "int", "int4", "bigint", "int8", "long"})) {
        type = QStringLiteral("integer");
        bytes = 4;
    } else if (is({"smallint", "int2"})) {
        type = QStringLiteral("smallint");
        bytes = 2;
    } else if (is({"tinyint", "byte"})) {
        type = QStringLiteral("byte");
        bytes = 1;
    } else if (is({"real", "double", "double precision", "float", "float8", "float4", "numeric", "decimal",
                   "number", "currency"})) {
        type = QStringLiteral("decimal");
        bytes = 8;
    } else if (t.startsWith(u"date") || t.startsWith(u"timestamp") || t.startsWith(u"time")) {
        type = QStringLiteral("datetime");
        bytes = 8;
    } else if (is({"bool", "boolean", "bit"})) {
        type = QStringLiteral("boolean");
        bytes = 2;
    }
    // A type matched by no branch keeps an empty type name and the size "(0)".
    return {name, type, QStringLiteral("(%1)").arg(bytes)};
}

QList<FieldInfo> TableStructure::read(Database& db, const QString& table) {
    QList<FieldInfo> fields;
    if (db.engine() == Engine::SQLite) {
        const QString sql =
            db.scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"),
                      {table})
                .toString();
        // Any mention of autoincrement in the table's CREATE text is taken to apply to its integer
        // primary-key column, the only column SQLite lets carry it.
        const bool autoinc = sql.contains(QStringLiteral("autoincrement"), Qt::CaseInsensitive);
        const Rows rows =
            db.select(QStringLiteral("select name, type, pk from pragma_table_info(?)"), {table});
        for (const QSqlRecord& r : rows) {
            const QString type = r.value(1).toString();
            const bool key = r.value(2).toInt() > 0 && type.compare(u"integer", Qt::CaseInsensitive) == 0;
            fields << describe(r.value(0).toString(), type, 0, autoinc && key);
        }
    } else {
        const Rows rows = db.select(
            QStringLiteral("select column_name, data_type, character_maximum_length, column_default "
                           "from information_schema.columns where table_schema = current_schema() "
                           "and table_name = ? order by ordinal_position"),
            {table});
        // A column with no maximum length gives a null that converts to 0, leaving describe to
        // look for a length in the type text; a default calling nextval( marks a serial column as
        // autoinc.
        for (const QSqlRecord& r : rows)
            fields << describe(r.value(0).toString(), r.value(1).toString(), r.value(2).toInt(),
                               r.value(3).toString().startsWith(u"nextval("));
    }
    return fields;
}

namespace {

QString exportText(const QList<FieldInfo>& fields, const QString& before, const QString& separator) {
    QString text;
    for (const FieldInfo& f : fields) {
        // Fields are written up to the first one with no name, and every field written, the last
        // included, is followed by the separator.
        if (f.name.isEmpty()) break;
        text += before + f.name + u' ' + f.type;
        // The fixed-size types carry no size; the grid's type names are lower
        // case, so every size is written, as the structure grid shows it.
        static const QStringList noSize{QStringLiteral("INTEGER"), QStringLiteral("SMALLINT"),
                                        QStringLiteral("BIT"), QStringLiteral("REAL")};
        if (!noSize.contains(f.type)) text += f.size;
        text += separator;
    }
    return text;
}

} // namespace

QString TableStructure::exportLine(const QList<FieldInfo>& fields) {
    return exportText(fields, {}, QStringLiteral(", "));
}

QString TableStructure::exportColumns(const QList<FieldInfo>& fields) {
    QString text = exportText(fields, QStringLiteral("<>"), QStringLiteral("\n"));
    if (text.endsWith(u'\n')) text.chop(1);
    return text;
}

} // namespace qor
