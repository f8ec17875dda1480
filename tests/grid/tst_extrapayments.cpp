// Extra payments, payment dates and yearly totals, against a lender's
// schedule worked out here in plain 128-bit integers.
#include "grid/amortization.h"
#include "wholecents.h"

#include <QTest>

#include <cmath>
#include <map>
#include <random>

using namespace tessaly;
using namespace tessaly::testing;

namespace {


// A month of the reference: what was paid, beyond it, and what is left.
struct Month {
    // All in cents. Payment and principal leave the extra out, and balance is what remains after
    // both the payment and the extra. The date is invalid when the plan has no first date.
    qint64 payment, extra, interest, principal, balance;
    QDate date;
};

// What the test asks to be paid beyond the payment.
struct Extras {
    // The field from and the keys of oneTime are payment numbers counted from 1, and month is 1 to
    // 12. The map holds one sum per payment, so several amounts for the same payment have to be
    // added before they go in.
    qint64 monthly = 0;
    int from = 1;
    qint64 yearly = 0;
    int month = 1;
    std::map<int, qint64> oneTime;
    bool lower = false;
};

// Paying `payment` at most `months` months (0: until repaid) with no extras:
// whether every month is paid and the last is no balloon (5 %, a cent).
bool keepsTerm(qint64 loan, qint64 rateUnits, qint64 payment, int months)
{
    // This check also makes the loop below end: a payment above the first interest lowers the
    // balance every month.
    if (payment <= referenceInterest(loan, rateUnits))
        return false;
    qint64 balance = loan, last = 0;
    int count = 0;
    while (balance > 0) {
        const qint64 interest = referenceInterest(balance, rateUnits);
        ++count;
        // At the term's last month everything left is paid, whatever its size. A payment that is
        // too small is therefore caught by the balloon limit below, and one that is too large by
        // the count.
        const bool end = balance + interest <= payment || count == months;
        last = end ? balance + interest : payment;
        balance -= last - interest;
    }
    return count == months && last <= payment + std::max<qint64>(1, payment / 20);
}

// The payment of a term: the whole cent nearest the annuity's that keeps the
// term with no balloon (the cases here all have one within a dollar).
qint64 termPaymentOf(qint64 loan, qint64 rateUnits, int months)
{
    long double exact = static_cast<long double>(loan) / months;
    // The annuity formula can't be used at a rate of 0, where the even split above already is the
    // exact payment.
    if (rateUnits != 0) {
        const long double r = static_cast<long double>(rateUnits) / (1200.0L * kUnits);
        exact = loan * r / (1 - std::pow(1 + r, -static_cast<long double>(months)));
    }
    const qint64 nearest = std::llround(exact);
    // Searches outwards from the rounded payment one cent at a time, up to a dollar either way, so
    // the first candidate that keeps the term is also the nearest.
    for (qint64 d = 0; d <= 100; ++d) {
        // Of two candidates as far from the rounded value, the one nearer the
        // exact payment first.
        const qint64 up = nearest + d, down = nearest - d;
        // If the exact payment is 333.3, the rounded value is 333; at a distance of 1 the
        // candidate 334 is 0.7 away and 332 is 1.3, so 334 is tried first. A tie also goes to the
        // higher one.
        const bool upFirst = std::fabs(static_cast<double>(up - exact)) <= std::fabs(static_cast<double>(down - exact));
        for (const qint64 c : upFirst ? std::array<qint64, 2>{up, down} : std::array<qint64, 2>{down, up})
            if (c > 0 && keepsTerm(loan, rateUnits, c, months))
                return c;
    }
    return -1;
}

// Builds the expected plan month by month: interest, payment, extras, then possibly a new payment
// for the months that remain. This order matters, since an extra saves interest only from the next
// month on.
std::vector<Month> reference(qint64 loan, qint64 rateUnits, qint64 payment, int maxPayments, int plainCount,
                             const Extras &e, QDate first)
{
    std::vector<Month> rows;
    qint64 balance = loan;
    int lastMonth = maxPayments;
    // A schedule with a payment of one's own may have no cap; the number of payments it takes
    // without extras then stands in for the term.
    const int term = maxPayments > 0 ? maxPayments : plainCount;
    for (int n = 1; balance > 0 && n < 200000; ++n) {
        Month m{};
        // Counts from the first date and not from the previous one. Otherwise a start on January
        // 31 would stay on the 28th after February.
        m.date = first.isValid() ? first.addMonths(n - 1) : QDate();
        m.interest = referenceInterest(balance, rateUnits);
        const bool end = balance + m.interest <= payment || n == lastMonth;
        m.payment = end ? balance + m.interest : payment;
        m.principal = m.payment - m.interest;
        balance -= m.principal;
        // Everything due with this payment is added up first: the monthly extra from its starting
        // payment on, the yearly one in its month, and the one-time sum.
        qint64 due = n >= e.from ? e.monthly : 0;
        // Without dates the month is the place within the loan's own year, so payments 6, 18 and
        // 30 all count as month 6.
        const int month = m.date.isValid() ? m.date.month() : (n - 1) % 12 + 1;
        if (month == e.month)
            due += e.yearly;
        const auto one = e.oneTime.find(n);
        if (one != e.oneTime.end())
            due += one->second;
        // No more than the remaining balance is taken, so the balance can't go below 0, and the
        // extra is 0 when the payment itself has cleared the loan.
        m.extra = std::min(due, balance);
        balance -= m.extra;
        m.balance = balance;
        rows.push_back(m);
        // A new payment is set only after a one-time amount that was really paid, while a balance
        // and months of the term remain. Monthly and yearly extras alone never lower it.
        if (e.lower && one != e.oneTime.end() && m.extra > 0 && balance > 0 && n < term) {
            // After a one-time amount with payment 24 of 360, the balance left is spread over the
            // remaining 336 months.
            payment = termPaymentOf(balance, rateUnits, term - n);
            // For a schedule without a cap this sets one, so that the lowered payment is settled
            // by the month in which the plain schedule would have ended.
            lastMonth = term;
        }
    }
    return rows;
}

ExtraPayments extrasOf(const Extras &e)
{
    ExtraPayments x;
    x.monthly = e.monthly;
    x.monthlyFrom = e.from;
    x.yearly = e.yearly;
    x.yearlyMonth = e.month;
    for (const auto &[number, amount] : e.oneTime)
        x.oneTime.push_back({number, amount});
    x.lowerPayment = e.lower;
    return x;
}

// Every row, the totals and the savings of a planned schedule against the
// reference and the plain schedule.
void checkPlan(const Schedule &plain, const Schedule &s, const Extras &e, QDate first, const QByteArray &what)
{
    // The reference is started from the terms of the plain schedule, so plain has to be valid, and
    // its own correctness is not examined here.
    QVERIFY2(s.isValid(), what + ": " + s.reason.toUtf8());
    const std::vector<Month> expected = reference(plain.terms.loan, plain.terms.rateUnits, plain.terms.payment,
                                                  plain.terms.maxPayments, plain.paymentCount(), e, first);
    // Must come before the loop, which reads s.rows at every index of the reference.
    QCOMPARE(s.paymentCount(), int(expected.size()));
    qint64 paid = 0, interest = 0, extra = 0, principal = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ScheduleRow &row = s.rows[i];
        const Month &m = expected[i];
        QVERIFY2(row.number == int(i) + 1 && row.payment == m.payment && row.extra == m.extra
                     && row.interest == m.interest && row.principal == m.principal && row.balance == m.balance
                     && row.date == m.date,
                 what + " row " + QByteArray::number(qint64(i + 1)));
        // The total paid includes the extras while the interest does not depend on how they are
        // booked, so the principal and the extras together must give back the loan.
        paid += m.payment + m.extra;
        interest += m.interest;
        extra += m.extra;
        principal += m.principal + m.extra;
    }
    QCOMPARE(s.totalPaid, paid);
    QCOMPARE(s.totalInterest, interest);
    QCOMPARE(s.totalExtra, extra);
    QCOMPARE(principal, plain.terms.loan);
    // The plain result is optional in the plan, so its presence is checked before it is read.
    QVERIFY(s.withoutExtras);
    QCOMPARE(s.withoutExtras->totalInterest, plain.totalInterest);
    QCOMPARE(s.interestSaved(), plain.totalInterest - interest);
    QCOMPARE(s.paymentsSaved(), plain.paymentCount() - int(expected.size()));
}

} // namespace

// The tests with a _data slot run once for each of its rows; randomPlans makes its own cases. Most
// of them build a plain schedule first and hand it to planSchedule with the extras.
class TestExtraPayments : public QObject {
    Q_OBJECT
private slots:
    void againstTheReference_data();
    void againstTheReference();
    void knownSavings_data();
    void knownSavings();
    void extrasOfNothing_data();
    void extrasOfNothing();
    void refusedExtras_data();
    void refusedExtras();
    void randomPlans();
    void paymentDates_data();
    void paymentDates();
    void yearlyTotals_data();
    void yearlyTotals();
    void tables_data();
    void tables();
};

void TestExtraPayments::againstTheReference_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<double>("ownPayment"); // 0: the term's payment
    QTest::addColumn<qint64>("monthly");
    QTest::addColumn<int>("from");
    QTest::addColumn<qint64>("yearly");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<int>>("oneTimeAt");
    QTest::addColumn<QList<qint64>>("oneTimeAmount");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QDate>("first");
    // These named empty values give the stream operators the exact column types; a bare pair of
    // braces could not be used there.
    const QList<int> none;
    const QList<qint64> nothing;
    const QDate undated;
    QTest::newRow("$100 every month") << 100000.0 << 8.75 << 360 << 0.0 << qint64(10000) << 1 << qint64(0) << 1
                                      << none << nothing << false << undated;
    QTest::newRow("$100 every month from payment 13") << 100000.0 << 8.75 << 360 << 0.0 << qint64(10000) << 13
                                                      << qint64(0) << 1 << none << nothing << false << undated;
    // Without dates month 6 means payments 6, 18, 30 and so on.
    QTest::newRow("$2,000 once a year, in the loan's sixth month")
        << 100000.0 << 8.75 << 360 << 0.0 << qint64(0) << 1 << qint64(200000) << 6 << none << nothing << false
        << undated;
    // Counted from March 2027 the first December is payment 10, not 12, so this row tells the
    // calendar month from the loan's month.
    QTest::newRow("$2,000 every December, from a March start")
        << 100000.0 << 8.75 << 360 << 0.0 << qint64(0) << 1 << qint64(200000) << 12 << none << nothing << false
        << QDate(2027, 3, 1);
    QTest::newRow("$5,000 once") << 100000.0 << 8.75 << 360 << 0.0 << qint64(0) << 1 << qint64(0) << 1
                                 << QList<int>{24} << QList<qint64>{500000} << false << undated;
    // Payment 60 is named twice, with 2,500.00 and 500.00, and has to receive 3,000.00 in one row.
    QTest::newRow("several one-time amounts, two with one payment")
        << 100000.0 << 8.75 << 360 << 0.0 << qint64(0) << 1 << qint64(0) << 1 << QList<int>{12, 60, 60, 200}
        << QList<qint64>{100000, 250000, 50000, 1000000} << false << undated;
    // 50,000.00 is offered on a loan of 10,000.00. Only the balance left after payment 10 may be
    // taken, and the schedule ends there.
    QTest::newRow("one-time amount larger than the balance")
        << 10000.0 << 6.0 << 60 << 0.0 << qint64(0) << 1 << qint64(0) << 1 << QList<int>{10}
        << QList<qint64>{5000000} << false << undated;
    QTest::newRow("lower the payment after a one-time amount")
        << 100000.0 << 8.75 << 360 << 0.0 << qint64(0) << 1 << qint64(0) << 1 << QList<int>{24}
        << QList<qint64>{2000000} << true << undated;
    QTest::newRow("lower the payment after several, with a monthly extra")
        << 250000.0 << 6.5 << 360 << 0.0 << qint64(5000) << 1 << qint64(0) << 1 << QList<int>{12, 120}
        << QList<qint64>{1000000, 3000000} << true << QDate(2027, 1, 31);
    // The payment is 500.00. After payment 16 the balance is 1,100.00; payment 17 leaves 600.00,
    // which the monthly 100.00 and the yearly 500.00 of month 5 clear exactly, 7 payments early.
    QTest::newRow("extras at a zero rate") << 12000.0 << 0.0 << 24 << 0.0 << qint64(10000) << 3 << qint64(50000) << 5
                                           << QList<int>{7} << QList<qint64>{100000} << false << undated;
    // Six payments of 500.00 and the extra 3,000.00 leave 6,000.00 for 18 months. The payment
    // falls to 333.33, and the last one is 333.39.
    QTest::newRow("lower the payment at a zero rate")
        << 12000.0 << 0.0 << 24 << 0.0 << qint64(0) << 1 << qint64(0) << 1 << QList<int>{6} << QList<qint64>{300000}
        << true << undated;
    // Months is 0 here, so there is no cap, and the lowered payment is spread over the payments
    // the plain schedule would have taken.
    QTest::newRow("one's own payment, lowered over the months it takes")
        << 50000.0 << 7.0 << 0 << 600.0 << qint64(0) << 1 << qint64(0) << 1 << QList<int>{30}
        << QList<qint64>{1000000} << true << undated;
    QTest::newRow("a negative rate with a monthly extra")
        << 100000.0 << -2.0 << 360 << 0.0 << qint64(20000) << 1 << qint64(0) << 1 << none << nothing << false
        << undated;
}

void TestExtraPayments::againstTheReference()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(double, ownPayment);
    QFETCH(qint64, monthly);
    QFETCH(int, from);
    QFETCH(qint64, yearly);
    QFETCH(int, month);
    QFETCH(QList<int>, oneTimeAt);
    QFETCH(QList<qint64>, oneTimeAmount);
    QFETCH(bool, lower);
    QFETCH(QDate, first);
    const Schedule plain =
        ownPayment > 0 ? scheduleForPayment(loan, rate, ownPayment, months) : scheduleForTerm(loan, rate, months);
    QVERIFY(plain.isValid());
    QCOMPARE(plain.terms.rateUnits, units(rate));
    Extras e{monthly, from, yearly, month, {}, lower};
    ExtraPayments asked = extrasOf(e);
    // The one-time amounts are refilled as listed, so planSchedule gets two entries for the same
    // payment and must add them itself, while the reference works with the sum.
    asked.oneTime.clear();
    for (qsizetype i = 0; i < oneTimeAt.size(); ++i) {
        e.oneTime[oneTimeAt[i]] += oneTimeAmount[i];
        asked.oneTime.push_back({oneTimeAt[i], oneTimeAmount[i]});
    }
    const Schedule s = planSchedule(plain, asked, first);
    checkPlan(plain, s, e, first, QTest::currentDataTag());
    // Guards against a case that passes only because no extra was ever paid.
    QVERIFY(s.totalExtra > 0);
    // At a negative rate the interest is negative, so repaying sooner saves nothing, and at 0
    // there is no interest to save.
    QVERIFY(s.interestSaved() > 0 || rate <= 0);
    if (lower) {
        // The term is kept: the last payment is the term's (or before it).
        const int term = months > 0 ? months : plain.paymentCount();
        QVERIFY(s.paymentCount() <= term);
        // The payment changes along the way, so the last one is measured against the row before it
        // and not against the original payment. It may be 5 % and a cent higher.
        QVERIFY(s.rows.back().payment <= s.rows[size_t(s.paymentCount()) - 2].payment * 21 / 20 + 1);
    } else if (monthly == 0 && yearly == 0) {
        // A one-time amount with the payment unchanged must shorten the schedule by at least one
        // payment.
        QVERIFY(s.paymentsSaved() > 0);
    }
}

// What the term grid's +$75 column and two runs of the tool said before:
// 258 payments (257.68 months) and $61,172.52 of interest saved.
void TestExtraPayments::knownSavings_data()
{
    QTest::addColumn<qint64>("monthly");
    QTest::addColumn<int>("payments");
    QTest::addColumn<qint64>("saved");
    QTest::newRow("$75 a month on the starting loan") << qint64(7500) << 258 << qint64(6117252);
}

void TestExtraPayments::knownSavings()
{
    QFETCH(qint64, monthly);
    QFETCH(int, payments);
    QFETCH(qint64, saved);
    ExtraPayments e;
    e.monthly = monthly;
    const Schedule s = planSchedule(scheduleForTerm(100000, 8.75, 360), e);
    QCOMPARE(s.paymentCount(), payments);
    QCOMPARE(s.interestSaved(), saved);
    QCOMPARE(s.paymentsSaved(), 360 - payments);
    // Paying 75.00 extra each month must cost the same interest as a level payment of 861.70,
    // which ties the two ways of building a schedule together.
    const Schedule own = scheduleForPayment(100000, 8.75, 786.70 + double(monthly) / 100);
    QCOMPARE(s.totalInterest, own.totalInterest);
}

// Extras of 0 change nothing: the rows are the plain schedule's.
void TestExtraPayments::extrasOfNothing_data()
{
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QDate>("first");
    QTest::newRow("shorten, no dates") << false << QDate();
    QTest::newRow("lower, dated") << true << QDate(2027, 2, 1);
}

void TestExtraPayments::extrasOfNothing()
{
    QFETCH(bool, lower);
    QFETCH(QDate, first);
    const Schedule plain = scheduleForTerm(100000, 30, 600); // ends early, with a note
    ExtraPayments e;
    // The timing fields are set although all amounts are 0, because isEmpty() has to go by the
    // amounts. The one-time entry of 0 counts as nothing too.
    e.monthlyFrom = 5;
    e.yearlyMonth = 3;
    e.oneTime = {{10, 0}};
    e.lowerPayment = lower;
    QVERIFY(e.isEmpty());
    const Schedule s = planSchedule(plain, e, first);
    QCOMPARE(s.paymentCount(), plain.paymentCount());
    for (size_t i = 0; i < plain.rows.size(); ++i) {
        QCOMPARE(s.rows[i].payment, plain.rows[i].payment);
        QCOMPARE(s.rows[i].balance, plain.rows[i].balance);
        QCOMPARE(s.rows[i].extra, qint64(0));
        // A first date still dates the rows when there are no extras to plan.
        QCOMPARE(s.rows[i].date.isValid(), first.isValid());
    }
    QCOMPARE(s.totalInterest, plain.totalInterest);
    QCOMPARE(s.interestSaved(), qint64(0));
    QCOMPARE(s.paymentsSaved(), 0);
    // The plain schedule ends early and says so in a note; a plan without extras must keep that
    // note and the number of missing payments.
    QCOMPARE(s.notes, plain.notes);
    QCOMPARE(s.paymentsShortOfTerm, plain.paymentsShortOfTerm);
}

void TestExtraPayments::refusedExtras_data()
{
    QTest::addColumn<qint64>("monthly");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("oneTimeAt");
    QTest::addColumn<QString>("reason");
    // Every row breaks a single rule and keeps the other values in range, so the reason names the
    // one at fault. The payment number and the month are refused even though the amounts they
    // belong to are 0.
    QTest::newRow("a negative amount") << qint64(-1) << 1 << 1 << 1 << "from $0.00";
    QTest::newRow("payment 0") << qint64(0) << 0 << 1 << 1 << "from 1 on";
    QTest::newRow("month 13") << qint64(0) << 1 << 13 << 1 << "from 1 to 12";
    QTest::newRow("a one-time amount before the first payment") << qint64(0) << 1 << 1 << 0 << "from 1 to 100,000";
}

void TestExtraPayments::refusedExtras()
{
    QFETCH(qint64, monthly);
    QFETCH(int, from);
    QFETCH(int, month);
    QFETCH(int, oneTimeAt);
    QFETCH(QString, reason);
    ExtraPayments e;
    e.monthly = monthly;
    e.monthlyFrom = from;
    e.yearlyMonth = month;
    e.oneTime = {{oneTimeAt, 100}};
    const Schedule s = planSchedule(scheduleForTerm(100000, 8.75, 360), e);
    QVERIFY(!s.isValid());
    QVERIFY2(s.reason.contains(reason), qPrintable(s.reason));
}

// Random loans and extras, seeded so a failure repeats: the reference
// holds, principal and extras repay the loan, the balance never rises and
// ends at 0, the yearly totals add up to the schedule's.
void TestExtraPayments::randomPlans()
{
    std::mt19937_64 random(20270101);
    // Both ends are included. All choices draw from the same engine, so an added or moved call
    // changes the plans after it.
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 300; ++i) {
        const double loan = double(pick(1000, 100000000)) / 100 * pick(1, 10);
        const double rate = double(pick(0, 24000)) / 1000;
        const int months = 12 * pick(1, 40);
        const Schedule plain = scheduleForTerm(loan, rate, months);
        if (!plain.isValid())
            continue;
        Extras e;
        // About a quarter of the plans get a monthly extra and about a third a yearly one, so
        // plans with few or no extras come up as well as mixed ones.
        e.monthly = pick(0, 3) ? 0 : pick(1, 50000);
        e.from = pick(1, months);
        e.yearly = pick(0, 2) ? 0 : pick(1, 500000);
        e.month = pick(1, 12);
        // Up to three one-time amounts; two that fall on the same payment are added together.
        for (int k = pick(0, 3); k > 0; --k)
            e.oneTime[pick(1, months)] += pick(1, 5000000);
        e.lower = pick(0, 1) == 1;
        // Half the plans have no dates. The remainder keeps the day between 1 and 28, so the date
        // exists in every month.
        const QDate first = pick(0, 1) ? QDate(pick(2020, 2040), pick(1, 12), pick(1, 31) % 28 + 1) : QDate();
        const QByteArray what = QStringLiteral("%1 at %2 % over %3 months, plan %4")
                                    .arg(loan, 0, 'f', 2)
                                    .arg(rate)
                                    .arg(months)
                                    .arg(i)
                                    .toUtf8();
        const Schedule s = planSchedule(plain, extrasOf(e), first);
        checkPlan(plain, s, e, first, what);
        if (QTest::currentTestFailed())
            return;
        qint64 previous = s.terms.loan;
        for (const ScheduleRow &row : s.rows) {
            // The balance must fall with every payment; a rate of 0 is held only to the weaker
            // rule on the next line.
            QVERIFY2(rate == 0 || row.balance < previous, what);
            QVERIFY2(row.balance <= previous, what);
            // Nobody pays more than is owed: the balance before the payment plus the interest of
            // the month.
            QVERIFY2(row.payment + row.extra <= previous + row.interest, what);
            previous = row.balance;
        }
        QCOMPARE(s.rows.back().balance, qint64(0));
        qint64 paid = 0, interest = 0, extra = 0, principal = 0;
        for (const ScheduleRow &year : s.years) {
            paid += year.payment + year.extra;
            interest += year.interest;
            extra += year.extra;
            // The principal of a year leaves the extras out, as in the rows, so both are needed to
            // get back to the loan.
            principal += year.principal;
        }
        QCOMPARE(paid, s.totalPaid);
        QCOMPARE(interest, s.totalInterest);
        QCOMPARE(extra, s.totalExtra);
        QCOMPARE(principal + extra, s.terms.loan);
        QCOMPARE(s.years.back().balance, qint64(0));
    }
}

void TestExtraPayments::paymentDates_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("number");
    QTest::addColumn<QDate>("date");
    QTest::newRow("the first") << QDate(2027, 1, 31) << 1 << QDate(2027, 1, 31);
    QTest::newRow("January 31, then February 28") << QDate(2027, 1, 31) << 2 << QDate(2027, 2, 28);
    // The short February must not shift the later dates: the day returns to the 31st.
    QTest::newRow("then March 31") << QDate(2027, 1, 31) << 3 << QDate(2027, 3, 31);
    QTest::newRow("February 29 in a leap year") << QDate(2028, 1, 31) << 2 << QDate(2028, 2, 29);
    QTest::newRow("the 30th of a 31-day start") << QDate(2027, 8, 31) << 2 << QDate(2027, 9, 30);
    // Payment 13 falls twelve months after the first, in a year without February 29, so the day
    // moves to the 28th. Payment 49 in the next row is back on the 29th.
    QTest::newRow("a leap day, a year on") << QDate(2024, 2, 29) << 13 << QDate(2025, 2, 28);
    QTest::newRow("a leap day, four years on") << QDate(2024, 2, 29) << 49 << QDate(2028, 2, 29);
    // The 360th payment is 359 months after the first, which is 29 years and 11 months.
    QTest::newRow("the 360th payment") << QDate(2027, 1, 15) << 360 << QDate(2056, 12, 15);
    QTest::newRow("across a century that is no leap year") << QDate(2099, 1, 29) << 2 << QDate(2099, 2, 28);
    QTest::newRow("no first date, no dates") << QDate() << 5 << QDate();
}

void TestExtraPayments::paymentDates()
{
    QFETCH(QDate, first);
    QFETCH(int, number);
    QFETCH(QDate, date);
    QCOMPARE(paymentDate(first, number), date);
    const Schedule s = planSchedule(scheduleForTerm(100000, 8.75, 360), {}, first);
    // Payment numbers start at 1 and the rows at 0. The date is checked in a real schedule as well
    // as from paymentDate alone.
    QCOMPARE(s.rows[size_t(number) - 1].date, date);
    QCOMPARE(s.payoffDate(), first.isValid() ? first.addMonths(359) : QDate());
}

void TestExtraPayments::yearlyTotals_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<QList<int>>("rowsEach");
    // 24 payments from July 2027 give six in 2027, twelve in 2028 and six in 2029. Without dates
    // they are grouped by twelves and numbered 1 and 2.
    QTest::newRow("calendar years from July") << QDate(2027, 7, 1) << QList<int>{2027, 2028, 2029}
                                              << QList<int>{6, 12, 6};
    QTest::newRow("the loan's years without dates") << QDate() << QList<int>{1, 2} << QList<int>{12, 12};
}

void TestExtraPayments::yearlyTotals()
{
    QFETCH(QDate, first);
    QFETCH(QList<int>, years);
    QFETCH(QList<int>, rowsEach);
    ExtraPayments e;
    e.monthly = 1000;
    const Schedule s = planSchedule(scheduleForTerm(10000, 5, 24), e, first);
    QCOMPARE(int(s.years.size()), int(years.size()));
    size_t row = 0;
    for (qsizetype y = 0; y < years.size(); ++y) {
        const ScheduleRow &total = s.years[size_t(y)];
        QCOMPARE(total.number, years[y]);
        ScheduleRow sum;
        // The end is limited to the rows there are, so a schedule that the extras shorten is not
        // read past its last row.
        const size_t end = std::min(s.rows.size(), row + size_t(rowsEach[y]));
        for (; row < end; ++row) {
            sum.payment += s.rows[row].payment;
            sum.extra += s.rows[row].extra;
            sum.interest += s.rows[row].interest;
            sum.principal += s.rows[row].principal;
        }
        QCOMPARE(total.payment, sum.payment);
        QCOMPARE(total.extra, sum.extra);
        QCOMPARE(total.interest, sum.interest);
        QCOMPARE(total.principal, sum.principal);
        // The balance of a year is that of its last payment and not a sum.
        QCOMPARE(total.balance, s.rows[row - 1].balance);
    }
    // Every row must have been counted in some year, with none left over.
    QCOMPARE(row, s.rows.size());
}

// The files carry the date and extra columns and, with extras, what they
// save below the rows.
void TestExtraPayments::tables_data()
{
    QTest::addColumn<bool>("withExtras");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    // Without extras the file ends with the last payment, with no summary after it. Its 787.67 is
    // made up of 5.70 interest and 781.97 principal.
    QTest::newRow("plain, undated") << false << QDate()
                                    << "No.,Payment,Extra,Interest,Principal,Balance\r\n"
                                       "1,786.70,0.00,729.17,57.53,99942.47\r\n"
                                    << "360,787.67,0.00,5.70,781.97,0.00\r\n";
    // The first balance is 100,000.00 - 57.53 - 75.00. The extra is paid 257 times, 19,275.00 in
    // all, since the last of the 258 payments clears the loan on its own. That payment falls 257
    // months after January 2027, in June 2048.
    QTest::newRow("$75 a month, dated")
        << true << QDate(2027, 1, 1)
        << "No.,Date,Payment,Extra,Interest,Principal,Balance\r\n1,2027-01-01,786.70,75.00,729.17,57.53,99867.47\r\n"
        << "\r\nTotal paid,222040.45\r\nTotal interest,122040.45\r\nTotal extra,19275.00\r\n"
           "Interest saved,61172.52\r\nPayments saved,102\r\nPayoff date,2048-06-01\r\n"
           "Payoff date without extras,2056-12-01\r\n";
}

void TestExtraPayments::tables()
{
    QFETCH(bool, withExtras);
    QFETCH(QDate, first);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    ExtraPayments e;
    e.monthly = withExtras ? 7500 : 0;
    const Schedule s = planSchedule(scheduleForTerm(100000, 8.75, 360), e, first);
    const QString csv = scheduleCsv(s);
    QVERIFY2(csv.startsWith(head), qPrintable(csv.left(200)));
    QVERIFY2(csv.endsWith(tail), qPrintable(csv.right(300)));
    const QString yearly = scheduleCsv(s, ScheduleView::Yearly);
    QVERIFY(yearly.startsWith("Year,Payment,Extra,Interest,Principal,Balance\r\n"));
    // Counts line ends: one for the heading and one for each year. With extras the summary follows
    // here too, so its eight line ends, the blank line included, are taken off first.
    QCOMPARE(yearly.count("\r\n") - (withExtras ? tail.count("\r\n") : 0), int(s.years.size()) + 1);
}

QTEST_MAIN(TestExtraPayments)
#include "tst_extrapayments.moc"
