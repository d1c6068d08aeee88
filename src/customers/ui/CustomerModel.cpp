/*
 * Keeps every matching customer in m_all but exposes only the first m_shown as rows, growing by
 * `page` (100) through Qt's canFetchMore/fetchMore or through rowOf. beforeShow receives each new
 * batch before its rows are inserted, so the view never asks data() for a customer whose details
 * were not read.
 */
#include "customers/ui/CustomerModel.h"

#include "core/ui/DesignScale.h"

#include <QTableView>

namespace qor {

// Resets to zero rows, then shows the first page at once.
void CustomerModel::setCustomers(QList<const Customer*> customers) {
    beginResetModel();
    m_all = std::move(customers);
    m_shown = 0;
    endResetModel();
    show(page);
}

void CustomerModel::show(int count) {
    // Clamped to the list size. For example, with 250 customers, 200 shown and a count of 100,
    // `to` is 250. When nothing is left, nothing is signalled.
    const int to = int(std::min<qsizetype>(m_all.size(), m_shown + count));
    if (to <= m_shown) return;
    if (beforeShow) beforeShow(m_all.mid(m_shown, to - m_shown));
    beginInsertRows({}, m_shown, to - 1);
    m_shown = to;
    endInsertRows();
}

// For a customer at index 230 with 100 shown, show(230) shows every row, so the returned row
// exists in the view.
int CustomerModel::rowOf(int id) {
    for (qsizetype i = 0; i < m_all.size(); ++i)
        if (m_all.at(i)->id == id) {
            if (i >= m_shown) show(int(i - m_shown) + page);
            return int(i);
        }
    return -1;
}

QVariant CustomerModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_shown) return {};
    return m_columns.at(index.column()).text(*m_all.at(index.row()));
}

QVariant CustomerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= m_columns.size()) return {};
    return m_columns.at(section).title;
}

bool CustomerModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_shown < m_all.size();
}

void CustomerModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) show(page);
}

// resizeColumnToContents measures the header and the rows in sight, then the width is clamped.
// With a design width of 100, contents of 40 give 100 and contents of 350 give 300.
void CustomerModel::fitColumns(QTableView* view, const QList<int>& designWidths, qreal s) {
    for (int c = 0; c < designWidths.size(); ++c) {
        const int design = DesignScale::px(designWidths.at(c), s);
        view->resizeColumnToContents(c);
        view->setColumnWidth(c, std::clamp(view->columnWidth(c), design, 3 * design));
    }
}

} // namespace qor
