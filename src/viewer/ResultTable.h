#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>

namespace qor {

// The rows a select gave, as the row grid shows them.
struct ResultTable {
    QStringList columns;
    QList<QVariantList> rows;

    bool isEmpty() const { return columns.isEmpty(); }
    qsizetype columnIndex(const QString& name) const;
    // A value as shown and exported: dates in ISO form, numbers with ".", null as empty.
    static QString text(const QVariant& value);
    QString text(qsizetype row, qsizetype column) const { return text(rows.at(row).value(column)); }
};

} // namespace qor
