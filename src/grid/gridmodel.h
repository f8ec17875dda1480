#pragma once

#include <QString>

#include <array>

namespace tessaly {

// Told of every change, so a view can repaint only what moved.
class GridObserver {
public:
    virtual ~GridObserver() = default;
    virtual void gridCellChanged(int column, int row) = 0;
    // Named apart from QAbstractItemModel's signals, which a view model that
    // is also an observer would otherwise hide.
    virtual void gridLayoutChanged() = 0; // row count, widths, selection or colours
};

// The loan grid as text cells addressed (column, row): column 0 and row 0
// are headers, (0, 0) the corner label, the rest data cells.
class GridModel {
public:
    static constexpr int kColumns = 8;
    static constexpr int kMaxRows = 12;
    static constexpr int kCentreColumn = 4;
    static constexpr int kCentreRow = 6;
    static constexpr int kDefaultColumnWidth = 75;

    enum class Shade { Normal, Yellow };

    const QString &cell(int column, int row) const;
    // Copies into the cell's own string, whose room is reused from run to run.
    void setCell(int column, int row, QStringView text);

    int columnCount() const { return kColumns; }
    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    // The single selected cell, or (-1, -1) when none is.
    int selectedColumn() const { return m_selColumn; }
    int selectedRow() const { return m_selRow; }
    void setSelection(int column, int row);

    Shade columnShade(int column) const;
    Shade rowShade(int row) const;
    void setColumnShade(int column, Shade shade);
    void setRowShade(int row, Shade shade);

    void setObserver(GridObserver *observer) { m_observer = observer; }

private:
    void checkCell(int column, int row) const;
    void notifyLayout()
    {
        if (m_observer)
            m_observer->gridLayoutChanged();
    }

    std::array<std::array<QString, kMaxRows>, kColumns> m_cells;
    std::array<int, kColumns> m_widths{kDefaultColumnWidth, kDefaultColumnWidth, kDefaultColumnWidth,
                                       kDefaultColumnWidth, kDefaultColumnWidth, kDefaultColumnWidth,
                                       kDefaultColumnWidth, kDefaultColumnWidth};
    std::array<Shade, kColumns> m_columnShades{};
    std::array<Shade, kMaxRows> m_rowShades{};
    int m_rowCount = kMaxRows;
    int m_selColumn = -1;
    int m_selRow = -1;
    GridObserver *m_observer = nullptr;
};

} // namespace tessaly
