/*
 * Checks loan schedules to the cent against a second calculation done here in integer cents. The
 * reference rows come from referenceSchedule, exactPayment gives the unrounded annuity payment,
 * and keepsTerm and isBalloon judge whether a whole-cent payment fills the term without an
 * outsized last payment. Schedules asked for by term, by a payment of one's own or by grid cell
 * are compared with that reference, and fixed cases also pin payments, counts and notes.
 * checkTermSchedule holds the shared rules; a failed check inside it leaves only the helper, so
 * its callers ask QTest::currentTestFailed() before they go on.
 */
#include "grid/amortization.h"
#include "grid/loangrid.h"
#include "grid/numberformat.h"
#include "wholecents.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// A lender's schedule worked out separately, in plain integers (wholecents.h).

struct ReferenceRow {
    // Amounts are whole cents. In each row payment equals interest plus principal, and balance is
    // what is left after the principal has come off.
    qint64 payment, interest, principal, balance;
};

// Pays `payment` until the balance is cleared; the last payment, at the
// latest in month maxPayments (0: no limit), is the balance and its interest.
std::vector<ReferenceRow> referenceSchedule(qint64 loan, qint64 rateUnits, qint64 payment, int maxPayments)
{
    std::vector<ReferenceRow> rows;
    qint64 balance = loan;
    // The row limit ends the loop where the payment does not cover the interest and no maxPayments
    // is given, since the balance would then never reach 0. A loan of 0 or less gives no rows.
    while (balance > 0 && rows.size() < 200000) {
        const qint64 interest = referenceInterest(balance, rateUnits);
        // The number of the row being built is rows.size() + 1, which is at least 1, so a
        // maxPayments of 0 never matches and sets no limit. Otherwise the row with that number
        // clears the loan whatever it costs, and that is how a balloon arises.
        const bool last = balance + interest <= payment || int(rows.size()) + 1 == maxPayments;
        const qint64 paid = last ? balance + interest : payment;
        // Only the part above the interest reduces the balance. On 100,000.00 at 8.75 % the
        // interest is 729.17, so a payment of 786.70 takes off 57.53 and leaves 99,942.47. In the
        // last row the difference is the balance itself, so it ends at exactly 0.
        balance -= paid - interest;
        rows.push_back({paid, interest, paid - interest, balance});
    }
    return rows;
}

// The level payment of the annuity formula, in cents, not rounded.
long double exactPayment(qint64 loan, qint64 rateUnits, int months)
{
    // At a rate of 0 the annuity formula would divide 0 by 0, so the loan is simply spread evenly
    // over the months.
    if (rateUnits == 0)
        return static_cast<long double>(loan) / months;
    // Turns rate units into a monthly fraction: kUnits units make one percent, and 1200 covers the
    // percent and the twelve months. 8.75 % gives about 0.0072917.
    const long double r = static_cast<long double>(rateUnits) / (1200.0L * kUnits);
    // With a negative rate both the numerator and the denominator are negative, so the payment
    // still comes out positive.
    return loan * r / (1 - std::pow(1 + r, -static_cast<long double>(months)));
}

// A last payment more than 5 % (at least a cent) above the payment.
bool isBalloon(const std::vector<ReferenceRow> &rows, qint64 payment)
{
    // For a payment of 78670 cents the limit is 78670 + 3933 = 82603. For 10 cents the integer
    // division gives 0, so the minimum of one cent applies and 11 is still accepted. No rows at
    // all counts as a balloon, which also keeps back() from being called on an empty vector.
    return rows.empty() || rows.back().payment > payment + std::max<qint64>(1, payment / 20);
}

// Whether paying `payment` over the term runs every month with no balloon.
bool keepsTerm(qint64 loan, qint64 rateUnits, qint64 payment, int months)
{
    // A payment that only meets the first interest never lowers the balance, so the answer is
    // known without building rows.
    if (payment <= referenceInterest(loan, rateUnits))
        return false;
    // The term is passed as the cap, so there can't be more rows than months. Fewer rows mean the
    // loan was cleared early, and a capped last row that is too large shows up as a balloon;
    // either one means the term is not kept.
    const std::vector<ReferenceRow> rows = referenceSchedule(loan, rateUnits, payment, months);
    return int(rows.size()) == months && !isBalloon(rows, payment);
}


// Everything a schedule of a term must hold, checked against the reference:
// the same rows for the payment and rate it chose, principal parts summing to
// the loan, a zero final balance, never more payments than the term, no
// balloon; over the whole term wherever a whole-cent payment keeps it,
// else fewer payments with a note that says so.
void checkTermSchedule(const Schedule &s, int months, const QString &what)
{
    // The macros below return from this function only, not from the test that called it. The text
    // in what names the case in the failure messages, which matters for random cases that have no
    // data row of their own.
    const QByteArray at = what.toUtf8();
    QVERIFY2(s.isValid(), at + ": " + s.reason.toUtf8());
    if (!s.isValid())
        return;
    // The reference starts from the loan, rate and payment the schedule reports, so this proves
    // the rows consistent with those terms. Whether the payment was the right choice is for the
    // caller to check.
    const std::vector<ReferenceRow> expected =
        referenceSchedule(s.terms.loan, s.terms.rateUnits, s.terms.payment, months);
    // The counts are compared before the loop because it indexes s.rows by the number of reference
    // rows.
    QCOMPARE(s.paymentCount(), int(expected.size()));
    qint64 principal = 0, paid = 0, interest = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ScheduleRow &row = s.rows[i];
        QVERIFY2(row.payment == expected[i].payment && row.interest == expected[i].interest
                     && row.balance == expected[i].balance,
                 at + " row " + QByteArray::number(qint64(i + 1)));
        QCOMPARE(row.number, int(i) + 1);
        // Only the last row may differ from the level payment, since it absorbs the rounding of
        // all the months before it.
        if (i + 1 < expected.size())
            QCOMPARE(row.payment, s.terms.payment);
        // The principal of a row is not compared with the reference one by one; it is covered by
        // this sum, which has to give back the loan.
        principal += row.principal;
        paid += row.payment;
        interest += row.interest;
    }
    QCOMPARE(principal, s.terms.loan);
    QCOMPARE(s.rows.back().balance, qint64(0));
    QCOMPARE(s.totalPaid, paid);
    QCOMPARE(s.totalInterest, interest);
    QVERIFY2(s.paymentCount() <= months, at);
    QVERIFY2(!isBalloon(expected, s.terms.payment), at + " ends in a balloon");
    // A schedule that stops early must say by how much and why. A term of 360 cleared in 327
    // payments has to report 33 payments short, and the note about it has to be the first one.
    if (s.paymentCount() < months) {
        QCOMPARE(s.paymentsShortOfTerm, months - s.paymentCount());
        QVERIFY2(!s.notes.isEmpty() && s.notes.first().contains("fewer than the term"), at);
    } else {
        QCOMPARE(s.paymentsShortOfTerm, 0);
    }
}

} // namespace

// Qt Test runs the private slots and feeds a test from the slot of the same name ending in _data,
// once for each row. randomTerms has no such slot and loops over its own cases.
class TestAmortization : public QObject {
    Q_OBJECT
private slots:
    void termSchedule_data();
    void termSchedule();
    void ownPayment_data();
    void ownPayment();
    void noSchedule_data();
    void noSchedule();
    void randomTerms();
    void cellTerms_data();
    void cellTerms();
    void cellRuleOverTheTerm_data();
    void cellRuleOverTheTerm();
    void randomCells_data();
    void randomCells();
    void cellMatchesGrid_data();
    void cellMatchesGrid();
    void cellWithoutAnswer_data();
    void cellWithoutAnswer();
    void amounts_data();
    void amounts();
};

// Schedules over a term. payment and count: what they must be (-1: any);
// lastAtMost: a bound of the last payment (-1: none); note: what the notes
// must contain ("" for none).
void TestAmortization::termSchedule_data()
{
    // The row values below must follow the order and the exact types of these columns, and QFETCH
    // must ask for the same types. Loan and rate are given as typed, in dollars and percent, while
    // payment and last are in cents.
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<qint64>("payment");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<QString>("note");

    // 359 payments of 786.70 and one of 787.67 come to 283,212.97, so the interest over the whole
    // term is 183,212.97.
    QTest::newRow("starting values: 359 x 786.70, a last 787.67")
        << 100000.0 << 8.75 << 360 << qint64(78670) << 360 << qint64(78767) << "";
    // With a single month the payment is the loan plus one month's interest, 100,000.00 + 729.17,
    // and it is the first and the last payment at once.
    QTest::newRow("one month") << 100000.0 << 8.75 << 1 << qint64(10072917) << 1 << qint64(10072917) << "";
    // 1,000,000 cents over 7 months is 142857.14, rounded to 142857. Six of those make 857142,
    // which leaves 142858 for the seventh.
    QTest::newRow("zero rate, cents left to the last") << 10000.0 << 0.0 << 7 << qint64(142857) << 7
                                                       << qint64(142858) << "";
    // One month's interest is 2.5 % of 100,000.00, or 250000 cents. The annuity payment lies less
    // than half a cent above that and would round to a payment that repays nothing, so 250001 is
    // expected.
    QTest::newRow("payment equal to the first interest: a cent up, early")
        << 100000.0 << 30.0 << 600 << qint64(250001) << -1 << qint64(-1) << "fewer than the term";
    QTest::newRow("24 % over 40 years on 2,000") << 2000.0 << 24.0 << 480 << qint64(4001) << -1 << qint64(-1)
                                                 << "fewer than the term";
    // The level payment is about 208334.2 cents, yet the expected one is 208335: over 600 months
    // at this rate the fraction of a cent dropped by rounding down grows into a balloon.
    QTest::newRow("25 % over 50 years: no balloon") << 100000.0 << 25.0 << 600 << qint64(208335) << -1 << qint64(-1)
                                                    << "fewer than the term";
    // One cent more than the rounded level payment keeps all 600 months, so the count is the full
    // term and there is still a note, which explains the cent.
    QTest::newRow("35.261 % over 50 years on 406 million: no balloon")
        << 406195529.75 << 35.261 << 600 << qint64(1193571749) << 600 << qint64(-1)
        << "rather than the level payment rounded to the cent, $11,935,717.48, which would leave a last payment "
           "of $17,955,032.83";
    QTest::newRow("24 % over 40 years on 5,000") << 5000.0 << 24.0 << 480 << qint64(-1) << -1 << qint64(-1)
                                                 << "fewer than the term";
    // A month's interest on 1,000.00 is 24.99, so 25.00 repays one cent in the first month. It
    // clears the loan in 327 of the 360 months.
    QTest::newRow("29.99 % over 30 years on 1,000") << 1000.0 << 29.99 << 360 << qint64(2500) << 327 << qint64(-1)
                                                    << "fewer than the term";
    // 179 cents over 360 months is about half a cent a month and rounds to 0. The smallest
    // possible payment is one cent, which takes 179 payments.
    QTest::newRow("1.79 at no interest: a cent a month") << 1.79 << 0.0 << 360 << qint64(1) << 179 << qint64(1)
                                                         << "less than a cent a month";
    QTest::newRow("0.05 at 8.75 % over a year") << 0.05 << 8.75 << 12 << qint64(1) << 5 << qint64(1)
                                                << "less than a cent a month";
    QTest::newRow("3.00 at no interest over 30 years") << 3.0 << 0.0 << 360 << qint64(1) << 300 << qint64(1)
                                                       << "less than a cent a month";
    // 20 cents over 12 months is 1.67 cents. Two cents finish in 10 payments, while one cent would
    // leave 9 for the last month, far above the limit of 2, so no whole cent keeps the term.
    QTest::newRow("twenty cents over a year: two cents, early") << 0.20 << 0.0 << 12 << qint64(2) << 10 << qint64(2)
                                                                << "fewer than the term";
    // 697410 / 324 is exactly 2152.5, so this row fixes the direction in which a tie is rounded.
    // 323 payments of 2153 leave 1991 for the last.
    QTest::newRow("half a cent rounds up: 6,974.10 over 27 years")
        << 6974.10 << 0.0 << 324 << qint64(2153) << 324 << qint64(-1) << "";
    // 114 / 12 is 9.5 and goes up to 10. Eleven payments make 110 and the last one is 4; a last
    // payment far below the others is allowed, only one above them is limited.
    QTest::newRow("half a cent rounds up: 1.14 over a year") << 1.14 << 0.0 << 12 << qint64(10) << 12 << qint64(4)
                                                             << "";
    QTest::newRow("large loan keeps its cents") << 8589934592.01 << 8.75 << 360 << qint64(-1) << 360 << qint64(-1)
                                                << "";
    // The loan alone needs 8333333333.33 cents a month. The tiny rate adds about 45139 cents to
    // each payment, so a rate rounded away to 0 would be noticed here.
    QTest::newRow("a billion at 0.001 % over a year") << 1e9 << 0.001 << 12 << qint64(8333378472) << 12
                                                      << qint64(-1) << "";
    QTest::newRow("negative rate") << 100000.0 << -2.0 << 360 << qint64(-1) << 360 << qint64(-1) << "negative";
}

// Runs the general rules first, then the values pinned by the data row, and last whether a better
// whole-cent payment was passed over.
void TestAmortization::termSchedule()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(qint64, payment);
    QFETCH(int, count);
    QFETCH(qint64, last);
    QFETCH(QString, note);

    const Schedule s = scheduleForTerm(loan, rate, months);
    checkTermSchedule(s, months, QTest::currentDataTag());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(s.terms.loan, std::llround(loan * 100));
    QCOMPARE(s.terms.rateUnits, units(rate));
    // The value -1 in a data row means the result is not pinned, so these comparisons are skipped
    // for it.
    if (payment >= 0)
        QCOMPARE(s.terms.payment, payment);
    if (count >= 0)
        QCOMPARE(s.paymentCount(), count);
    if (last >= 0)
        QCOMPARE(s.lastPayment(), last);
    // An empty note is a demand, not a wildcard: the schedule must then carry no notes at all.
    if (note.isEmpty())
        QVERIFY2(s.notes.isEmpty(), qPrintable(s.notes.join(' ')));
    else
        QVERIFY2(s.notes.join(' ').contains(note), qPrintable(s.notes.join(' ')));

    // The payment is the one nearest the exact payment that keeps the term;
    // where the schedule ends early, no whole-cent payment keeps it (below
    // the payment a balloon, above it fewer months still).
    const long double exact = exactPayment(s.terms.loan, s.terms.rateUnits, months);
    if (s.paymentCount() == months) {
        // The comparison is strict, so a neighbour exactly as far away is not held against the
        // chosen payment. At 9.5 cents exact, 9 and 10 are equally near and 10 passes.
        for (const qint64 other : {s.terms.payment - 1, s.terms.payment + 1})
            if (std::fabs(other - exact) < std::fabs(s.terms.payment - exact))
                QVERIFY2(!keepsTerm(s.terms.loan, s.terms.rateUnits, other, months), "a nearer payment keeps it");
    } else {
        // A cent less has to fail the term, and the payment may not lie below the exact one.
        // Together these show that ending early was unavoidable and not the result of a payment
        // set too high.
        QVERIFY(!keepsTerm(s.terms.loan, s.terms.rateUnits, s.terms.payment - 1, months));
        QVERIFY(s.terms.payment >= exact);
    }
}

void TestAmortization::ownPayment_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("payment");
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("last");
    // A cap of 0 lets the schedule run until the loan is repaid.
    QTest::newRow("until repaid") << 100000.0 << 8.75 << 1000.0 << 0 << 180 << qint64(79609);
    // The 292.44 months of the term cell become 293 payments. The last is a partial one of 347.13,
    // close to 0.44 of 786.70.
    QTest::newRow("term cell 292.44 months") << 95000.0 << 8.75 << 786.70 << 293 << 293 << qint64(34713);
    QTest::newRow("rate with three decimals") << 25000.0 << 9.083 << 300.0 << 0 << 133 << qint64(3795);
}

// The payment is the borrower's own here, so the reference is given the payment from the data row
// and not the one the schedule reports. A schedule that adjusted the payment would fail.
void TestAmortization::ownPayment()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(double, payment);
    QFETCH(int, cap);
    QFETCH(int, count);
    QFETCH(qint64, last);
    const Schedule s = scheduleForPayment(loan, rate, payment, cap);
    QVERIFY2(s.isValid(), qPrintable(s.reason));
    const std::vector<ReferenceRow> expected = referenceSchedule(std::llround(loan * 100), units(rate),
                                                                 std::llround(payment * 100), cap);
    QCOMPARE(s.paymentCount(), int(expected.size()));
    QCOMPARE(s.paymentCount(), count);
    for (size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(s.rows[i].balance, expected[i].balance);
    QCOMPARE(s.lastPayment(), last);
    QCOMPARE(s.totalPaid - s.totalInterest, std::llround(loan * 100));
}

void TestAmortization::noSchedule_data()
{
    // The months column selects the function under test: 0 asks for a schedule by payment,
    // anything else for one by term.
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("payment"); // 0 with a term: the level payment
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("reason");

    // The interest of the first month is 729.17 when rounded to the cent, so this payment is the
    // largest that still repays nothing.
    QTest::newRow("payment equal to the first interest") << 100000.0 << 8.75 << 729.17 << 0 << "never repaid";
    QTest::newRow("payment below the first interest") << 100000.0 << 8.75 << 500.0 << 0 << "never repaid";
    QTest::newRow("zero payment") << 100000.0 << 8.75 << -1.0 << 0 << "monthly payment must be greater than 0";
    QTest::newRow("no loan") << 0.0 << 8.75 << 786.70 << 0 << "loan amount must be greater than 0";
    // 0.004 is less than half a cent, so the loan is 0 once it is in cents, although the number
    // typed is above 0.
    QTest::newRow("less than a cent of loan") << 0.004 << 8.75 << 0.0 << 360 << "loan amount must be greater than 0";
    // At a cent a month 100,000.00 would take 10,000,000 payments, far over the limit of 100,000.
    QTest::newRow("a cent a month, at no interest") << 100000.0 << 0.0 << 0.01 << 0 << "more than 100,000";
    QTest::newRow("beyond the amounts") << 1e13 << 8.75 << 1e12 << 0 << "at most $1,000,000,000,000.00";
    QTest::newRow("no term") << 100000.0 << 8.75 << 0.0 << -360 << "number of years must be greater than 0";
    QTest::newRow("rate of -100 %") << 100000.0 << -100.0 << 0.0 << 360 << "above -100%";
    QTest::newRow("rate above 1000 %") << 100000.0 << 1000.5 << 0.0 << 360 << "up to 1000%";
    QTest::newRow("too many payments") << 100000.0 << 8.75 << 0.0 << 100001 << "at most 100,000 payments";
}

void TestAmortization::noSchedule()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(double, payment);
    QFETCH(int, months);
    QFETCH(QString, reason);
    // A negative payment in the data row is passed on as 0. A negative number of months still goes
    // to the function for terms, which has to refuse it.
    const Schedule s = months != 0 ? scheduleForTerm(loan, rate, months)
                                   : scheduleForPayment(loan, rate, payment < 0 ? 0 : payment);
    QVERIFY(!s.isValid());
    QVERIFY2(s.reason.contains(reason), qPrintable(s.reason));
}

// Random loans from $1 to $10^9 at -5 % to 40 % over 1 to 50 years, seeded
// so a failure repeats: every schedule holds against the reference.
void TestAmortization::randomTerms()
{
    // All draws come from this one engine in sequence, so adding, removing or reordering a draw
    // changes every case after it.
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 400; ++i) {
        // The exponent is drawn evenly, not the amount, so small loans come up as often as large
        // ones. Rounding to the cent makes the loan a value that can be typed.
        const double loan = std::round(std::pow(10.0, std::uniform_real_distribution<double>(0, 9)(random)) * 100) / 100;
        const double rate = std::round(std::uniform_real_distribution<double>(-5, 40)(random) * 1000) / 1000;
        const int months = 12 * std::uniform_int_distribution<int>(1, 50)(random);
        const QString what = QStringLiteral("%1 at %2 % over %3 months").arg(loan, 0, 'f', 2).arg(rate).arg(months);
        const Schedule s = scheduleForTerm(loan, rate, months);
        checkTermSchedule(s, months, what);
        if (QTest::currentTestFailed())
            return;
        // Ending early is accepted only if a payment one cent lower could not have filled the term
        // either.
        if (s.paymentCount() < months)
            QVERIFY2(!keepsTerm(s.terms.loan, s.terms.rateUnits, s.terms.payment - 1, months), qPrintable(what));
    }
}

// The terms of a data cell, from the starting inputs of each mode.
void TestAmortization::cellTerms_data()
{
    // Data cells are counted from 1, with the centre at column 4, row 6. Loan and payment are in
    // cents; a lastPayment of -1 asks only for a plausible range.
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("payment");
    QTest::addColumn<double>("termMonths");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("lastPayment");

    QTest::newRow("payment grid, centre") << CalcMode::Payment << 4 << 6 << qint64(10000000) << 8.75 << qint64(78670)
                                          << 360.0 << 360 << qint64(78767);
    // The first row lies 5,000.00 below the centre loan and the first column 0.75 below the centre
    // rate, which gives 95,000.00 at 8 %.
    QTest::newRow("payment grid, corner") << CalcMode::Payment << 1 << 1 << qint64(9500000) << 8.0 << qint64(69708)
                                          << 360.0 << 360 << qint64(69166);
    // 786.70 repays $99,999.95 (the cell shows $100,000); the cents of
    // the loan settle in the last payment.
    QTest::newRow("loan grid, centre: the loan to the cent") << CalcMode::Loan << 4 << 6 << qint64(9999995) << 8.75
                                                             << qint64(78670) << 360.0 << 360 << qint64(-1);
    QTest::newRow("rate grid, centre: the rate solved for") << CalcMode::Rate << 4 << 6 << qint64(10000000) << 8.75
                                                            << qint64(78670) << 360.0 << 360 << qint64(-1);
    QTest::newRow("term grid, centre") << CalcMode::Term << 4 << 6 << qint64(10000000) << 8.75 << qint64(78670) << 360.0
                                       << 360 << qint64(78767);
    QTest::newRow("term grid, 292.44 months") << CalcMode::Term << 4 << 1 << qint64(9500000) << 8.75 << qint64(78670)
                                              << 292.44 << 293 << qint64(34713);
}

void TestAmortization::cellTerms()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(qint64, loan);
    QFETCH(double, rate);
    QFETCH(qint64, payment);
    QFETCH(double, termMonths);
    QFETCH(int, count);
    QFETCH(qint64, lastPayment);

    // Only the mode is set; the other inputs keep the defaults that the expected values rely on.
    LoanInputs inputs;
    inputs.mode = mode;
    const Schedule s = scheduleForCell(inputs, RegionalSettings(), column, row);
    QVERIFY2(s.isValid(), qPrintable(s.reason));
    QCOMPARE(s.terms.loan, loan);
    // A solved rate need not be exactly 8.75, so it is compared as shown, with three decimals. In
    // the other modes the rate is an input and has to match exactly.
    if (mode == CalcMode::Rate)
        QCOMPARE(formatFixed(s.terms.annualRate, 5, 3, RegionalSettings()), QStringLiteral("8.750"));
    else
        QCOMPARE(s.terms.annualRate, rate);
    QCOMPARE(s.terms.payment, payment);
    QCOMPARE(s.terms.termMonths, termMonths);
    QCOMPARE(s.paymentCount(), count);
    // Without a pinned value the last payment must be above 99 % of the payment and within the
    // balloon limit, so for 78670 it lies between 77885 and 82603. isBalloon reads only the
    // payment of the last row, so one made-up row is enough.
    if (lastPayment >= 0)
        QCOMPARE(s.lastPayment(), lastPayment);
    else
        QVERIFY2(!isBalloon({{s.lastPayment(), 0, 0, 0}}, payment) && s.lastPayment() > payment - payment / 100,
                 qPrintable(QString::number(s.lastPayment())));
    QCOMPARE(s.rows.back().balance, qint64(0));
    QCOMPARE(s.totalPaid - s.totalInterest, loan);
}

// Cells the rule matters for: the rate and loan cells run their term with a
// last payment within 5 % of the others; payment cells of a few cents or of
// high rates over long terms end early with the note.
void TestAmortization::cellRuleOverTheTerm_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shownRate");

    QTest::newRow("rate grid, top right: 12.470 %") << CalcMode::Rate << "100000.00" << "8.750" << "30" << "786.70"
                                                    << 7 << 1 << 360 << "12.470%";
    // Twelve payments of 30,035.16 are about 34 % of the loan, so they are almost all interest and
    // a slight change of the rate decides between an early end and a balloon.
    QTest::newRow("rate grid at 34 %") << CalcMode::Rate << "1059627.00" << "8.750" << "30" << "30035.16" << 4 << 6
                                       << 360 << "";
    // 360 payments of 200.00 come to 72,000.00, less than the loan, so only a negative rate can
    // fit.
    QTest::newRow("rate grid, negative rate") << CalcMode::Rate << "100000.00" << "8.750" << "30" << "200.00" << 4
                                              << 11 << 360 << "";
    QTest::newRow("loan grid at 38 %") << CalcMode::Loan << "100000.00" << "38.000" << "40" << "3000.00" << 4 << 6
                                       << -1 << "";
    // The payment grid has to give the same ten payments of two cents as a schedule asked for
    // directly by term.
    QTest::newRow("payment grid, twenty cents over a year") << CalcMode::Payment << "0.20" << "0.000" << "1"
                                                            << "786.70" << 4 << 6 << 10 << "";
    QTest::newRow("payment grid, 30 % over 50 years") << CalcMode::Payment << "100000.00" << "30.000" << "50"
                                                      << "786.70" << 4 << 6 << -1 << "";
}

void TestAmortization::cellRuleOverTheTerm()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, loan);
    QFETCH(QString, rate);
    QFETCH(QString, years);
    QFETCH(QString, payment);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QString, shownRate);
    LoanInputs inputs;
    inputs.mode = mode;
    inputs.loan = loan;
    inputs.interest = rate;
    inputs.term = years;
    inputs.payment = payment;
    const Schedule s = scheduleForCell(inputs, RegionalSettings(), column, row);
    const int months = years.toInt() * 12;
    checkTermSchedule(s, months, QTest::currentDataTag());
    if (QTest::currentTestFailed())
        return;
    if (count >= 0)
        QCOMPARE(s.paymentCount(), count);
    if (!shownRate.isEmpty()) {
        // A shown rate is expected only where the cell itself was solved for the rate, and the
        // schedule must record that.
        QVERIFY(s.terms.rateFromCell);
        QCOMPARE(formatFixed(s.terms.annualRate, 5, 3, RegionalSettings()) + "%", shownRate);
    }
    if (s.terms.rateUnits < 0)
        QVERIFY(s.notes.join(' ').contains("negative"));
}

// Random cells of every mode around random inputs.
void TestAmortization::randomCells_data()
{
    QTest::addColumn<CalcMode>("mode");
    // Takes the modes from allModes() so that a mode added there is tested without a change here.
    for (const CalcModeInfo &info : allModes())
        QTest::newRow(info.name) << info.mode;
}

void TestAmortization::randomCells()
{
    QFETCH(CalcMode, mode);
    // The seed comes from the mode's name, so the cases of one mode do not depend on which other
    // modes run.
    std::mt19937_64 random(qHash(QString::fromLatin1(modeInfo(mode).name)) + 7);
    const RegionalSettings rs;
    int cells = 0, early = 0;
    for (int i = 0; i < 100; ++i) {
        LoanInputs inputs;
        inputs.mode = mode;
        const double loan = std::pow(10.0, std::uniform_real_distribution<double>(3, 7)(random));
        const double rate = std::uniform_real_distribution<double>(0, 40)(random);
        const int years = std::uniform_int_distribution<int>(1, 50)(random);
        const long double r = rate / 1200.0L;
        // The payment is set 2 % above the level payment of the same loan, rate and term, so that
        // rate, loan and term cells near it mostly have an answer.
        const double payment = double(loan * r / (1 - std::pow(1 + r, -12.0L * years)) * 1.02L);
        // The inputs are the text of the entry fields, so the random values are cut to the
        // decimals of those fields and go through the same reading as typed ones.
        inputs.loan = formatFieldValue(loan, 2, rs);
        inputs.interest = formatFieldValue(rate, 3, rs);
        inputs.term = QString::number(years);
        inputs.payment = formatFieldValue(payment, 2, rs);
        inputs.loanIndex = std::uniform_int_distribution<int>(0, 8)(random);
        inputs.rateIndex = std::uniform_int_distribution<int>(0, 8)(random);
        inputs.paymentIndex = std::uniform_int_distribution<int>(0, 8)(random);
        const int column = std::uniform_int_distribution<int>(1, 7)(random);
        const int row = std::uniform_int_distribution<int>(1, 11)(random);
        const QString what = QStringLiteral("%1 %2 %3 %4 cell %5,%6")
                                 .arg(inputs.loan, inputs.interest, inputs.term, inputs.payment)
                                 .arg(column)
                                 .arg(row);
        const Schedule s = scheduleForCell(inputs, rs, column, row);
        if (!s.isValid())
            continue; // a cell without an answer (a negative loan row, no rate)
        // In this mode the term is the result and not an input, so the years can't serve as a
        // check. The count is held against the cell's own months, rounded up.
        if (mode == CalcMode::Term) {
            const std::vector<ReferenceRow> expected =
                referenceSchedule(s.terms.loan, s.terms.rateUnits, s.terms.payment, s.terms.maxPayments);
            QCOMPARE(s.paymentCount(), int(expected.size()));
            QVERIFY2(s.paymentCount() <= int(std::ceil(s.terms.termMonths)), qPrintable(what));
            QCOMPARE(s.rows.back().balance, qint64(0));
            QCOMPARE(s.totalPaid - s.totalInterest, s.terms.loan);
        } else {
            checkTermSchedule(s, years * 12, what);
            // A rate or loan cell ends early only where no rate (no loan) in
            // whole units keeps the term: one unit more already ends in a
            // balloon, and every value below it ends early as this one does.
            if (s.paymentCount() < years * 12 && mode != CalcMode::Payment) {
                const bool rateCell = mode == CalcMode::Rate;
                // Moves only the value the cell solved for, by one rate unit or one cent of loan,
                // and keeps the payment. If that already ends in a balloon, there is nothing
                // between it and the early end.
                const std::vector<ReferenceRow> above =
                    referenceSchedule(s.terms.loan + (rateCell ? 0 : 1), s.terms.rateUnits + (rateCell ? 1 : 0),
                                      s.terms.payment, years * 12);
                QVERIFY2(isBalloon(above, s.terms.payment), qPrintable(what + ": one unit more keeps the term"));
                ++early;
            }
            ++cells;
        }
        if (QTest::currentTestFailed())
            return;
    }
    // Reports how often the early end occurred, so that a run in which that branch was never
    // reached can be told from one that tested it. Term cells are not counted.
    qInfo("%d of %d cells end before the term", early, cells);
}

// With these inputs the headers and cells show their values in full, so
// every data cell's schedule carries the values the grid shows: its row and
// column headers, the fields, and the cell itself.
void TestAmortization::cellMatchesGrid_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("rateIndex");
    QTest::newRow("payment") << CalcMode::Payment << 3;
    QTest::newRow("payment, steps of a third") << CalcMode::Payment << 4;
    QTest::newRow("loan") << CalcMode::Loan << 3;
    QTest::newRow("rate") << CalcMode::Rate << 3;
    QTest::newRow("term") << CalcMode::Term << 3;
}

void TestAmortization::cellMatchesGrid()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, rateIndex);
    LoanInputs inputs;
    inputs.mode = mode;
    inputs.rateIndex = rateIndex;
    const RegionalSettings rs;
    GridModel grid;
    CalcState state;
    // The grid is set up for the mode before the table is calculated into it; the loops below then
    // read headers and cells from the same grid.
    cleanGrid(grid, mode);
    calculatePaymentTable(inputs, rs, grid, state);

    const auto money = [&](qint64 cents, int decimals) {
        return formatCurrency(cents / 100.0, 10, decimals, rs);
    };
    // Column 0 and row 0 hold the headers, so the data cells run from 1 to 7 and from 1 to 11.
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 11; ++r) {
            const Schedule s = scheduleForCell(inputs, rs, c, r);
            const QString cell = grid.cell(c, r).trimmed();
            const QString at = QStringLiteral("cell %1,%2 (%3): ").arg(c).arg(r).arg(cell);
            switch (mode) {
            case CalcMode::Payment:
                // The cell's payment, or a cent off it with a note that says why.
                if (money(s.terms.payment, 2) != cell)
                    QVERIFY2(std::abs(s.terms.payment - std::llround(parseFloat(QString(cell).remove('$').remove(','), rs) * 100)) == 1
                                 && s.notes.join(' ').contains(cell),
                             qPrintable(at + money(s.terms.payment, 2) + " " + s.notes.join(' ')));
                // The position is put in front of both sides so that a failed comparison names the
                // cell; it has no effect on the result.
                QCOMPARE(at + money(s.terms.loan, 0), at + grid.cell(0, r).trimmed());
                QCOMPARE(at + formatGeneral(s.terms.annualRate, 5, rs) + "%", at + grid.cell(c, 0).trimmed());
                break;
            case CalcMode::Loan:
                // The cell shows whole dollars while the schedule keeps the cents: a loan of
                // 99,999.95 appears as $100,000.
                QCOMPARE(at + money(s.terms.loan, 0), at + cell);
                QCOMPARE(at + money(s.terms.payment, 2), at + grid.cell(0, r).trimmed());
                break;
            case CalcMode::Rate:
                if (cell == kNoRootCell.trimmed()) {
                    QVERIFY(!s.isValid());
                    // This goes on to the next row of the grid, past the checks after the switch,
                    // because a cell without a rate has no schedule to check.
                    continue;
                }
                QCOMPARE(at + formatFixed(s.terms.annualRate, 5, 3, rs) + "%", at + cell);
                QCOMPARE(at + money(s.terms.payment, 2), at + grid.cell(c, 0).trimmed());
                break;
            case CalcMode::Term:
                QCOMPARE(at + formatFixed(s.terms.termMonths, 5, 2, rs), at + cell);
                QCOMPARE(at + money(s.terms.loan, 0), at + grid.cell(0, r).trimmed());
                // 292.44 months must give 293 payments. A schedule without an answer is accepted
                // only where the cell shows 0.00 months.
                if (s.isValid())
                    QCOMPARE(at + QString::number(s.paymentCount()),
                             at + QString::number(std::ceil(s.terms.termMonths)));
                else
                    QCOMPARE(at + cell, at + "0.00");
                break;
            }
            if (mode != CalcMode::Term && mode != CalcMode::Rate)
                QCOMPARE(at + QString::number(s.paymentCount()), at + QString::number(360));
            // Term cells without an answer get this far too, and they have no last row to read.
            if (s.isValid()) {
                QCOMPARE(s.rows.back().balance, qint64(0));
                QCOMPARE(s.totalPaid - s.totalInterest, s.terms.loan);
            }
        }
}

void TestAmortization::cellWithoutAnswer_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("reason");

    QTest::newRow("rate grid, no rate fits") << CalcMode::Rate << "100.00" << 1 << 6 << "No interest rate";
    QTest::newRow("term grid, 0.00 months") << CalcMode::Term << "786.70" << 1 << 1 << "never repaid";
    // Column 0 is a header, so there is no cell to build a schedule from.
    QTest::newRow("a header") << CalcMode::Payment << "786.70" << 0 << 6 << "inside the grid";
    QTest::newRow("payment grid, negative term") << CalcMode::Payment << "786.70" << 4 << 6
                                                 << "number of years must be greater than 0";
    QTest::newRow("rate grid, negative loan row: n/a") << CalcMode::Rate << "786.70" << 4 << 1
                                                       << "No interest rate";
    QTest::newRow("term grid, negative loan row") << CalcMode::Term << "786.70" << 4 << 1
                                                  << "loan amount must be greater than 0";
}

void TestAmortization::cellWithoutAnswer()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, payment);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, reason);
    LoanInputs inputs;
    inputs.mode = mode;
    inputs.payment = payment;
    const QByteArray tag = QTest::currentDataTag();
    // The test picks the altered inputs by the text of the row's name, so renaming one of these
    // rows changes what it tests.
    if (tag.contains("negative term"))
        inputs.term = "-30";
    if (tag.contains("negative loan row")) {
        inputs.loan = "1000.00";
        // With a centre of 1,000.00 and steps of 5,000.00, row 1 is 1,000 - 25,000 = -24,000.
        inputs.loanIndex = 8; // rows of 5000: the top ones below 0
    }
    const Schedule s = scheduleForCell(inputs, RegionalSettings(), column, row);
    QVERIFY(!s.isValid());
    QVERIFY2(s.reason.contains(reason), qPrintable(s.reason));
}

void TestAmortization::amounts_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("currency");
    QTest::newRow("payment") << qint64(78670) << "786.70" << "$786.70";
    QTest::newRow("thousands") << qint64(10000000) << "100000.00" << "$100,000.00";
    QTest::newRow("a cent") << qint64(1) << "0.01" << "$0.01";
    // The five cents need their leading zero in both forms. The minus sign belongs to the plain
    // form only; the currency form uses parentheses and groups the thousands.
    QTest::newRow("negative") << qint64(-123405) << "-1234.05" << "($1,234.05)";
}

void TestAmortization::amounts()
{
    QFETCH(qint64, cents);
    QFETCH(QString, plain);
    QFETCH(QString, currency);
    QCOMPARE(plainAmount(cents), plain);
    QCOMPARE(currencyAmount(cents, RegionalSettings()), currency);
}

// Runs the tests without creating an application object. The moc file included after it is needed
// because the class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestAmortization)
#include "tst_amortization.moc"
