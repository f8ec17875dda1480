#pragma once

#include "grid/amortization.h"
#include "grid/regional.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <array>
#include <memory>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly {

class ChartPrinter;
class ScheduleReport;

// The schedule's rows for a table view: number, payment, interest,
// principal, remaining balance, amounts in the regional currency format,
// written when they are shown.
class ScheduleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ScheduleTableModel(QObject *parent = nullptr);

    void setSchedule(const Schedule *schedule, const RegionalSettings *regional);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What a cell shows.
    QString text(int row, int column) const;

private:
    const Schedule *m_schedule = nullptr;
    const RegionalSettings *m_regional = nullptr;
};

// "Amortization Schedule - Tessaly": the loan's terms, the summary and the
// schedule of one grid cell, with Print (the preview and printer of the
// Payment Chart), Copy (tab-separated, for a spreadsheet) and Save (CSV).
// One window serves every cell: showing another schedule replaces the one
// it holds.
class ScheduleWindow : public QDialog {
    Q_OBJECT
public:
    // printer: the application's print path; nullptr leaves Print disabled.
    explicit ScheduleWindow(ChartPrinter *printer, QWidget *parent = nullptr);
    ~ScheduleWindow() override;

    static QString caption();
    // What the schedule's files and print jobs are called:
    // "Schedule 100000 at 8.75% for 30 years".
    static QString documentName(const Schedule &schedule);

    void setSchedule(Schedule schedule, const RegionalSettings &regional);
    const Schedule &schedule() const { return m_schedule; }

    // The commands of the buttons.
    void printSchedule();
    void copySchedule();
    void saveSchedule();
    // Ctrl+C: the selected rows under the headings (all of them when no
    // row is selected), tab-separated as Copy writes them.
    void copySelection();

signals:
    // F1: the help page on the schedule.
    void helpRequested();

private:
    QLineEdit *addValue(QGridLayout *grid, int row, int column, const QString &caption, const char *name,
                        const QString &accessibleName);
    QPushButton *addButton(QBoxLayout *row, const QString &caption, const char *name,
                           const QString &accessibleName, void (ScheduleWindow::*command)());
    void fitColumns();
    void spreadColumns();
    bool eventFilter(QObject *watched, QEvent *event) override;

    ChartPrinter *m_printer;
    Schedule m_schedule;
    RegionalSettings m_regional;
    ScheduleTableModel *m_model;
    std::unique_ptr<ScheduleReport> m_report;
    std::array<int, 5> m_columnWidths{}; // what each column's texts need

public:
    // Controls; where each is built shows the objectName it carries.
    QLineEdit *loanAmountField = nullptr, *annualRateField = nullptr, *termField = nullptr, *monthlyPaymentField = nullptr;
    QLineEdit *paymentCountField = nullptr, *totalPaidField = nullptr, *totalInterestField = nullptr,
              *lastPaymentField = nullptr;
    // Why the schedule ends before its term, that its rate is negative;
    // hidden when there is nothing to say.
    QLabel *notesLabel = nullptr;
    QTableView *scheduleTable = nullptr;
    QPushButton *printButton = nullptr, *copyButton = nullptr, *saveButton = nullptr, *closeButton = nullptr;
};

} // namespace tessaly
