#pragma once

#include "loaninputs.h"
#include "regional.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tessaly {

// One month of an amortization schedule; amounts in cents.
struct ScheduleRow {
    int number = 0;
    qint64 payment = 0;
    qint64 interest = 0;
    qint64 principal = 0;
    qint64 balance = 0; // what remains after this payment
};

// What a schedule is computed from. Amounts in cents, so that the totals add
// up exactly; the rate in percent a year.
struct ScheduleTerms {
    qint64 loan = 0;
    double annualRate = 0;
    qint64 payment = 0;
    // The most payments there are: the last one, at the latest, clears the
    // balance. 0 for as many as it takes.
    qint32 maxPayments = 0;
    // The term as the grid or the user gave it, in months (a term-grid cell
    // need not be whole); 0 when only the payment was given. Shown, not used.
    double termMonths = 0;
};

// A schedule, or the reason there is none (rows empty).
struct Schedule {
    ScheduleTerms terms;
    std::vector<ScheduleRow> rows;
    qint64 totalPaid = 0;
    qint64 totalInterest = 0;
    QString reason;

    bool isValid() const { return !rows.empty(); }
    int paymentCount() const { return static_cast<int>(rows.size()); }
    qint64 lastPayment() const { return rows.empty() ? 0 : rows.back().payment; }
};

// The reason for values beyond the amounts and rates a schedule holds.
extern const QString kScheduleTooLarge;

// The largest schedule computed: longer ones, which only a payment a hair
// above the interest gives, are refused with a reason.
constexpr int kMaxSchedulePayments = 100000;

// Rates are taken to a three-millionth of a percent, which holds every rate
// the grid can reach exactly (three typed decimals plus steps of a third),
// so that a month's interest is an exact fraction of the balance.
constexpr qint64 kRateUnitsPerPercent = 3000000;

// Each month: interest = balance x rate / 1200, rounded to the cent half away
// from zero; the principal part is the payment less the interest. The last
// payment is the balance and its interest: when that is at most the payment,
// or at the last month the terms allow. A payment at or below the first
// month's interest repays nothing and gives no schedule. Amounts in reasons
// are written in the regional currency format.
Schedule computeSchedule(const ScheduleTerms &terms, const RegionalSettings &rs = {});

// The level payment that repays the loan in the months (the time-value
// payment rounded to the cent), exactly that many payments, the last one
// clearing the balance. When the rounded payment would repay the loan before
// the last month, the payment is a cent less (the level payment rounded
// down): below the level payment, it never does.
Schedule scheduleForTerm(double loan, double annualRate, qint32 months, const RegionalSettings &rs = {});

// One's own payment, for as many months as it takes (at most maxPayments
// when that is not 0).
Schedule scheduleForPayment(double loan, double annualRate, double payment, qint32 maxPayments = 0,
                            const RegionalSettings &rs = {});

// The schedule of a data cell (column and row from 1) of the grid the inputs
// produce. Of the loan amount, rate, term and payment, the row, the column
// and the fields give three and the cell the fourth, taken from the values
// the grid computed the cell from (the fields as the grid reads them, the
// axis values at 40 bits), not from the header texts: loan and payment
// rounded to the cent, the rate taken to a three-millionth of a percent, the
// term the field's years x 12 (a zero term in the payment grid 30 years, as
// the grid replaces it). The cell's own quantity is computed as the grid
// computes the cell and rounded half away from zero: a payment to the cent,
// a loan to whole units, a rate to three decimals, a term to hundredths of a
// month. The grid's texts can be rounded further: to five significant
// digits in the payment column headers ($1,234.60 for 1234.56), the rate
// headers, the rate cells (from 100 % on: 123.460% for 123.456) and the term
// cells (from 1000 months on), to whole units in the loan row headers, to
// ten significant digits in the payment and loan cells.
// The payment grid pays exactly the months of the term (as scheduleForTerm);
// the rate grid pays the column's payment, the last month of the term
// clearing the balance; the loan and term grids pay the axis payment until
// the loan is repaid, at most for the term (the term-grid cell rounded up).
// A rate cell without a rate, a term cell of "0.00" and inputs the grid
// cannot use give the reason instead.
Schedule scheduleForCell(const LoanInputs &inputs, const RegionalSettings &rs, int column, int row);

// An amount in cents as a plain number with a point and two decimals
// ("-1234.05"), for CSV and JSON.
QString plainAmount(qint64 cents);
// An amount in cents in the regional currency format of the grid.
QString currencyAmount(qint64 cents, const RegionalSettings &rs);

// The table, a heading line and one line a payment (number, payment,
// interest, principal, balance). CSV: plain numbers with a point, comma
// separated, CRLF line ends, for spreadsheets anywhere. Tab-separated: the
// regional decimal separator, no grouping or currency symbol, as a
// spreadsheet of that region reads numbers pasted into it.
QString scheduleCsv(const Schedule &schedule);
QString scheduleTabSeparated(const Schedule &schedule, const RegionalSettings &rs);
const QStringList &scheduleColumnHeadings();
// A row's text in one of those columns (0 to 4) as the window, the printed
// schedule and the tool's text show it: the number, then amounts in the
// regional currency format.
QString scheduleCellText(const ScheduleRow &row, int column, const RegionalSettings &rs);

// A value rounded half away from zero to whole units of 10^-decimals (cents
// for 2); nothing when it is too large for a schedule.
std::optional<qint64> roundToUnits(double value, int decimals);

} // namespace tessaly
