#include "amortization.h"

#include "arith/converterror.h"
#include "arith/matherror.h"
#include "arith/timevalue.h"
#include "gridmodel.h"
#include "increments.h"
#include "loangrid.h"
#include "numberformat.h"

#include <cmath>
#include <cstdlib>

namespace tessaly {

namespace {

// Limits that keep every amount within 64 bits and a month's interest within
// 128: a trillion in money, rates from -100 % to 1000 %. Totals beyond 64
// bits are refused as they arise.
constexpr double kMaxAmount = 1e12;
constexpr double kMinRate = -100;
constexpr double kMaxRate = 1000;
constexpr qint64 kMonthlyDenominator = 1200 * kRateUnitsPerPercent;

// The compiler's 128-bit integer, which ISO C++ does not have: a balance in
// cents times a rate in its units needs up to 79 bits.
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

// The grid writes its cells from values held at 40 bits; a schedule keeps
// them in whole units of 10^-decimals.
qint64 shownUnits(double value, int decimals)
{
    const std::optional<qint64> units = roundToUnits(value, decimals);
    if (!units)
        throw MathError(MathError::Overflow);
    return *units;
}

constexpr long double kPercentPerYearToMonthly = 1.0L / 1200.0L;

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

const QStringList &scheduleColumnHeadings()
{
    static const QStringList headings{QStringLiteral("No."), QStringLiteral("Payment"), QStringLiteral("Interest"),
                                      QStringLiteral("Principal"), QStringLiteral("Balance")};
    return headings;
}

QString scheduleCellText(const ScheduleRow &row, int column, const RegionalSettings &rs)
{
    switch (column) {
    case 0: return QString::number(row.number);
    case 1: return currencyAmount(row.payment, rs);
    case 2: return currencyAmount(row.interest, rs);
    case 3: return currencyAmount(row.principal, rs);
    case 4: return currencyAmount(row.balance, rs);
    default: return {};
    }
}

namespace {

template <typename Amount>
QString scheduleTable(const Schedule &schedule, QChar separator, QLatin1String lineEnd, Amount amount)
{
    QString out = scheduleColumnHeadings().join(separator) + lineEnd;
    out.reserve(out.size() + qsizetype(schedule.rows.size()) * 56);
    for (const ScheduleRow &row : schedule.rows) {
        out += QString::number(row.number);
        for (const qint64 value : {row.payment, row.interest, row.principal, row.balance}) {
            out += separator;
            out += amount(value);
        }
        out += lineEnd;
    }
    return out;
}

} // namespace

QString scheduleCsv(const Schedule &schedule)
{
    return scheduleTable(schedule, QLatin1Char(','), QLatin1String("\r\n"), plainAmount);
}

QString scheduleTabSeparated(const Schedule &schedule, const RegionalSettings &rs)
{
    return scheduleTable(schedule, QLatin1Char('\t'), QLatin1String("\n"), [&rs](qint64 cents) {
        QString text = plainAmount(cents);
        text.replace(QLatin1Char('.'), rs.decimalSeparator);
        return text;
    });
}

Schedule computeSchedule(const ScheduleTerms &terms, const RegionalSettings &rs)
{
    if (terms.loan <= 0)
        return refused(terms, QStringLiteral("The loan amount must be greater than 0."));
    if (terms.loan > qint64(kMaxAmount * 100) || std::fabs(double(terms.payment)) > kMaxAmount * 100
        || !(terms.annualRate > kMinRate && terms.annualRate <= kMaxRate) || terms.maxPayments < 0)
        return refused(terms, kScheduleTooLarge);
    if (terms.maxPayments > kMaxSchedulePayments)
        return refused(terms, QStringLiteral("An amortization schedule holds at most %L1 payments.")
                                  .arg(kMaxSchedulePayments));

    const qint64 rateUnits = std::llround(terms.annualRate * kRateUnitsPerPercent);
    const qint64 firstInterest = monthInterest(terms.loan, rateUnits);
    // A single payment is the balance and its interest, whatever was asked.
    if (terms.maxPayments != 1 && terms.payment <= 0)
        return refused(terms, QStringLiteral("The monthly payment must be greater than 0."));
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
        ScheduleRow row;
        row.number = number;
        row.interest = monthInterest(balance, rateUnits);
        const bool last = balance + row.interest <= terms.payment || number == terms.maxPayments;
        row.payment = last ? balance + row.interest : terms.payment;
        row.principal = row.payment - row.interest;
        balance -= row.principal;
        row.balance = balance;
        if (__builtin_add_overflow(s.totalPaid, row.payment, &s.totalPaid)
            || __builtin_add_overflow(s.totalInterest, row.interest, &s.totalInterest))
            return refused(terms, kScheduleTooLarge);
        s.rows.push_back(row);
    }
    return s;
}

namespace {

// Exactly terms.maxPayments payments of the level payment rounded to the
// cent. Rounded up by as much as half a cent, it can repay a small loan, or
// one over a long term, before the last month; a cent less is then at least
// half a cent below the level payment, more than the rounding of a month's
// interest can make up, so the balance never falls below the exact
// schedule's and the last month clears it. Only a loan of a few cents can
// have no payment a cent less (it would not exceed the first interest): its
// schedule stays that of the rounded payment.
Schedule scheduleOverTerm(ScheduleTerms terms, const RegionalSettings &rs)
{
    Schedule s = computeSchedule(terms, rs);
    if (!s.isValid() || s.paymentCount() >= terms.maxPayments)
        return s;
    terms.payment -= 1;
    Schedule lower = computeSchedule(terms, rs);
    return lower.isValid() ? lower : s;
}

} // namespace

Schedule scheduleForTerm(double loan, double annualRate, qint32 months, const RegionalSettings &rs)
{
    ScheduleTerms terms;
    terms.annualRate = annualRate;
    terms.termMonths = months;
    terms.maxPayments = months;
    const std::optional<qint64> loanCents = roundToUnits(loan, 2);
    if (!loanCents || std::fabs(annualRate) > kMaxRate)
        return refused(terms, kScheduleTooLarge);
    terms.loan = *loanCents;
    if (months <= 0)
        return refused(terms, QStringLiteral("The term must be at least one month."));
    try {
        const Real48 monthly = store48(store48(annualRate) * kPercentPerYearToMonthly);
        const std::optional<qint64> payment = roundToUnits(monthlyPayment(months, store48(loan), monthly), 2);
        if (!payment)
            return refused(terms, kScheduleTooLarge);
        terms.payment = *payment;
    } catch (const MathError &) {
        return refused(terms, kScheduleTooLarge);
    }
    return scheduleOverTerm(terms, rs);
}

Schedule scheduleForPayment(double loan, double annualRate, double payment, qint32 maxPayments,
                            const RegionalSettings &rs)
{
    ScheduleTerms terms;
    terms.annualRate = annualRate;
    terms.maxPayments = maxPayments;
    terms.termMonths = maxPayments;
    const std::optional<qint64> loanCents = roundToUnits(loan, 2);
    const std::optional<qint64> paymentCents = roundToUnits(payment, 2);
    if (!loanCents || !paymentCents)
        return refused(terms, kScheduleTooLarge);
    terms.loan = *loanCents;
    terms.payment = *paymentCents;
    return computeSchedule(terms, rs);
}

Schedule scheduleForCell(const LoanInputs &in, const RegionalSettings &rs, int column, int row)
{
    ScheduleTerms terms;
    if (column < 1 || column > 7 || row < 1 || row > 11)
        return refused(terms, QStringLiteral("Only the cells inside the grid have a schedule."));
    const int columnOffset = column - GridModel::kCentreColumn;
    const int rowOffset = row - GridModel::kCentreRow;
    const auto field = [&rs](const QString &text) { return store48(parseFloat(text, rs)); };
    try {
        switch (in.mode) {
        case CalcMode::Payment: {
            const Real48 loan = gridAxisValue(field(in.loan), rowOffset, loanStep(in.loanIndex));
            const Real48 rate = gridAxisValue(field(in.interest), columnOffset, rateStep(in.rateIndex));
            qint32 months = termMonths(parseFloat(in.term, rs), rs);
            if (months == 0) // as the grid replaces a zero term
                months = termMonths(defaultValue(LoanField::Term), rs);
            const Real48 payment = monthlyPayment(months, loan, store48(rate * kPercentPerYearToMonthly));
            terms = {shownUnits(loan, 2), rate, shownUnits(payment, 2), months, double(months)};
            return scheduleOverTerm(terms, rs);
        }
        case CalcMode::Loan: {
            const Real48 payment = gridAxisValue(field(in.payment), rowOffset, paymentStep(in.paymentIndex));
            const Real48 rate = gridAxisValue(field(in.interest), columnOffset, rateStep(in.rateIndex));
            const qint32 months = termMonths(parseFloat(in.term, rs), rs);
            const Real48 loan = presentValue(months, 0, rate, payment);
            // The cell's loan in whole money units, as the cell is written.
            terms = {shownUnits(loan, 0) * 100, rate, shownUnits(payment, 2), months, double(months)};
            if (months <= 0)
                return refused(terms, QStringLiteral("The term must be at least one month."));
            break;
        }
        case CalcMode::Rate: {
            const Real48 loan = gridAxisValue(field(in.loan), rowOffset, loanStep(in.loanIndex));
            const Real48 payment = gridAxisValue(field(in.payment), columnOffset, paymentStep(in.paymentIndex));
            const qint32 months = termMonths(parseFloat(in.term, rs), rs);
            const std::optional<Real48> rate = annualRateRoot(months, loan, 0, payment);
            terms = {shownUnits(loan, 2), 0, shownUnits(payment, 2), months, double(months)};
            if (!rate)
                return refused(terms, QStringLiteral("No interest rate repays this loan with this payment "
                                                     "in the term, so there is no schedule."));
            if (months <= 0)
                return refused(terms, QStringLiteral("The term must be at least one month."));
            // The cell's rate to three decimals, as the cell is written
            // below 100 % (from there on it has five significant digits).
            terms.annualRate = double(shownUnits(*rate, 3)) / 1000.0;
            break;
        }
        case CalcMode::Term: {
            const Real48 loan = gridAxisValue(field(in.loan), rowOffset, loanStep(in.loanIndex));
            const Real48 payment = gridAxisValue(field(in.payment), columnOffset, paymentStep(in.paymentIndex));
            const Real48 rate = field(in.interest);
            // The cell's months to hundredths, as the cell is written below
            // 1000 months (from there on it has five significant digits).
            const qint64 hundredths = shownUnits(monthsToRepay(loan, payment, rate), 2);
            terms = {shownUnits(loan, 2), rate, shownUnits(payment, 2), 0, double(hundredths) / 100.0};
            if (hundredths <= 0)
                return refused(terms, QStringLiteral("This payment does not cover the interest, so the loan "
                                                     "is never repaid: there is no schedule."));
            if (hundredths > qint64(kMaxSchedulePayments) * 100)
                return refused(terms, QStringLiteral("An amortization schedule holds at most %L1 payments.")
                                          .arg(kMaxSchedulePayments));
            terms.maxPayments = static_cast<qint32>((hundredths + 99) / 100);
            break;
        }
        }
    } catch (const ConvertError &) {
        return refused(terms, kUnusable);
    } catch (const MathError &) {
        return refused(terms, kUnusable);
    }
    return computeSchedule(terms, rs);
}

} // namespace tessaly
