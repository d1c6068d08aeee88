#pragma once
#include "customers/Customer.h"

#include <QAbstractTableModel>
#include <functional>

class QTableView;

namespace qor {

// The customers a list shows, one row each, in the columns the list chooses. Rows
// are handed to the view a page at a time as it scrolls: 50,000 customers open at
// once, and a keystroke lays out only the rows in sight.
class CustomerModel : public QAbstractTableModel {
  public:
    struct Column {
        QString title;
        std::function<QString(const Customer&)> text;
    };
    explicit CustomerModel(QList<Column> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

    // Called with the customers of a page before they are shown (their details are read then).
    std::function<void(const QList<const Customer*>&)> beforeShow;

    void setCustomers(QList<const Customer*> customers);
    const QList<const Customer*>& customers() const { return m_all; }
    const Customer* at(int row) const { return row >= 0 && row < m_shown ? m_all.at(row) : nullptr; }
    // The row of a customer, the pages before it handed to the view; -1 when not listed.
    int rowOf(int id);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_shown; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int page = 100;

    // Column widths of a view of this model: the design width scaled by s, wider as far
    // as the header and the rows in sight need (up to three times the design width).
    static void fitColumns(QTableView* view, const QList<int>& designWidths, qreal s);

  private:
    void show(int count);
    QList<Column> m_columns;
    QList<const Customer*> m_all;
    int m_shown = 0;
};

} // namespace qor
