/*
 * Bounds-checked storage for the grid's texts, widths, shades and selection, with change notices
 * to one optional observer. Each function taking a cell, column or row index validates it before
 * touching anything, and the setters return early when the value is unchanged. A notice goes out
 * after the new state is stored, so an observer that reads back sees it.
 */
#include "gridmodel.h"

#include <algorithm>
#include <stdexcept>

namespace tessaly {

void GridModel::checkCell(int column, int row) const
{
    // Rows are checked against kMaxRows, not the current row count, so rows hidden by setRowCount
    // keep their text and stay writable.
    if (column < 0 || column >= kColumns || row < 0 || row >= kMaxRows)
        throw std::out_of_range("grid cell out of range");
}

const QString &GridModel::cell(int column, int row) const
{
    checkCell(column, row);
    return m_cells[column][row];
}

void GridModel::setCell(int column, int row, QStringView text)
{
    checkCell(column, row);
    QString &current = m_cells[column][row];
    // Rewriting a cell with the same text ends here and notifies nobody.
    if (current == text)
        return;
    current.resize(text.size());
    std::copy(text.begin(), text.end(), current.begin());
    if (m_observer)
        m_observer->gridCellChanged(column, row);
}

void GridModel::setRowCount(int rows)
{
    if (rows < 0 || rows > kMaxRows)
        throw std::out_of_range("grid row count out of range");
    if (rows == m_rowCount)
        return;
    m_rowCount = rows;
    notifyLayout();
}

int GridModel::columnWidth(int column) const
{
    // Row 0 is within range for every grid, so this tests the column alone.
    checkCell(column, 0);
    return m_widths[column];
}

void GridModel::setColumnWidth(int column, int width)
{
    checkCell(column, 0);
    if (m_widths[column] == width)
        return;
    m_widths[column] = width;
    notifyLayout();
}

void GridModel::setSelection(int column, int row)
{
    // Only the full pair (-1, -1) skips the check; a half pair such as (-1, 3) throws.
    if (column != -1 || row != -1)
        checkCell(column, row);
    if (column == m_selColumn && row == m_selRow)
        return;
    m_selColumn = column;
    m_selRow = row;
    notifyLayout();
}

GridModel::Shade GridModel::columnShade(int column) const
{
    checkCell(column, 0);
    return m_columnShades[column];
}

GridModel::Shade GridModel::rowShade(int row) const
{
    checkCell(0, row);
    return m_rowShades[row];
}

void GridModel::setColumnShade(int column, Shade shade)
{
    checkCell(column, 0);
    if (m_columnShades[column] == shade)
        return;
    m_columnShades[column] = shade;
    notifyLayout();
}

void GridModel::setRowShade(int row, Shade shade)
{
    checkCell(0, row);
    if (m_rowShades[row] == shade)
        return;
    m_rowShades[row] = shade;
    notifyLayout();
}

} // namespace tessaly
