/*
 * Turns query values into the strings the grid shows and exports, and finds a column by name
 * without regard to case. The first match wins, and -1 is returned when no column matches.
 */
#include "viewer/ResultTable.h"

#include <QDate>
#include <QDateTime>

namespace qor {

qsizetype ResultTable::columnIndex(const QString& name) const {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString ResultTable::text(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits with a locale-independent point: 0.1 gives "0.1" and 1e20
        // gives "1e+20".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace qor
