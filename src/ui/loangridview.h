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
// row with black text, the selected centre in yellow with dark red text. Not
// editable, no scroll bars. A click anywhere and every pointer movement are
// reported.
//
// Tab reaches it (a click does not take the focus); the arrow, Home, End and
// Page keys then move a current cell, framed as the keyboard focus apart
// from the centre's colours, and Enter asks for the current data cell's
// schedule as a double click does. Screen readers get every cell with the
// row and column headers shown beside it (loangridaccessible.*).
class LoanGridView : public QTableView {
    Q_OBJECT
public:
    explicit LoanGridView(GridModel &grid, QWidget *parent = nullptr);

    const GridModel &grid() const { return m_grid; }

    // The current cell (column and row from 0), or (-1, -1) before the grid
    // has had the focus.
    int currentColumn() const;
    int currentRow() const;
    void setCurrentCell(int column, int row);
    static bool isDataCell(int column, int row) { return column > 0 && row > 0; }
    // Asks for the schedule of a data cell, as a double click on it does.
    void requestSchedule(int column, int row);

    static constexpr int kCellHeight = 20;
    static constexpr int kGridLine = 1;
    static constexpr int kBorder = 2;

signals:
    void gridClicked();
    // A double click on a data cell (column and row from 1), after the
    // first click's gridClicked; also Enter on the current data cell and
    // the cell's accessible action.
    void gridDoubleClicked(int column, int row);
    void gridMouseMoved();

protected:
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyShape();
    void keepCurrentCell();
    void restoreCurrentCell();

    GridModel &m_grid;
    GridTableModel *m_model;
    // The current cell across the model's resets, which every recalculation
    // that moves the shading brings.
    int m_keptColumn = -1;
    int m_keptRow = -1;
};

} // namespace tessaly
