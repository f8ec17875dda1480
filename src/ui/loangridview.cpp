#include "loangridview.h"

#include "loangridaccessible.h"
#include "platform/errorhook.h"
#include "platform/windowstyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tessaly {

namespace {
const QColor kCrossYellow(0xff, 0xff, 0x00);
// Draws a cell in its own colours only: the keyboard's frame is the view's,
// drawn once over the cell, so no style's focus fill dims the cell's text.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};
} // namespace

GridTableModel::GridTableModel(GridModel &grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
{
    m_grid.setObserver(this);
}

GridTableModel::~GridTableModel()
{
    m_grid.setObserver(nullptr);
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.rowCount();
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

// Every cell's text and background are one pair: the palette's button face
// with its button text for the headers and its base with its text for the
// data, so a dark or high-contrast desktop keeps them readable; the yellow
// of the centre cross is fixed, and so is the text drawn on it.
QColor GridTableModel::background(int column, int row) const
{
    if (column == 0 || row == 0)
        return QApplication::palette().color(QPalette::Button);
    if (column == m_grid.selectedColumn() && row == m_grid.selectedRow())
        return kCrossYellow;
    if (m_grid.columnShade(column) == GridModel::Shade::Yellow || m_grid.rowShade(row) == GridModel::Shade::Yellow)
        return kCrossYellow;
    return QApplication::palette().color(QPalette::Base);
}

QColor GridTableModel::foreground(int column, int row) const
{
    if (column == 0 || row == 0)
        return QApplication::palette().color(QPalette::ButtonText);
    if (column == m_grid.selectedColumn() && row == m_grid.selectedRow())
        return kTextRed;
    if (background(column, row) == kCrossYellow)
        return Qt::black;
    return QApplication::palette().color(QPalette::Text);
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column(), row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_grid.cell(column, row);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return background(column, row);
    case Qt::ForegroundRole:
        return foreground(column, row);
    default:
        return {};
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void GridTableModel::gridCellChanged(int column, int row)
{
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void GridTableModel::gridLayoutChanged()
{
    beginResetModel();
    endResetModel();
}

LoanGridView::LoanGridView(GridModel &grid, QWidget *parent)
    : QTableView(parent), m_grid(grid), m_model(new GridTableModel(grid, this))
{
    // Before the model, whose arrival a screen reader is told of.
    installLoanGridAccessible(this);
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kCellHeight + kGridLine);
    // A sunken two-pixel border, as the cells (75 x 20 plus their line) fill
    // the 612 x 257 grid inside it.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorder);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // In the Tab order, but a click leaves the focus where it was: a click
    // on the grid recalculates and the field being typed in keeps the keys.
    setFocusPolicy(Qt::TabFocus);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &LoanGridView::keepCurrentCell);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LoanGridView::applyShape);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LoanGridView::restoreCurrentCell);
    applyShape();
}

int LoanGridView::currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }
int LoanGridView::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void LoanGridView::setCurrentCell(int column, int row)
{
    const QModelIndex at = m_model->index(row, column);
    if (at.isValid())
        setCurrentIndex(at);
}

void LoanGridView::requestSchedule(int column, int row)
{
    if (isDataCell(column, row) && row < m_grid.rowCount() && column < m_grid.columnCount())
        emit gridDoubleClicked(column, row);
}

void LoanGridView::keepCurrentCell()
{
    m_keptColumn = currentColumn();
    m_keptRow = currentRow();
}

void LoanGridView::restoreCurrentCell()
{
    if (m_keptColumn >= 0 && m_keptRow >= 0)
        setCurrentCell(m_keptColumn, std::min(m_keptRow, m_grid.rowCount() - 1));
}

void LoanGridView::focusInEvent(QFocusEvent *event)
{
    // The keys start from the centre, the cell the grid is built around.
    if (!currentIndex().isValid()) {
        const bool centre = m_grid.selectedColumn() >= 0 && m_grid.selectedRow() >= 0;
        setCurrentCell(centre ? m_grid.selectedColumn() : 1, centre ? m_grid.selectedRow() : 1);
    }
    QTableView::focusInEvent(event);
}

void LoanGridView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        guarded(this, [this] { requestSchedule(currentColumn(), currentRow()); });
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void LoanGridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!hasFocus() || !currentIndex().isValid())
        return;
    // The keyboard's place is a frame of its own in the highlight colour,
    // drawn over whatever colours the cell has, the centre's included.
    QPainter painter(viewport());
    const QRect cell = visualRect(currentIndex()).adjusted(0, 0, -kGridLine, -kGridLine);
    QPen frame(palette().color(QPalette::Highlight), 2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.drawRect(cell.adjusted(1, 1, -1, -1));
}

void LoanGridView::applyShape()
{
    // A section holds its cell and the grid line at its right or bottom.
    for (int c = 0; c < m_grid.columnCount(); ++c)
        setColumnWidth(c, m_grid.columnWidth(c) + kGridLine);
    for (int r = 0; r < m_grid.rowCount(); ++r)
        setRowHeight(r, kCellHeight + kGridLine);
}

bool LoanGridView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            emit gridClicked();
            return true; // the grid keeps its own selection
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (const auto *mouse = static_cast<QMouseEvent *>(event); mouse->button() == Qt::LeftButton) {
            const QModelIndex at = indexAt(mouse->position().toPoint());
            if (at.isValid() && at.column() > 0 && at.row() > 0)
                emit gridDoubleClicked(at.column(), at.row());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            return true;
        break;
    case QEvent::MouseMove:
        emit gridMouseMoved();
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

} // namespace tessaly
