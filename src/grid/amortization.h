#pragma once

#include "loangrid.h"
#include "loaninputs.h"
#include "regional.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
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
    // What was paid beyond the payment, all of it principal.
    qint64 extra = 0;
    // When it is paid; none when the schedule has no first-payment date.
    QDate date;
};

// A one-time extra payment, made with payment `number`.
struct OneTimeExtra {
    int number = 0;
    qint64 amount = 0;
};

// What is paid beyond the payment, in cents: every month from payment
// monthlyFrom on, once a year in month yearlyMonth (of the calendar where the
// payments have dates, else of the loan's year: the first payment is month
// 1), and one-time amounts. All of it goes to principal.
struct ExtraPayments {
    qint64 monthly = 0;
    int monthlyFrom = 1;
    qint64 yearly = 0;
    int yearlyMonth = 1;
    std::vector<OneTimeExtra> oneTime;
    // After each one-time amount, the payment is computed again over the
    // months of the term that remain; else the payment stays and the loan
    // ends early.
    bool lowerPayment = false;

    bool isEmpty() const;
};

// What a schedule is computed from. Amounts in cents, so that the totals add
// up exactly; the rate in whole units of kRateUnitsPerPercent.
struct ScheduleTerms {
    qint64 loan = 0;
    qint64 rateUnits = 0;
    // The same rate in percent a year, as it is shown.
    double annualRate = 0;
    // The rate is what a rate cell solved for: shown as the cell shows it.
    bool rateFromCell = false;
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
    // How many payments fewer than its term the schedule has (0 when it runs
    // the term, or has none), and what the summary says about the schedule:
    // why it ends early, that the rate is negative.
    int paymentsShortOfTerm = 0;
    QStringList notes;
    // The extras it pays, all of them in totalExtra (totalPaid holds them
    // too); the year-by-year totals, and the same loan without the extras
    // (with the same dates) to say what they save. Only a schedule that
    // planSchedule made has these.
    ExtraPayments extras;
    qint64 totalExtra = 0;
    std::vector<ScheduleRow> years;
    std::shared_ptr<const Schedule> withoutExtras;

    bool isValid() const { return !rows.empty(); }
    int paymentCount() const { return static_cast<int>(rows.size()); }
    qint64 lastPayment() const { return rows.empty() ? 0 : rows.back().payment + rows.back().extra; }
    bool hasDates() const { return !rows.empty() && rows.front().date.isValid(); }
    QDate payoffDate() const { return rows.empty() ? QDate() : rows.back().date; }
    // Against the same loan without extras: 0 when there is none to compare.
    qint64 interestSaved() const { return withoutExtras ? withoutExtras->totalInterest - totalInterest : 0; }
    int paymentsSaved() const { return withoutExtras ? withoutExtras->paymentCount() - paymentCount() : 0; }
};

// The reason for values beyond what the arithmetic of a schedule holds.
extern const QString kScheduleTooLarge;

// The largest schedule computed: longer ones, which only a payment a hair
// above the interest gives, are refused with a reason.
constexpr int kMaxSchedulePayments = 100000;
// The largest loan or payment a schedule takes, in money, and its rates:
// above -100 % and at most 1000 % a year.
constexpr qint64 kMaxScheduleAmount = 1000000000000;
constexpr int kMinScheduleRate = -100;
constexpr int kMaxScheduleRate = 1000;

// Each month: interest = balance x rate / 1200, rounded to the cent half away
// from zero; the principal part is the payment less the interest. The last
// payment is the balance and its interest: when that is at most the payment,
// or at the last month the terms allow. A payment at or below the first
// month's interest repays nothing and gives no schedule. Amounts in reasons
// are written in the regional currency format.
Schedule computeSchedule(const ScheduleTerms &terms, const RegionalSettings &rs = {});

// A schedule over a term keeps one rule for the quantity it solves for (the
// payment, or a cell's loan or rate): the value in whole units nearest the
// exact one for which the schedule runs every month of the term and its last
// payment is no balloon, that is, exceeds the others by at most 5 % of the
// payment (at least a cent). A payment other than the nearest cent comes
// with a note that says why.
// Where no such value exists (high rates over long terms, loans of a few
// dollars), the nearest value with no balloon is taken: for a payment the
// next cent up, so the loan is paid off early and the notes say so.

// The payment over a term: the level payment, chosen by that rule (ties of
// an exact half cent rounded away from zero in whole numbers).
Schedule scheduleForTerm(double loan, double annualRate, qint32 months, const RegionalSettings &rs = {});

// One's own payment, for as many months as it takes (at most maxPayments
// when that is not 0).
Schedule scheduleForPayment(double loan, double annualRate, double payment, qint32 maxPayments = 0,
                            const RegionalSettings &rs = {});

// The schedule of a data cell (column and row from 1) of the grid the inputs
// produce, the loan the cell stands for. Of the loan amount, rate, term and
// payment, the row, the column and the fields give three (GridFrame), read
// exactly to the cent and the rate unit from the fields' texts and the
// increments; the cell gives the fourth:
// - payment grid: the level payment over the term, as scheduleForTerm;
// - loan grid: the row's payment for the term; the loan is the cell's exact
//   present value to the cent, by the rule above (the cell shows it in whole
//   units), the last payment settling the cents;
// - rate grid: the column's payment for the term; the rate is the one the
//   cell was solved for, in rate units, by the rule above (shown to three
//   decimals as the cell shows it);
// - term grid: the column's payment until the loan is repaid, at most the
//   cell's months rounded up (292.44 months are 293 payments).
// A rate cell without a rate, a term cell of "0.00", a header and inputs the
// grid cannot use give the reason instead.
Schedule scheduleForCell(const LoanInputs &inputs, const RegionalSettings &rs, int column, int row);

// An amount in cents as a plain number with a point and two decimals
// ("-1234.05"), for CSV and JSON.
QString plainAmount(qint64 cents);
// An amount in cents in the regional currency format of the grid.
QString currencyAmount(qint64 cents, const RegionalSettings &rs);

// A schedule's table: its monthly rows, or its totals by year (by calendar
// year where the payments have dates, else by the loan's year).
enum class ScheduleView { Monthly, Yearly };
enum class ScheduleColumn { Number, Year, Date, Payment, Extra, Interest, Principal, Balance };
// The columns of a view: the number (the year), the date where there are
// dates, then payment, extra (where extras are paid, or always for a file),
// interest, principal and balance.
std::vector<ScheduleColumn> scheduleColumns(const Schedule &schedule, ScheduleView view = ScheduleView::Monthly,
                                            bool alwaysExtra = false);
const std::vector<ScheduleRow> &scheduleRows(const Schedule &schedule, ScheduleView view);
QString scheduleHeading(ScheduleColumn column);
// A row's text in a column as the window, the printed schedule and the
// tool's text show it: the number, the date as YYYY-MM-DD, then amounts in
// the regional currency format.
QString scheduleCellText(const ScheduleRow &row, ScheduleColumn column, const RegionalSettings &rs);

// The table, a heading line and one line a row. CSV: plain numbers with a
// point, comma separated, CRLF line ends, for spreadsheets anywhere; both
// with the extra column.
// Tab-separated: the regional decimal separator, no grouping or currency
// symbol, as a spreadsheet of that region reads numbers pasted into it. A
// schedule with extras ends, after an empty line, with its totals and what
// the extras save, a caption and a value a line.
QString scheduleCsv(const Schedule &schedule, ScheduleView view = ScheduleView::Monthly);
QString scheduleTabSeparated(const Schedule &schedule, const RegionalSettings &rs,
                             ScheduleView view = ScheduleView::Monthly);

// The payment of a term schedule of this loan, rate and months by the rule
// above; nothing where the values give no schedule.
std::optional<qint64> termPayment(qint64 loan, qint64 rateUnits, qint32 months);
// One month of a schedule on a balance: its interest (balance x rate / 1200,
// in cents, rounded half away from zero) and what is paid. The last payment,
// when the balance and its interest are at most the payment or at the last
// month the terms allow, is the balance and its interest.
struct ScheduleMonth {
    qint64 interest;
    qint64 paid;
    bool last;
};
ScheduleMonth scheduleMonth(qint64 balance, int number, const ScheduleTerms &terms);

// The date of payment `number` (from 1) when the first is paid on `first`:
// the same day of each month, or the month's last day where it has fewer
// (January 31, February 28 or 29, March 31).
QDate paymentDate(QDate first, int number);

// The schedule the window and the tool show: the plain schedule's loan, rate
// and payment with the extras paid (each month: the interest, the payment,
// then the month's extras, never more than the balance and its interest),
// the rows dated from firstPayment where it is valid, the yearly totals, and
// the plain schedule (dated alike) to compare with. Extras of 0 change
// nothing. A schedule without rows, or extras that cannot be paid (negative
// amounts, a payment number below 1, a month outside 1 to 12), give a
// schedule without rows and the reason.
Schedule planSchedule(const Schedule &plain, const ExtraPayments &extras, QDate firstPayment = {},
                      const RegionalSettings &rs = {});
// The rows' totals by year: the sums of payment, extra, interest and
// principal, and the balance at the year's end; the number is the calendar
// year where the rows have dates, else the loan's year from 1.
std::vector<ScheduleRow> yearlyTotals(const std::vector<ScheduleRow> &rows);
// The year a row's payment counts in for those totals.
int scheduleYear(const ScheduleRow &row);

// A value rounded half away from zero to whole units of 10^-decimals (cents
// for 2); nothing when it is too large for a schedule.
std::optional<qint64> roundToUnits(double value, int decimals);

} // namespace tessaly
