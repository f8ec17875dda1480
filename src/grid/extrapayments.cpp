/*
 * Recomputes a loan's schedule with extra payments added, in whole cents. planSchedule first
 * checks the extras and keeps a dated copy of the plain schedule, then walks the loan month by
 * month: the regular payment comes off the balance, then the extras due that month, and what is
 * left carries into the next month. Each row gets its date before its extras are looked up,
 * because the yearly extra depends on the month. A refusal comes back as a schedule without rows
 * that carries the reason.
 */
#include "amortization.h"

#include <algorithm>

namespace tessaly {

// Only amounts count: a start month or a one-time entry of 0 still leaves the extras empty.
bool ExtraPayments::isEmpty() const
{
    return monthly == 0 && yearly == 0
        && std::all_of(oneTime.begin(), oneTime.end(), [](const OneTimeExtra &e) { return e.amount == 0; });
}

QDate paymentDate(QDate first, int number)
{
    // Counted from the first date each time, so that a short month does not
    // pull the later ones to its last day.
    return first.isValid() ? first.addMonths(number - 1) : QDate();
}

namespace {

Schedule refusedPlan(const Schedule &plain, const QString &reason)
{
    Schedule s;
    s.terms = plain.terms;
    s.reason = reason;
    return s;
}

std::optional<QString> extrasProblem(const ExtraPayments &e, const RegionalSettings &rs)
{
    // The limit is in money, so it is multiplied by 100 to compare with cents; the result, 10^14,
    // fits easily in 64 bits.
    constexpr qint64 kMaxCents = kMaxScheduleAmount * 100;
    const auto beyond = [](qint64 amount) { return amount < 0 || amount > kMaxCents; };
    bool oneTimeBeyond = false;
    for (const OneTimeExtra &one : e.oneTime) {
        if (one.number < 1 || one.number > kMaxSchedulePayments)
            return QStringLiteral("A one-time extra payment is made with a payment from 1 to %L1.")
                .arg(kMaxSchedulePayments);
        // Only noted here, so that a bad payment number in a later entry is reported before a bad
        // amount.
        oneTimeBeyond = oneTimeBeyond || beyond(one.amount);
    }
    if (beyond(e.monthly) || beyond(e.yearly) || oneTimeBeyond)
        return QStringLiteral("An extra payment is an amount from %1 to %2.")
            .arg(currencyAmount(0, rs), currencyAmount(kMaxCents, rs));
    if (e.monthlyFrom < 1)
        return QStringLiteral("The monthly extra payment starts with a payment from 1 on.");
    if (e.yearlyMonth < 1 || e.yearlyMonth > 12)
        return QStringLiteral("The yearly extra payment is made in a month from 1 to 12.");
    return std::nullopt;
}

// What is due beyond the payment with payment `number`, and whether a
// one-time amount is among it.
struct Due {
    qint64 amount = 0;
    bool oneTime = false;
};

Due dueAt(const ExtraPayments &e, int number, QDate date)
{
    Due due;
    if (number >= e.monthlyFrom)
        due.amount += e.monthly;
    // Without a date the months count from the first payment: payment 12 is month 12 and payment
    // 13 is month 1 again.
    const int month = date.isValid() ? date.month() : (number - 1) % 12 + 1;
    if (month == e.yearlyMonth)
        due.amount += e.yearly;
    // Several entries for the same payment add up. An entry of 0 does not set the flag, so it
    // cannot cause the payment to be computed again.
    for (const OneTimeExtra &one : e.oneTime) {
        if (one.number == number && one.amount > 0) {
            due.amount += one.amount;
            due.oneTime = true;
        }
    }
    return due;
}

// Works on its own copy, so the caller's schedule stays as it was. The dates must be set before
// the totals, which group the rows by them.
Schedule dated(Schedule s, QDate first)
{
    for (ScheduleRow &row : s.rows)
        row.date = paymentDate(first, row.number);
    s.years = yearlyTotals(s.rows);
    return s;
}

} // namespace

int scheduleYear(const ScheduleRow &row)
{
    // Without dates, payments 1 to 12 fall in year 1 and payment 13 in year 2.
    return row.date.isValid() ? row.date.year() : (row.number - 1) / 12 + 1;
}

// Needs the rows in payment order, since a new total starts whenever the year differs from that of
// the last one. The balance is overwritten rather than summed, which leaves the year's final one.
std::vector<ScheduleRow> yearlyTotals(const std::vector<ScheduleRow> &rows)
{
    std::vector<ScheduleRow> years;
    for (const ScheduleRow &row : rows) {
        const int year = scheduleYear(row);
        if (years.empty() || years.back().number != year) {
            years.emplace_back();
            years.back().number = year;
        }
        ScheduleRow &total = years.back();
        total.payment += row.payment;
        total.extra += row.extra;
        total.interest += row.interest;
        total.principal += row.principal;
        total.balance = row.balance;
    }
    return years;
}

Schedule planSchedule(const Schedule &plain, const ExtraPayments &extras, QDate firstPayment,
                      const RegionalSettings &rs)
{
    if (!plain.isValid())
        return plain;
    if (const std::optional<QString> problem = extrasProblem(extras, rs))
        return refusedPlan(plain, *problem);
    const auto without = std::make_shared<const Schedule>(dated(plain, firstPayment));

    const ScheduleTerms &terms = plain.terms;
    Schedule s;
    s.terms = terms;
    s.extras = extras;
    s.withoutExtras = without;
    s.notes = plain.notes;
    // The months the payment is computed again over: the term, or for one's
    // own payment the months it took without extras.
    const int term = terms.maxPayments > 0 ? terms.maxPayments : plain.paymentCount();
    // The payment and the last month it is paid for, as a lower payment
    // changes them.
    ScheduleTerms now = terms;
    qint64 balance = terms.loan;
    s.rows.reserve(plain.rows.size());
    for (int number = 1; balance > 0 && number <= kMaxSchedulePayments; ++number) {
        ScheduleRow row;
        row.number = number;
        row.date = paymentDate(firstPayment, number);
        // Interest is taken on the balance left after earlier extras, which is how they save
        // interest.
        const ScheduleMonth month = scheduleMonth(balance, number, now);
        row.interest = month.interest;
        row.payment = month.paid;
        row.principal = row.payment - row.interest;
        balance -= row.principal;
        const Due due = dueAt(extras, number, row.date);
        // With 500 due and 300 left to repay, the extra is 300, so the balance ends at exactly 0.
        row.extra = std::min(due.amount, balance);
        balance -= row.extra;
        row.balance = balance;
        s.totalPaid += row.payment + row.extra;
        s.totalInterest += row.interest;
        s.totalExtra += row.extra;
        s.rows.push_back(row);
        // Recomputing needs a balance and at least one month left. With a term of 360 and a
        // one-time extra at payment 60, the new payment is spread over 300 months. If termPayment
        // finds none, the current payment stays.
        if (extras.lowerPayment && due.oneTime && row.extra > 0 && balance > 0 && number < term) {
            if (const std::optional<qint64> lower = termPayment(balance, terms.rateUnits, term - number)) {
                now.payment = *lower;
                // Makes month `term` the last one, so the rounded payment cannot leave a
                // remainder, even where the plain terms set no limit.
                now.maxPayments = term;
            }
        }
    }
    if (balance > 0)
        return refusedPlan(plain, QStringLiteral("This payment takes more than %L1 months to repay the loan.")
                                      .arg(kMaxSchedulePayments));
    if (s.totalExtra > 0) {
        // The plain schedule's note on ending early is about that schedule;
        // the savings say when this one ends.
        if (plain.paymentsShortOfTerm > 0 && !s.notes.isEmpty())
            s.notes.removeFirst();
    }
    if (now.payment != terms.payment)
        s.notes << QStringLiteral("After each one-time extra payment the payment is computed again over the months "
                                  "of the term left: it comes to %1.")
                       .arg(currencyAmount(now.payment, rs));
    s.paymentsShortOfTerm = terms.maxPayments > 0 ? std::max(0, terms.maxPayments - s.paymentCount()) : 0;
    // When no extra was paid, the plain schedule's own figure stands, in step with its notes,
    // which are then kept.
    if (s.totalExtra == 0)
        s.paymentsShortOfTerm = plain.paymentsShortOfTerm;
    s.years = yearlyTotals(s.rows);
    return s;
}

} // namespace tessaly
