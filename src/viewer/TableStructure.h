#pragma once
#include <QList>
#include <QString>

namespace qor {

class Database;

// One field of a table as the structure grid shows it: the name, the type
// ("autoinc", "string", "integer", "smallint", "byte", "decimal", "datetime",
// "boolean", "memo", or empty for any other type) and the size cell "(n)":
// the declared length of a string, the data size in bytes of the other types.
struct FieldInfo {
    QString name;
    QString type;
    QString size;
};

class TableStructure {
  public:
    // The fields of table, in their order, read from the engine's catalogue.
    static QList<FieldInfo> read(Database& db, const QString& table);
    // The grid's type name and size for a declared engine type.
    static FieldInfo describe(const QString& name, const QString& declaredType, int length,
                              bool autoIncrement);

    // "NAME type(size), " for every field, on one line.
    static QString exportLine(const QList<FieldInfo>& fields);
    // One field per line, each line starting with "<>".
    static QString exportColumns(const QList<FieldInfo>& fields);
};

} // namespace qor
