/*
 * Presents the loan grid to screen readers as a table with one accessible object per cell. A
 * factory creates the table object for a LoanGridView; the table creates cell objects when they
 * are first asked for and remembers their ids. Cells store only their place and read text,
 * geometry and state from the view on each request, so they need no update when values change.
 * Pressing the table or a data cell queues a request for the schedule on the view.
 */
#include "loangridaccessible.h"

#include "loangridview.h"

#include <QWindow>

namespace tessaly {

namespace {

// Qt offers its factories objects of many classes; returning null leaves the others to the
// remaining factories.
QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<LoanGridView *>(object))
        return new LoanGridAccessible(view);
    return nullptr;
}

QString scheduleActionDescription() { return QStringLiteral("Opens the amortization schedule of the cell"); }

// The schedule opens from the event loop, not inside the screen reader's
// request.
void requestScheduleLater(LoanGridView *view, int column, int row)
{
    // The view is the context object, so Qt drops the queued call if the view is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        view, [view, column, row] { view->requestSchedule(column, row); }, Qt::QueuedConnection);
}

} // namespace

void installLoanGridAccessible(LoanGridView *view)
{
    // The static initialiser runs once, so creating several views installs the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    (void)installed;
    // While the view was being built it was a plain table view: one asked
    // about then is known as that, and is forgotten so that the grid's own
    // takes its place.
    if (QAccessible::isActive()) {
        QAccessibleInterface *known = QAccessible::queryAccessibleInterface(view);
        if (known && !dynamic_cast<LoanGridAccessible *>(known))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

// --- the table ---------------------------------------------------------------

LoanGridAccessible::LoanGridAccessible(LoanGridView *view) : QAccessibleWidget(view, QAccessible::Table) {}

// The cells are registered by hand and belong to no QObject, so Qt would not remove them along
// with the view's widget.
LoanGridAccessible::~LoanGridAccessible()
{
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

LoanGridView *LoanGridAccessible::view() const { return static_cast<LoanGridView *>(widget()); }

int LoanGridAccessible::columnCount() const { return view()->model()->columnCount(); }
int LoanGridAccessible::rowCount() const { return view()->model()->rowCount(); }
int LoanGridAccessible::childCount() const { return rowCount() * columnCount(); }

// Children are numbered row by row, as the view numbers them in its focus
// events.
QAccessibleInterface *LoanGridAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount())
        return nullptr;
    // With 5 columns, index 12 is row 12 / 5 = 2 and column 12 % 5 = 2; indexOfChild reverses this
    // as 2 * 5 + 2 = 12. The two must stay in step.
    return cellAt(index / columns, index % columns);
}

int LoanGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const LoanGridCellAccessible *>(child);
    // A cell beyond the present size of the grid has no index any more.
    if (!cell || !cell->isValid())
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface *LoanGridAccessible::childAt(int x, int y) const
{
    // Screen readers give global coordinates, while indexAt expects those of the viewport. A point
    // beside the cells gives an invalid index and so null.
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(at);
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

// The one place where cells are created. Later calls for the same place return the registered
// object, so a client keeps seeing the same one.
QAccessibleInterface *LoanGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    // Row 2, column 3 gives 2003. Keys are unique only while there are fewer than 1000 columns:
    // row 1, column 1003 would give 2003 too.
    const int key = row * 1000 + column;
    if (const auto found = m_cells.constFind(key); found != m_cells.constEnd())
        return QAccessible::accessibleInterface(found.value());
    auto *cell = new LoanGridCellAccessible(view(), row, column);
    // Registering hands the object to Qt's accessibility cache; the map holds just the id, which
    // the destructor uses to delete it.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// A screen reader may ask for any number: one outside the grid has no text.
QString LoanGridAccessible::columnDescription(int column) const
{
    if (column < 0 || column >= columnCount() || rowCount() == 0)
        return {};
    // The grid takes the column first and then the row, the reverse of cellAt. Row 0 holds the
    // column headings, and column 0 the row headings.
    return view()->grid().cell(column, 0).trimmed();
}

QString LoanGridAccessible::rowDescription(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return view()->grid().cell(0, row).trimmed();
}

int LoanGridAccessible::selectedCellCount() const { return int(selectedCells().size()); }

QList<QAccessibleInterface *> LoanGridAccessible::selectedCells() const
{
    // The selection is the grid model's own single cell, not the view's selection model. A
    // selected place outside the table makes cellAt return null and the list empty.
    const GridModel &grid = view()->grid();
    if (QAccessibleInterface *centre = cellAt(grid.selectedRow(), grid.selectedColumn()))
        return {centre};
    return {};
}

void *LoanGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList LoanGridAccessible::actionNames() const
{
    return QAccessibleWidget::actionNames() << pressAction();
}

QString LoanGridAccessible::localizedActionDescription(const QString &name) const
{
    if (name == pressAction())
        return scheduleActionDescription();
    return QAccessibleWidget::localizedActionDescription(name);
}

void LoanGridAccessible::doAction(const QString &name)
{
    // The table itself has no place in the grid, so its press acts on the view's current cell.
    if (name == pressAction())
        requestScheduleLater(view(), view()->currentColumn(), view()->currentRow());
    else
        QAccessibleWidget::doAction(name);
}

// --- a cell ------------------------------------------------------------------

LoanGridCellAccessible::LoanGridCellAccessible(LoanGridView *view, int row, int column)
    : m_view(view), m_row(row), m_column(column)
{
}

// The cell object stays registered when the grid shrinks, so its place is checked against the
// model's present size. Methods that read cell data test this first.
bool LoanGridCellAccessible::isValid() const
{
    return m_view && m_row < m_view->model()->rowCount() && m_column < m_view->model()->columnCount();
}

bool LoanGridCellAccessible::isData() const { return LoanGridView::isDataCell(m_column, m_row); }

QWindow *LoanGridCellAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *LoanGridCellAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface *LoanGridCellAccessible::table() const { return parent(); }

QString LoanGridCellAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    switch (type) {
    case QAccessible::Name:
        return m_view->grid().cell(m_column, m_row);
    default:
        return {};
    }
}

QRect LoanGridCellAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect cell = m_view->visualRect(m_view->model()->index(m_row, m_column));
    // visualRect is relative to the viewport, whereas accessibility clients expect screen
    // coordinates.
    return cell.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role LoanGridCellAccessible::role() const
{
    // Row 0 is tested first, so the top left corner counts as a column header.
    if (m_row == 0)
        return QAccessible::ColumnHeader;
    if (m_column == 0)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State LoanGridCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = isData();
    state.selected = isSelected();
    // Focus follows the view's current cell and needs the view to have the keyboard focus;
    // selection comes from the grid model. The two can be on different cells.
    state.focused = m_view->hasFocus() && m_view->currentColumn() == m_column && m_view->currentRow() == m_row;
    state.active = state.focused;
    const QRect shown = m_view->viewport()->rect();
    // A cell scrolled out of the viewport counts as invisible even though the view is shown.
    state.invisible = !m_view->isVisible()
                      || !shown.intersects(m_view->visualRect(m_view->model()->index(m_row, m_column)));
    return state;
}

bool LoanGridCellAccessible::isSelected() const
{
    return isValid() && isData() && m_view->grid().selectedColumn() == m_column
           && m_view->grid().selectedRow() == m_row;
}

QList<QAccessibleInterface *> LoanGridCellAccessible::columnHeaderCells() const
{
    QAccessibleInterface *grid = table();
    // Going through the table's cellAt returns the registered header object instead of making a
    // second one. For a cell in row 0 that is the cell itself.
    QAccessibleInterface *header = grid && grid->tableInterface() ? grid->tableInterface()->cellAt(0, m_column) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

QList<QAccessibleInterface *> LoanGridCellAccessible::rowHeaderCells() const
{
    QAccessibleInterface *grid = table();
    QAccessibleInterface *header = grid && grid->tableInterface() ? grid->tableInterface()->cellAt(m_row, 0) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

void *LoanGridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    // A cell has no widget base class to pass other interface types on to.
    return nullptr;
}

QStringList LoanGridCellAccessible::actionNames() const
{
    if (!isValid() || !isData())
        return {};
    return {pressAction()};
}

QString LoanGridCellAccessible::localizedActionDescription(const QString &name) const
{
    if (name == pressAction())
        return scheduleActionDescription();
    return QAccessibleActionInterface::localizedActionDescription(name);
}

void LoanGridCellAccessible::doAction(const QString &name)
{
    // Checked again here, because a client may hold an action name from before the grid changed.
    // Header cells do nothing.
    if (name == pressAction() && isValid() && isData())
        requestScheduleLater(m_view, m_column, m_row);
}

QStringList LoanGridCellAccessible::keyBindingsForAction(const QString &name) const
{
    if (name == pressAction() && isValid() && isData())
        return {QStringLiteral("Return")};
    return {};
}

} // namespace tessaly
