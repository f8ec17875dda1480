#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tessaly {

class LoanGridView;

// Installs, once, the accessibility of the loan grid below for every
// LoanGridView, and gives it to this one.
void installLoanGridAccessible(LoanGridView *view);

// The loan grid as screen readers meet it: a table of the grid's cells, the
// top row and the left column its column and row headers, as on screen (the
// rates, loans, payments or terms of the mode), so that a cell is read with
// its axes. The centre cell is the selected one, whatever its colours. A data
// cell's one action opens its schedule; the table's own opens the current
// cell's.
class LoanGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit LoanGridAccessible(LoanGridView *view);
    ~LoanGridAccessible() override;
    LoanGridAccessible(const LoanGridAccessible &) = delete;
    LoanGridAccessible &operator=(const LoanGridAccessible &) = delete;

    LoanGridView *view() const;

    // QAccessibleInterface
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    // Rows and columns are never selected as a whole.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells stand for places of the grid, not for its contents: a
    // recalculation changes what they read, not which they are.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    mutable QHash<int, QAccessible::Id> m_cells;
};

// One cell of the grid, at a row and column of the view's model.
class LoanGridCellAccessible : public QAccessibleInterface,
                               public QAccessibleTableCellInterface,
                               public QAccessibleActionInterface {
public:
    LoanGridCellAccessible(LoanGridView *view, int row, int column);

    // QAccessibleInterface
    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &name) const override;

private:
    bool isData() const;

    QPointer<LoanGridView> m_view;
    int m_row;
    int m_column;
};

} // namespace tessaly
