/*
 * Serves a ResultTable to Qt views as a flat, read-only grid. setRows swaps the whole table inside
 * a model reset, and the count, cell and header methods all read from that one stored copy.
 */
#include "viewer/ui/ResultModel.h"

namespace qor {

void ResultModel::setRows(ResultTable rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.rows.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.columns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    // Display and tooltip return the same cell text, so a value cut off in a narrow column can
    // still be read on hover.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return m_rows.text(index.row(), index.column());
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return m_rows.columns.value(section);
    // Vertical headers number rows from 1, e.g. section 0 shows 1.
    return section + 1;
}

} // namespace qor
