#pragma once

#include "grid/gridmodel.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace tessaly {

// Shows a GridModel to the table view and keeps it told of every change.
class GridTableModel : public QAbstractTableModel, public GridObserver {
    Q_OBJECT
public:
    explicit GridTableModel(GridModel &grid, QObject *parent = nullptr);
    ~GridTableModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void gridCellChanged(int column, int row) override;
    void gridLayoutChanged() override;

    // The colours the cells are drawn in.
    QColor background(int column, int row) const;
    QColor foreground(int column, int row) const;

private:
    GridModel &m_grid;
};

// The loan grid on screen: fixed 75 x 20 cells, centred text, header cells in
// the button colours, data cells in the base colours, the yellow column and
// row with black text, the selected centre in yellow with dark red text. Not editable, no scroll bars, never takes the focus. A click
// anywhere and every pointer movement are reported.
class LoanGridView : public QTableView {
    Q_OBJECT
public:
    explicit LoanGridView(GridModel &grid, QWidget *parent = nullptr);

    GridTableModel *gridModel() const { return m_model; }

    static constexpr int kCellHeight = 20;
    static constexpr int kGridLine = 1;
    static constexpr int kBorder = 2;

signals:
    void gridClicked();
    // A double click on a data cell (column and row from 1), after the
    // first click's gridClicked.
    void gridDoubleClicked(int column, int row);
    void gridMouseMoved();

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void applyShape();

    GridModel &m_grid;
    GridTableModel *m_model;
};

} // namespace tessaly
