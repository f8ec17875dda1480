#pragma once

#include "grid/amortization.h"
#include "grid/regional.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <array>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace tessaly {

class BalanceChartView;
class PrintComponent;
class NumericEdit;
class ScheduleReport;

// The schedule's rows (or its yearly totals) for a table view: number, date,
// payment, extra, interest, principal, remaining balance, amounts in the
// regional currency format, written when they are shown.
class ScheduleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ScheduleTableModel(QObject *parent = nullptr);

    void setSchedule(const Schedule *schedule, const RegionalSettings *regional,
                     ScheduleView view = ScheduleView::Monthly);
    ScheduleView view() const { return m_view; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What a cell shows.
    QString text(int row, int column) const;

private:
    const Schedule *m_schedule = nullptr;
    const RegionalSettings *m_regional = nullptr;
    ScheduleView m_view = ScheduleView::Monthly;
    std::vector<ScheduleColumn> m_columns;
};

// "Amortization Schedule - Tessaly": the loan's terms, the summary and the
// schedule of one grid cell, with Print (the preview and printer of the
// Payment Chart), Copy (tab-separated, for a spreadsheet) and Save (CSV).
// Below the loan, extra payments (every month, once a year, one-time
// amounts) and the first payment's date make the schedule shown; beside the
// summary what the extras save, and a chart of the balance with and without
// them. One window serves every cell: showing another schedule replaces the
// one it holds, and the extras stay as they were entered.
class ScheduleWindow : public QDialog {
    Q_OBJECT
public:
    // printer: the application's print path; nullptr leaves Print disabled.
    explicit ScheduleWindow(PrintComponent *printer, QWidget *parent = nullptr);
    ~ScheduleWindow() override;

    static QString caption();
    // What the schedule's files and print jobs are called:
    // "Schedule 100000 at 8.75% for 30 years".
    static QString documentName(const Schedule &schedule);

    void setSchedule(Schedule schedule, const RegionalSettings &regional);
    // The schedule shown: the cell's with the extras and dates entered.
    const Schedule &schedule() const { return m_schedule; }
    // The cell's schedule as it was given.
    const Schedule &plainSchedule() const { return m_plain; }
    // The extras as the fields give them now.
    ExtraPayments extraPayments() const;
    // The first-payment date a new window proposes: the first day of the
    // month after today.
    static QDate defaultFirstPayment(QDate today);

    // The commands of the buttons.
    void printSchedule();
    void copySchedule();
    void saveSchedule();
    // Ctrl+C: the selected rows under the headings (all of them when no
    // row is selected), tab-separated as Copy writes them.
    void copySelection();
    // The one-time amount and payment number of the fields into the list,
    // and the selected one out of it.
    void addOneTimeExtra();
    void removeOneTimeExtra();

signals:
    // F1: the help page on the schedule.
    void helpRequested();

private:
    // A read-only value in the grid's row, under its caption, which also names it.
    QLineEdit *addValue(QGridLayout *grid, int row, const QString &caption, const char *name);
    QPushButton *addButton(QBoxLayout *row, const QString &caption, const char *name,
                           const QString &accessibleName, void (ScheduleWindow::*command)());
    QWidget *buildExtras();
    void showPlan();
    void fitColumns();
    void spreadColumns();
    bool eventFilter(QObject *watched, QEvent *event) override;

    PrintComponent *m_printer;
    Schedule m_plain;
    Schedule m_schedule;
    std::vector<OneTimeExtra> m_oneTime;
    RegionalSettings m_regional;
    ScheduleTableModel *m_model;
    std::unique_ptr<ScheduleReport> m_report;
    std::vector<int> m_columnWidths; // what each column's texts need

public:
    // Controls; where each is built shows the objectName it carries.
    QLineEdit *loanAmountField = nullptr, *annualRateField = nullptr, *termField = nullptr, *monthlyPaymentField = nullptr;
    QLineEdit *paymentCountField = nullptr, *totalPaidField = nullptr, *totalInterestField = nullptr,
              *lastPaymentField = nullptr, *payoffDateField = nullptr;
    QLineEdit *interestSavedField = nullptr, *paymentsSavedField = nullptr, *newPayoffField = nullptr;
    NumericEdit *extraMonthlyField = nullptr, *extraYearlyField = nullptr, *oneTimeAmountField = nullptr;
    QSpinBox *extraMonthlyFromField = nullptr, *oneTimeNumberField = nullptr;
    QComboBox *extraYearlyMonthField = nullptr;
    QPushButton *addOneTimeButton = nullptr, *removeOneTimeButton = nullptr;
    QListWidget *extraPaymentsList = nullptr;
    QRadioButton *shortenTermButton = nullptr, *lowerPaymentButton = nullptr;
    QDateEdit *firstPaymentField = nullptr;
    QCheckBox *yearlyTotalsCheck = nullptr;
    BalanceChartView *balanceChart = nullptr;
    // Why the schedule ends before its term, that its rate is negative;
    // hidden when there is nothing to say.
    QLabel *notesLabel = nullptr;
    QTableView *scheduleTable = nullptr;
    QPushButton *printButton = nullptr, *copyButton = nullptr, *saveButton = nullptr, *closeButton = nullptr;
};

} // namespace tessaly
