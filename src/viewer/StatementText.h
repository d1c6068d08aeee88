#pragma once
#include "viewer/ResultTable.h"
#include "viewer/TableStructure.h"

#include <QString>
#include <QStringList>

namespace qor {

// The texts the viewer writes into its statement editor or its files.
class StatementText {
  public:
    // Upper case with the French accents of à, è é ê ë, ô ö, ù û ü folded;
    // other letters a..z to A..Z, every other character as it is.
    static QString foldUpper(const QString& text);
    // The statement kind test: the folded text starts with "SELECT".
    static bool isSelect(const QString& text);
    static bool isInsert(const QString& text);

    // The statement lists' items and the template each writes, filled with the
    // current table and field when one is chosen.
    static QStringList structureItems(); // create table, drop table, alter table
    static QStringList dataItems();      // select, insert into, update, delete from
    static QString templateFor(const QString& item, const QString& table, const QString& field);

    // An SQL literal for a value shown in the grid: numbers as they are, text
    // between single quotes with embedded quotes doubled, NULL for no value.
    static QString literal(const QVariant& value);

    // "Dupliquer": the insert ... select statement copying the row whose first
    // field has value; appended as " or (...)" when the editor already holds one.
    static QString duplicate(const QString& editor, const QString& table, const QList<FieldInfo>& fields,
                             const QVariant& firstFieldValue);
    // A click on a column title after a double click on the grid.
    static QString columnPick(const QString& editor, const QString& table, const QString& column);

    // The export of the rows: each value followed by ";", one line per row.
    static QStringList exportRows(const ResultTable& rows);
};

} // namespace qor
