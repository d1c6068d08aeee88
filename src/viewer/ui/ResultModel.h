/*
 * Declares a read-only table model over a ResultTable; setRows replaces the held table as a whole,
 * and rows() gives callers the same data the view shows.
 */
#pragma once
#include "viewer/ResultTable.h"

#include <QAbstractTableModel>

namespace qor {

// The row grid's view of the rows a statement gave.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(ResultTable rows);
    const ResultTable& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    // The only state, so every answer to the view comes from this table.
    ResultTable m_rows;
};

} // namespace qor
