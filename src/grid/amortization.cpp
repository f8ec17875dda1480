#include "amortization.h"

#include "arith/converterror.h"
#include "arith/matherror.h"
#include "arith/timevalue.h"
#include "loangrid.h"
#include "numberformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaly {

namespace {

// Limits that keep every amount within 64 bits and a month's interest within
// 128 (a balance of 10^14 cents times 3 x 10^14 rate units); totals beyond 64
// bits are refused as they arise.
constexpr qint64 kMaxCents = kMaxScheduleAmount * 100;
constexpr qint64 kMinRateUnits = kMinScheduleRate * kRateUnitsPerPercent;
constexpr qint64 kMaxRateUnits = kMaxScheduleRate * kRateUnitsPerPercent;
constexpr qint64 kMonthlyDenominator = 1200 * kRateUnitsPerPercent;

// The compiler's 128-bit integer, which ISO C++ does not have: a balance in
// cents times a rate in its units needs up to 95 bits.
__extension__ typedef __int128 Wide;

// n / d rounded half away from zero, d > 0.
qint64 roundedQuotient(Wide n, Wide d)
{
    const Wide magnitude = (n < 0 ? -n : n) * 2 + d;
    const Wide q = magnitude / (2 * d);
    return static_cast<qint64>(n < 0 ? -q : q);
}

qint64 monthInterest(qint64 balance, qint64 rateUnits)
{
    return roundedQuotient(static_cast<Wide>(balance) * rateUnits, kMonthlyDenominator);
}

Schedule refused(const ScheduleTerms &terms, const QString &reason)
{
    Schedule s;
    s.terms = terms;
    s.reason = reason;
    return s;
}

const QString kUnusable = QStringLiteral("The grid has no schedule for this cell: its values cannot be calculated.");
const QString kLoanNotPositive = QStringLiteral("The loan amount must be greater than 0.");
const QString kPaymentNotPositive = QStringLiteral("The monthly payment must be greater than 0.");

QString amountLimitReason(const RegionalSettings &rs)
{
    return QStringLiteral("An amortization schedule holds amounts of at most %1.")
        .arg(currencyAmount(kMaxCents, rs));
}

QString rateLimitReason(const RegionalSettings &rs)
{
    return QStringLiteral("An amortization schedule takes annual rates above %1% and up to %2%.")
        .arg(formatGeneral(kMinScheduleRate, 15, rs), formatGeneral(kMaxScheduleRate, 15, rs));
}

QString paymentLimitReason()
{
    return QStringLiteral("An amortization schedule holds at most %L1 payments.").arg(kMaxSchedulePayments);
}

} // namespace

const QString kScheduleTooLarge = QStringLiteral("These values are too large for an amortization schedule.");

std::optional<qint64> roundToUnits(double value, int decimals)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e16)
        return std::nullopt;
    const RoundedDecimal d = roundDecimal(value, 40, decimals);
    qint64 units = 0;
    const int places = d.exponent + decimals; // digits of the whole number of units
    for (int i = 0; i < places; ++i)
        units = units * 10 + (i < d.count ? d.digits[i] - '0' : 0);
    return d.negative ? -units : units;
}

QString plainAmount(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString currencyAmount(qint64 cents, const RegionalSettings &rs)
{
    // Exact: below 2^53 every amount of cents / 100 rounds back to itself.
    return formatCurrency(static_cast<double>(cents) / 100.0, 16, 2, rs);
}

std::vector<ScheduleColumn> scheduleColumns(const Schedule &schedule, ScheduleView view, bool alwaysExtra)
{
    std::vector<ScheduleColumn> columns{view == ScheduleView::Yearly ? ScheduleColumn::Year : ScheduleColumn::Number};
    if (view == ScheduleView::Monthly && schedule.hasDates())
        columns.push_back(ScheduleColumn::Date);
    columns.push_back(ScheduleColumn::Payment);
    if (alwaysExtra || !schedule.extras.isEmpty())
        columns.push_back(ScheduleColumn::Extra);
    for (const ScheduleColumn c : {ScheduleColumn::Interest, ScheduleColumn::Principal, ScheduleColumn::Balance})
        columns.push_back(c);
    return columns;
}

const std::vector<ScheduleRow> &scheduleRows(const Schedule &schedule, ScheduleView view)
{
    return view == ScheduleView::Yearly ? schedule.years : schedule.rows;
}

QString scheduleHeading(ScheduleColumn column)
{
    switch (column) {
    case ScheduleColumn::Number: return QStringLiteral("No.");
    case ScheduleColumn::Year: return QStringLiteral("Year");
    case ScheduleColumn::Date: return QStringLiteral("Date");
    case ScheduleColumn::Payment: return QStringLiteral("Payment");
    case ScheduleColumn::Extra: return QStringLiteral("Extra");
    case ScheduleColumn::Interest: return QStringLiteral("Interest");
    case ScheduleColumn::Principal: return QStringLiteral("Principal");
    case ScheduleColumn::Balance: return QStringLiteral("Balance");
    }
    return {};
}

namespace {

std::optional<qint64> amountIn(const ScheduleRow &row, ScheduleColumn column)
{
    switch (column) {
    case ScheduleColumn::Payment: return row.payment;
    case ScheduleColumn::Extra: return row.extra;
    case ScheduleColumn::Interest: return row.interest;
    case ScheduleColumn::Principal: return row.principal;
    case ScheduleColumn::Balance: return row.balance;
    default: return std::nullopt;
    }
}

// The cells that are no amount: the number and the date.
QString labelText(const ScheduleRow &row, ScheduleColumn column)
{
    if (column == ScheduleColumn::Date)
        return row.date.toString(Qt::ISODate);
    return QString::number(row.number);
}

} // namespace

QString scheduleCellText(const ScheduleRow &row, ScheduleColumn column, const RegionalSettings &rs)
{
    if (const std::optional<qint64> amount = amountIn(row, column))
        return currencyAmount(*amount, rs);
    return labelText(row, column);
}

namespace {

template <typename Amount>
QString scheduleTable(const Schedule &schedule, ScheduleView view, QChar separator, QLatin1String lineEnd,
                      Amount amount)
{
    const std::vector<ScheduleColumn> columns = scheduleColumns(schedule, view, true);
    const std::vector<ScheduleRow> &rows = scheduleRows(schedule, view);
    QStringList headings;
    for (const ScheduleColumn c : columns)
        headings << scheduleHeading(c);
    QString out = headings.join(separator) + lineEnd;
    out.reserve(out.size() + qsizetype(rows.size()) * 80);
    for (const ScheduleRow &row : rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                out += separator;
            const std::optional<qint64> value = amountIn(row, columns[i]);
            out += value ? amount(*value) : labelText(row, columns[i]);
        }
        out += lineEnd;
    }
    if (schedule.extras.isEmpty() || !schedule.withoutExtras)
        return out;
    // What the extras come to, below the table where a spreadsheet keeps it
    // apart from the rows.
    out += lineEnd;
    const auto line = [&](const QString &caption, const QString &value) {
        out += caption + separator + value + lineEnd;
    };
    line(QStringLiteral("Total paid"), amount(schedule.totalPaid));
    line(QStringLiteral("Total interest"), amount(schedule.totalInterest));
    line(QStringLiteral("Total extra"), amount(schedule.totalExtra));
    line(QStringLiteral("Interest saved"), amount(schedule.interestSaved()));
    line(QStringLiteral("Payments saved"), QString::number(schedule.paymentsSaved()));
    if (schedule.hasDates()) {
        line(QStringLiteral("Payoff date"), schedule.payoffDate().toString(Qt::ISODate));
        line(QStringLiteral("Payoff date without extras"), schedule.withoutExtras->payoffDate().toString(Qt::ISODate));
    }
    return out;
}

} // namespace

QString scheduleCsv(const Schedule &schedule, ScheduleView view)
{
    return scheduleTable(schedule, view, QLatin1Char(','), QLatin1String("\r\n"), plainAmount);
}

QString scheduleTabSeparated(const Schedule &schedule, const RegionalSettings &rs, ScheduleView view)
{
    return scheduleTable(schedule, view, QLatin1Char('\t'), QLatin1String("\n"), [&rs](qint64 cents) {
        QString text = plainAmount(cents);
        text.replace(QLatin1Char('.'), rs.decimalSeparator);
        return text;
    });
}

ScheduleMonth scheduleMonth(qint64 balance, int number, const ScheduleTerms &terms)
{
    const qint64 interest = monthInterest(balance, terms.rateUnits);
    const bool last = balance + interest <= terms.payment || number == terms.maxPayments;
    return {interest, last ? balance + interest : terms.payment, last};
}

Schedule computeSchedule(const ScheduleTerms &terms, const RegionalSettings &rs)
{
    if (terms.loan <= 0)
        return refused(terms, kLoanNotPositive);
    if (terms.loan > kMaxCents || terms.payment > kMaxCents || terms.payment < -kMaxCents)
        return refused(terms, amountLimitReason(rs));
    if (terms.rateUnits <= kMinRateUnits || terms.rateUnits > kMaxRateUnits)
        return refused(terms, rateLimitReason(rs));
    if (terms.maxPayments < 0)
        return refused(terms, kZeroTermMessage);
    if (terms.maxPayments > kMaxSchedulePayments)
        return refused(terms, paymentLimitReason());

    const qint64 firstInterest = monthInterest(terms.loan, terms.rateUnits);
    // A single payment is the balance and its interest, whatever was asked.
    if (terms.maxPayments != 1 && terms.payment <= 0)
        return refused(terms, kPaymentNotPositive);
    if (terms.maxPayments != 1 && terms.payment <= firstInterest) {
        return refused(terms, QStringLiteral("A payment of %1 does not cover the first month's interest of %2: "
                                             "the loan is never repaid.")
                                  .arg(currencyAmount(terms.payment, rs), currencyAmount(firstInterest, rs)));
    }

    Schedule s;
    s.terms = terms;
    const int limit = terms.maxPayments > 0 ? terms.maxPayments : kMaxSchedulePayments;
    s.rows.reserve(static_cast<size_t>(terms.maxPayments > 0 ? terms.maxPayments : 360));
    qint64 balance = terms.loan;
    for (int number = 1; balance > 0; ++number) {
        if (number > limit)
            return refused(terms, QStringLiteral("This payment takes more than %L1 months to repay the loan.")
                                      .arg(kMaxSchedulePayments));
        const ScheduleMonth month = scheduleMonth(balance, number, terms);
        ScheduleRow row;
        row.number = number;
        row.interest = month.interest;
        row.payment = month.paid;
        row.principal = row.payment - row.interest;
        balance -= row.principal;
        row.balance = balance;
        if (__builtin_add_overflow(s.totalPaid, row.payment, &s.totalPaid)
            || __builtin_add_overflow(s.totalInterest, row.interest, &s.totalInterest))
            return refused(terms, kScheduleTooLarge);
        s.rows.push_back(row);
    }
    if (terms.rateUnits < 0)
        s.notes << QStringLiteral("The interest rate is negative: each month's interest is a credit that lowers "
                                  "the balance.");
    return s;
}

namespace {

// How much a last payment may exceed the others before it is a balloon: 5 %
// of the payment, at least a cent. The rounding of an ordinary payment to
// the cent adds a few cents or dollars at the end (97 cents for the starting
// values, about 1 % at most around them); high rates over long terms, and
// payments of a few cents, add multiples of the payment.
qint64 balloonMargin(qint64 payment)
{
    return std::max<qint64>(1, payment / 20);
}

// What a schedule over a term comes to, without its rows: the payments it
// takes (the last month of the term clearing the balance) and the last one.
struct Trial {
    int count = 0;
    qint64 last = 0;
    bool neverRepaid = false; // the first month's interest takes the payment
};

// Over a term: t.maxPayments > 0.
Trial trial(const ScheduleTerms &t)
{
    qint64 balance = t.loan;
    for (int number = 1;; ++number) {
        const ScheduleMonth month = scheduleMonth(balance, number, t);
        if (month.last)
            return {number, month.paid, false};
        // A balance that does not fall in the first month never does.
        if (number == 1 && t.payment <= month.interest)
            return {number, 0, true};
        balance -= month.paid - month.interest;
    }
}

// Which quantity of a term schedule is solved for.
enum class Solved { Payment, Loan, Rate };

qint64 &solvedValue(ScheduleTerms &t, Solved solved)
{
    switch (solved) {
    case Solved::Payment: return t.payment;
    case Solved::Loan: return t.loan;
    case Solved::Rate: break;
    }
    return t.rateUnits;
}

// The rule of a term schedule's solved quantity (see the header): the value
// nearest the exact one for which the schedule runs the whole term with no
// balloon, else the nearest without a balloon, which ends early. Both
// conditions are monotone in the value: a higher payment, or a lower loan
// or rate, leaves every balance lower, so "no balloon" holds on one side of
// a boundary and "the whole term" on the other.
class TermFit {
public:
    TermFit(const ScheduleTerms &base, Solved solved) : m_base(base), m_solved(solved)
    {
        // Towards the side where balances fall: up for a payment, down for a
        // loan or a rate.
        m_towardsLower = solved == Solved::Payment ? 1 : -1;
        switch (solved) {
        case Solved::Payment:
        case Solved::Loan:
            m_min = 1;
            m_max = kMaxCents;
            break;
        case Solved::Rate:
            m_min = kMinRateUnits + 1;
            m_max = kMaxRateUnits;
            break;
        }
    }

    qint64 clamp(qint64 x) const { return std::clamp(x, m_min, m_max); }

    qint64 fit(qint64 nearest) const
    {
        const qint64 x0 = clamp(nearest);
        const auto full = [this](qint64 x) { return isFull(at(x)); };
        const auto noBalloon = [this](qint64 x) { return hasNoBalloon(x, at(x)); };
        const Trial t0 = at(x0);
        if (isFull(t0) && hasNoBalloon(x0, t0))
            return x0;
        if (!hasNoBalloon(x0, t0))
            return firstWhere(x0, m_towardsLower, noBalloon).value_or(x0);
        // Ends early: the nearest value that runs the term, if it has no
        // balloon; else the last value before it without one.
        const std::optional<qint64> a = firstWhere(x0, -m_towardsLower, full);
        if (!a)
            return x0;
        if (noBalloon(*a))
            return *a;
        return firstWhere(*a, m_towardsLower, noBalloon).value_or(x0);
    }

private:
    Trial at(qint64 x) const
    {
        ScheduleTerms t = m_base;
        solvedValue(t, m_solved) = x;
        return trial(t);
    }
    bool isFull(const Trial &t) const { return !t.neverRepaid && t.count == m_base.maxPayments; }
    bool hasNoBalloon(qint64 x, const Trial &t) const
    {
        const qint64 payment = m_solved == Solved::Payment ? x : m_base.payment;
        return !t.neverRepaid && t.last <= payment + balloonMargin(payment);
    }

    // The value nearest `from` in direction `step` (from excluded) where the
    // monotone condition holds, by doubling steps and then halving them.
    template <typename Condition>
    std::optional<qint64> firstWhere(qint64 from, int direction, const Condition &holds) const
    {
        qint64 failing = from;
        for (qint64 stride = 1;; stride *= 2) {
            const qint64 x = clamp(from + direction * stride);
            if (holds(x)) {
                qint64 holding = x;
                while ((holding - failing) * direction > 1) {
                    const qint64 middle = failing + (holding - failing) / 2;
                    (holds(middle) ? holding : failing) = middle;
                }
                return holding;
            }
            if (x == m_min || x == m_max)
                return std::nullopt;
            failing = x;
        }
    }

    ScheduleTerms m_base;
    Solved m_solved;
    int m_towardsLower = 1;
    qint64 m_min = 1, m_max = kMaxCents;
};

double percentOf(qint64 rateUnits)
{
    return double(rateUnits) / double(kRateUnitsPerPercent);
}

std::optional<qint64> rateUnitsOf(double annualRate)
{
    if (!(std::fabs(annualRate) <= 2.0 * kMaxScheduleRate))
        return std::nullopt;
    return std::llround(static_cast<long double>(annualRate) * kRateUnitsPerPercent);
}

// The monthly rate of whole rate units, and 1 - (1 + r)^-N from it.
long double monthlyRate(qint64 rateUnits)
{
    return static_cast<long double>(rateUnits) / kMonthlyDenominator;
}
long double paidOffFraction(qint64 rateUnits, qint32 months)
{
    return tessaly::paidOffFraction(months, monthlyRate(rateUnits));
}

// The checks every term schedule makes before it solves anything.
std::optional<QString> termProblem(const ScheduleTerms &t, const RegionalSettings &rs)
{
    if (t.maxPayments <= 0)
        return kZeroTermMessage;
    if (t.maxPayments > kMaxSchedulePayments)
        return paymentLimitReason();
    if (t.rateUnits <= kMinRateUnits || t.rateUnits > kMaxRateUnits)
        return rateLimitReason(rs);
    return std::nullopt;
}

// The schedule of the fitted value, with the notes on a short one.
Schedule fittedSchedule(ScheduleTerms terms, Solved solved, qint64 nearest, const QString &whyEarly,
                        const RegionalSettings &rs)
{
    const qint64 value = TermFit(terms, solved).fit(nearest);
    ScheduleTerms atNearest = terms;
    solvedValue(atNearest, solved) = nearest;
    solvedValue(terms, solved) = value;
    Schedule s = computeSchedule(terms, rs);
    if (s.isValid() && solved == Solved::Payment && value != nearest && s.paymentCount() == terms.maxPayments
        && nearest > 0) {
        // The payment the grid shows is the nearest cent: say why this one
        // differs from it.
        const Trial t = trial(atNearest);
        const QString why = t.neverRepaid ? QStringLiteral("does not cover the first month's interest")
            : t.count < terms.maxPayments
            ? QStringLiteral("would repay the loan in %L1 months, before the end of the term").arg(t.count)
            : QStringLiteral("would leave a last payment of %1").arg(currencyAmount(t.last, rs));
        s.notes.prepend(QStringLiteral("The payment is %1 rather than the level payment rounded to the cent, %2, "
                                       "which %3.")
                            .arg(currencyAmount(value, rs), currencyAmount(nearest, rs), why));
    }
    if (s.isValid() && s.paymentCount() < terms.maxPayments) {
        s.paymentsShortOfTerm = terms.maxPayments - s.paymentCount();
        s.notes.prepend(QStringLiteral("Paid off in %L1 months, %L2 fewer than the term: %3")
                            .arg(s.paymentCount())
                            .arg(s.paymentsShortOfTerm)
                            .arg(whyEarly));
    }
    return s;
}

// Why a loan or rate cell's schedule ends early: whole cents leave no value
// that takes the payment through the term.
QString earlyWithCellPayment(const QString &quantity)
{
    return QStringLiteral("with each month's interest rounded to the cent, no %1 lets this payment run the whole "
                          "term without a larger last payment.")
        .arg(quantity);
}

// The level payment of loan and rate in terms over its months, exact and
// rounded to the cent; nothing beyond the amounts a schedule holds.
struct LevelPayment {
    qint64 nearest;
    long double exact;
};
std::optional<LevelPayment> levelPayment(const ScheduleTerms &terms)
{
    const qint32 months = terms.maxPayments;
    if (terms.rateUnits == 0) {
        // Whole cents over whole months: a half cent rounds away from zero
        // exactly, as no binary fraction would.
        return LevelPayment{(2 * terms.loan + months) / (2 * qint64(months)),
                            static_cast<long double>(terms.loan) / months};
    }
    const long double exact = terms.loan * monthlyRate(terms.rateUnits) / paidOffFraction(terms.rateUnits, months);
    if (!(std::fabs(exact) < static_cast<long double>(kMaxCents)))
        return std::nullopt;
    return LevelPayment{std::llround(exact), exact};
}

// The level payment over the term of loan and rate in terms.
Schedule termSchedule(ScheduleTerms terms, const RegionalSettings &rs)
{
    if (terms.loan <= 0)
        return refused(terms, kLoanNotPositive);
    if (terms.loan > kMaxCents)
        return refused(terms, amountLimitReason(rs));
    if (const std::optional<QString> problem = termProblem(terms, rs))
        return refused(terms, *problem);
    const std::optional<LevelPayment> level = levelPayment(terms);
    if (!level)
        return refused(terms, amountLimitReason(rs));
    const QString whyEarly = level->exact < 1
        ? QStringLiteral("the level payment is less than a cent a month, so the payment is a cent.")
        : QStringLiteral("no payment in whole cents repays this loan in exactly %L1 months without a larger "
                         "last payment, so the payment is rounded up to the cent.")
              .arg(terms.maxPayments);
    return fittedSchedule(terms, Solved::Payment, level->nearest, whyEarly, rs);
}

} // namespace

namespace {

// The terms of amounts and a rate given as numbers (the tool's): the loan
// and payment to the cent, the rate in its units; the reason when they are
// beyond what a schedule holds.
std::optional<QString> readTerms(ScheduleTerms &terms, double loan, double annualRate, double payment,
                                 const RegionalSettings &rs)
{
    terms.annualRate = annualRate;
    const std::optional<qint64> loanCents = roundToUnits(loan, 2);
    const std::optional<qint64> paymentCents = roundToUnits(payment, 2);
    const std::optional<qint64> units = rateUnitsOf(annualRate);
    if (!units)
        return rateLimitReason(rs);
    if (!loanCents || !paymentCents)
        return amountLimitReason(rs);
    terms.loan = *loanCents;
    terms.payment = *paymentCents;
    terms.rateUnits = *units;
    terms.annualRate = percentOf(*units);
    return std::nullopt;
}

} // namespace

std::optional<qint64> termPayment(qint64 loan, qint64 rateUnits, qint32 months)
{
    ScheduleTerms terms;
    terms.loan = loan;
    terms.rateUnits = rateUnits;
    terms.maxPayments = months;
    if (loan <= 0 || loan > kMaxCents || termProblem(terms, {}))
        return std::nullopt;
    const std::optional<LevelPayment> level = levelPayment(terms);
    if (!level)
        return std::nullopt;
    return TermFit(terms, Solved::Payment).fit(level->nearest);
}

Schedule scheduleForTerm(double loan, double annualRate, qint32 months, const RegionalSettings &rs)
{
    ScheduleTerms terms;
    terms.termMonths = months;
    terms.maxPayments = months;
    if (const std::optional<QString> problem = readTerms(terms, loan, annualRate, 0, rs))
        return refused(terms, *problem);
    return termSchedule(terms, rs);
}

Schedule scheduleForPayment(double loan, double annualRate, double payment, qint32 maxPayments,
                            const RegionalSettings &rs)
{
    ScheduleTerms terms;
    terms.maxPayments = maxPayments;
    terms.termMonths = maxPayments;
    if (const std::optional<QString> problem = readTerms(terms, loan, annualRate, payment, rs))
        return refused(terms, *problem);
    return computeSchedule(terms, rs);
}

namespace {

Schedule cellSchedule(const GridFrame &frame, const RegionalSettings &rs, int column, int row)
{
    const CellTerms cell = frame.cell(column, row);
    ScheduleTerms terms;
    terms.maxPayments = cell.months;
    terms.termMonths = cell.months;
    const auto known = [&](const CellQuantity &q, qint64 &target) {
        if (!q.units)
            return false;
        target = *q.units;
        return true;
    };
    const auto money = [&](const CellQuantity &q, qint64 &target) {
        return known(q, target) && target <= kMaxCents && target >= -kMaxCents;
    };
    // The rate of the field or the axis, where the cell does not solve for it.
    const auto takeRate = [&] {
        if (!known(cell.rate, terms.rateUnits))
            return false;
        terms.annualRate = percentOf(terms.rateUnits);
        return true;
    };
    switch (frame.mode()) {
    case CalcMode::Payment: {
        if (!money(cell.loan, terms.loan))
            return refused(terms, amountLimitReason(rs));
        if (!takeRate())
            return refused(terms, rateLimitReason(rs));
        return termSchedule(terms, rs);
    }
    case CalcMode::Loan: {
        if (!money(cell.payment, terms.payment))
            return refused(terms, amountLimitReason(rs));
        if (!takeRate())
            return refused(terms, rateLimitReason(rs));
        if (terms.payment <= 0)
            return refused(terms, kPaymentNotPositive);
        if (const std::optional<QString> problem = termProblem(terms, rs))
            return refused(terms, *problem);
        // The loan this payment repays over the term, to the cent.
        const long double loan = terms.rateUnits == 0
            ? static_cast<long double>(terms.payment) * terms.maxPayments
            : terms.payment * paidOffFraction(terms.rateUnits, terms.maxPayments) / monthlyRate(terms.rateUnits);
        if (!(loan < static_cast<long double>(kMaxCents)))
            return refused(terms, amountLimitReason(rs));
        if (!(loan >= 0.5L))
            return refused(terms, kLoanNotPositive);
        terms.loan = std::llround(loan);
        return fittedSchedule(terms, Solved::Loan, terms.loan, earlyWithCellPayment(QStringLiteral("loan in whole cents")),
                              rs);
    }
    case CalcMode::Rate: {
        if (!money(cell.loan, terms.loan) || !money(cell.payment, terms.payment))
            return refused(terms, amountLimitReason(rs));
        const std::optional<Real48> root = annualRateRoot(cell.months, cell.loan.value, 0, cell.payment.value);
        if (!root)
            return refused(terms, QStringLiteral("No interest rate repays this loan with this payment "
                                                 "in the term, so there is no schedule."));
        if (terms.loan <= 0)
            return refused(terms, kLoanNotPositive);
        if (terms.payment <= 0)
            return refused(terms, kPaymentNotPositive);
        const std::optional<qint64> units = rateUnitsOf(*root);
        terms.rateUnits = units ? *units : kMaxRateUnits + 1;
        terms.annualRate = *root;
        terms.rateFromCell = true;
        if (const std::optional<QString> problem = termProblem(terms, rs))
            return refused(terms, *problem);
        return fittedSchedule(terms, Solved::Rate, terms.rateUnits, earlyWithCellPayment(QStringLiteral("rate")), rs);
    }
    case CalcMode::Term: {
        if (!money(cell.loan, terms.loan) || !money(cell.payment, terms.payment))
            return refused(terms, amountLimitReason(rs));
        if (!takeRate())
            return refused(terms, rateLimitReason(rs));
        if (terms.loan <= 0)
            return refused(terms, kLoanNotPositive);
        if (terms.payment <= 0)
            return refused(terms, kPaymentNotPositive);
        // The cell's months to hundredths, as the cell is written below
        // 1000 months (from there on it has five significant digits).
        const std::optional<qint64> hundredths =
            roundToUnits(monthsToRepay(cell.loan.value, cell.payment.value, cell.rate.value), 2);
        if (!hundredths)
            return refused(terms, kUnusable);
        terms.termMonths = double(*hundredths) / 100.0;
        if (*hundredths <= 0)
            return refused(terms, QStringLiteral("This payment does not cover the interest, so the loan "
                                                 "is never repaid: there is no schedule."));
        if (*hundredths > qint64(kMaxSchedulePayments) * 100)
            return refused(terms, paymentLimitReason());
        terms.maxPayments = static_cast<qint32>((*hundredths + 99) / 100);
        return computeSchedule(terms, rs);
    }
    }
    return refused(terms, kUnusable);
}

} // namespace

Schedule scheduleForCell(const LoanInputs &in, const RegionalSettings &rs, int column, int row)
{
    if (column < 1 || column > 7 || row < 1 || row > 11)
        return refused({}, QStringLiteral("Only the cells inside the grid have a schedule."));
    try {
        return cellSchedule(GridFrame(in, rs), rs, column, row);
    } catch (const ConvertError &) {
        return refused({}, kUnusable);
    } catch (const MathError &) {
        return refused({}, kUnusable);
    }
}

} // namespace tessaly
