/*
 * Tests the loan arithmetic: payment, present value, number of months and interest rate, each tied
 * to the others by the level-payment equation payment = principal * i / (1 - (1 + i)^-n). Fixed
 * results and errors are held as stored calls that a shared slot runs. The rate, which that
 * equation does not give directly, is checked three ways: against reference values, by putting it
 * back into the equation, and by comparing annualRate with annualRateRoot. Rates come in two units
 * here: monthlyPayment takes a fraction per month, the other functions take or return a percentage
 * per year.
 */
#include "arith/matherror.h"
#include "arith/real48.h"
#include "arith/timevalue.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace tessaly;

// Both types serve as table columns. A std::function column lets one table mix calls to functions
// with different parameters, and delays each call until its row runs.
Q_DECLARE_METATYPE(MathError::Kind)
Q_DECLARE_METATYPE(std::function<double()>)

namespace {
// The inputs as the grid hands them over: rounded to 40-bit significands.
double r48(double v) { return store48(v); }
} // namespace

class TestTimeValue : public QObject {
    Q_OBJECT
private slots:
    void results_data();
    void results();
    void rateAgainstReference_data();
    void rateAgainstReference();
    void rateSolvesEquation_data();
    void rateSolvesEquation();
    void errors_data();
    void errors();
    void rateRoots_data();
    void rateRoots();
};

void TestTimeValue::results_data()
{
    QTest::addColumn<std::function<double()>>("call");
    QTest::addColumn<double>("expected");
    // The tolerance is absolute, so each row picks one to suit the size of its result; 0.0 demands
    // an exact match.
    QTest::addColumn<double>("tolerance");

    QTest::newRow("payment 30y 8.75%") << std::function<double()>([] { return monthlyPayment(360, 100000, r48(8.75 / 1200)); })
                                       << 786.7004 << 1e-4;
    QTest::newRow("payment zero rate") << std::function<double()>([] { return monthlyPayment(360, 100000, 0); })
                                       << 277.7777777777 << 1e-9;
    QTest::newRow("payment zero months") << std::function<double()>([] { return monthlyPayment(0, 123, 0.5); }) << 0.0 << 0.0;
    // With n = -360 the power becomes (1 + i)^360, about 13.67, so the payment is 729.17 / (1 -
    // 13.67), about -57.53.
    QTest::newRow("payment negative months") << std::function<double()>([] { return monthlyPayment(-360, 100000, r48(8.75 / 1200)); })
                                             << -57.53 << 5e-3;
    // The exact payment is 786.7004, so 786.70 falls 0.0004 short each month; over 360 discounted
    // months that is worth about 0.05, hence slightly less than 100000.
    QTest::newRow("pv 30y 8.75%") << std::function<double()>([] { return presentValue(360, 0, 8.75, r48(786.70)); })
                                  << 99999.948 << 1e-3;
    QTest::newRow("pv zero rate") << std::function<double()>([] { return presentValue(360, 0, 0, r48(786.70)); })
                                  << r48(786.70) * 360 << 1e-6;
    QTest::newRow("pv zero months is minus future value")
        << std::function<double()>([] { return presentValue(0, 500, 8.75, 100); }) << -500.0 << 1e-6;
    QTest::newRow("num 8.75%") << std::function<double()>([] { return monthsToRepay(100000, r48(786.70), 8.75); })
                               << 360.0009 << 1e-4;
    QTest::newRow("num zero rate") << std::function<double()>([] { return monthsToRepay(100000, 500, 0); }) << 200.0 << 0.0;
    // Interest for the first month is 100000 * 8.75 / 1200 = 729.17, more than the 700 paid, so
    // the debt never shrinks; the function reports this as 0 and does not throw.
    QTest::newRow("num payment below interest") << std::function<double()>([] { return monthsToRepay(100000, 700, 8.75); })
                                                << 0.0 << 0.0;
    // The boundary case: 120000 * 10 / 1200 is exactly 1000, so the balance stands still and the
    // answer is again 0.
    QTest::newRow("num payment equals interest")
        << std::function<double()>([] { return monthsToRepay(120000, 1000, 10); }) << 0.0 << 0.0;
    // A negative payment is not treated as too small: the formula still applies and gives a
    // negative count, about -90.3 months.
    QTest::newRow("num negative payment") << std::function<double()>([] { return monthsToRepay(100000, -786.7, 8.75); })
                                          << -(std::log(1 + 100000 * r48(8.75 / 1200) / 786.7) / std::log(1 + r48(8.75 / 1200)))
                                          << 1e-6;
    // A zero term, principal or payment yields a rate of 0 without an error, even though no rate
    // can be worked out from it.
    QTest::newRow("rate zero months") << std::function<double()>([] { return annualRate(0, 100000, 0, 786.7); }) << 0.0 << 0.0;
    QTest::newRow("rate zero principal") << std::function<double()>([] { return annualRate(360, 0, 0, 786.7); }) << 0.0 << 0.0;
    QTest::newRow("rate zero payment") << std::function<double()>([] { return annualRate(360, 100000, 0, 0); }) << 0.0 << 0.0;
    QTest::newRow("rate payments repay exactly") << std::function<double()>([] { return annualRate(360, 36000, 0, 100); })
                                                 << 0.0 << 1e-12;
}

void TestTimeValue::results()
{
    QFETCH(std::function<double()>, call);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double actual = call();
    // Failures print 17 significant digits, enough to tell any two doubles apart when the miss is
    // tiny.
    if (std::fabs(actual - expected) > tolerance)
        QFAIL(qPrintable(QStringLiteral("got %1, expected %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

// Rates computed independently at 50 digits by bisection of the level-payment
// equation on the 40-bit inputs.
void TestTimeValue::rateAgainstReference_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("deducted");
    QTest::addColumn<double>("payment");
    QTest::addColumn<double>("annualPercent");

    QTest::newRow("30y at 786.70") << 360 << 100000.0 << 0.0 << 786.70 << 8.7499943208460084246;
    QTest::newRow("12 months") << 12 << 100000.0 << 0.0 << 8733.56 << 8.7500280259071132228;
    // 360 payments of 250 return only 90000 of the 100000 lent, so the rate has to be negative.
    QTest::newRow("payment below principal/N") << 360 << 100000.0 << 0.0 << 250.0 << -0.68844170002045211078;
    // The deduction is a fraction of the principal: the borrower receives 98000 but pays as if for
    // 100000, which raises the rate from 8.75 to 8.97.
    QTest::newRow("2% deducted") << 360 << 100000.0 << 0.02 << 786.70 << 8.9740356025691345489;
    QTest::newRow("grid corner 1,1") << 360 << 95000.0 << 0.0 << 561.70 << 5.8707029069649433173;
    QTest::newRow("grid corner 7,11") << 360 << 105000.0 << 0.0 << 1011.70 << 11.148006060030966222;
    QTest::newRow("above 100%") << 360 << 100000.0 << 0.0 << 10000.0 << 119.9999999999998494;
    QTest::newRow("one year of own principal") << 12 << 1000.0 << 0.0 << 1000.0 << 1199.706601124781044;
    QTest::newRow("50 years") << 600 << 250000.0 << 0.0 << 1500.0 << 6.9779341019689457809;
    // Can be checked by hand: 1100 back on 1000 after one month is 10% a month, 120% a year.
    QTest::newRow("one month") << 1 << 1000.0 << 0.0 << 1100.0 << 120.0;
    QTest::newRow("500 years") << 6000 << 100000.0 << 0.0 << 400.0 << 4.799999999809907762;
}

void TestTimeValue::rateAgainstReference()
{
    QFETCH(int, months);
    QFETCH(double, principal);
    QFETCH(double, deducted);
    QFETCH(double, payment);
    QFETCH(double, annualPercent);
    const double actual = annualRate(months, r48(principal), r48(deducted), r48(payment));
    // The references run from below 1 to nearly 1200 in size, so the error is measured relative to
    // them. A row with a reference of 0 would divide by zero here.
    const double relative = std::fabs(actual - annualPercent) / std::fabs(annualPercent);
    if (relative > 1e-10)
        QFAIL(qPrintable(QStringLiteral("got %1, expected %2").arg(actual, 0, 'g', 17).arg(annualPercent, 0, 'g', 17)));
}

// For any rate the solver returns, the payment it implies must give back the
// payment put in; covers extremes where no reference table is practical.
void TestTimeValue::rateSolvesEquation_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("payment");

    QTest::newRow("tiny payment, long term") << 360 << 1e9 << 1.0;
    QTest::newRow("huge payment") << 360 << 1000.0 << 1e6;
    QTest::newRow("both negative") << 360 << -100000.0 << -786.7;
    // At rate zero the payment would be 100000 / -360 = -277.78. With a negative term its size
    // grows as the rate falls, so -300 needs a rate below zero.
    QTest::newRow("negative term") << -360 << 100000.0 << -300.0;
    QTest::newRow("negative term, large ratio") << -24 << 1e7 << -10.0;
    QTest::newRow("very long term") << 120000 << 100000.0 << 900.0;
    // Just above 100000 / 360 = 277.7778, which puts the monthly rate near 4.4e-8, where the
    // equation is close to 0 / 0.
    QTest::newRow("near-zero rate") << 360 << 100000.0 << 277.78;
}

void TestTimeValue::rateSolvesEquation()
{
    QFETCH(int, months);
    QFETCH(double, principal);
    QFETCH(double, payment);
    const long double monthly = annualRate(months, principal, 0, payment) / 1200.0L;
    // The power below needs a positive base, 1 + monthly; a failed QVERIFY leaves the slot before
    // it is computed.
    QVERIFY(monthly > -1);
    const long double n = months;
    // At rate zero the formula is 0 / 0, so its limit, principal / n, is used. Long double matters
    // near zero: in double, 1 + 4.4e-8 may be off by 1.1e-16, or 2.5e-9 of the rate, which is more
    // than the 1e-9 allowed.
    const long double implied = monthly == 0 ? principal / n
                                             : principal * monthly / (1 - std::pow(1 + monthly, -n));
    const long double relative = std::fabs(implied - payment) / std::fabs(static_cast<long double>(payment));
    if (relative > 1e-9L)
        QFAIL(qPrintable(QStringLiteral("rate %1 implies payment %2, not %3")
                             .arg(double(monthly * 1200), 0, 'g', 17)
                             .arg(double(implied), 0, 'g', 17)
                             .arg(payment)));
}

void TestTimeValue::errors_data()
{
    QTest::addColumn<std::function<double()>>("call");
    QTest::addColumn<MathError::Kind>("kind");

    QTest::newRow("num zero payment") << std::function<double()>([] { return monthsToRepay(100000, 0, 8.75); })
                                      << MathError::DivisionByZero;
    // Zero over zero counts as an invalid operation, while a nonzero principal over zero is a
    // division by zero.
    QTest::newRow("num zero payment and principal") << std::function<double()>([] { return monthsToRepay(0, 0, 8.75); })
                                                    << MathError::InvalidOperation;
    QTest::newRow("num zero payment zero rate") << std::function<double()>([] { return monthsToRepay(100000, 0, 0); })
                                                << MathError::DivisionByZero;
    // The base 1 + rate is 0 at -1 and negative below it, and the two cases raise different kinds.
    // The presentValue rows repeat this with -1200 and -1300, as an annual percentage is divided
    // by 1200.
    QTest::newRow("payment rate -100%") << std::function<double()>([] { return monthlyPayment(360, 100000, -1); })
                                        << MathError::DivisionByZero;
    QTest::newRow("payment rate below -100%") << std::function<double()>([] { return monthlyPayment(360, 100000, -1.5); })
                                              << MathError::InvalidOperation;
    // 1 + 1e-30 rounds to 1, so the divisor 1 - (1 + i)^-n becomes 0. Only a rate of exactly 0
    // takes the principal / months route.
    QTest::newRow("payment rate too small to show") << std::function<double()>([] { return monthlyPayment(360, 100000, 1e-30); })
                                                    << MathError::DivisionByZero;
    // The payment is about 1e38 * 100 = 1e40, above the store48 limit of 2^127, about 1.7e38.
    QTest::newRow("payment overflows store") << std::function<double()>([] { return monthlyPayment(360, 1e38, 100); })
                                             << MathError::Overflow;
    QTest::newRow("payment exp overflows") << std::function<double()>([] { return monthlyPayment(-2000000000, 1000, 0.5); })
                                           << MathError::Overflow;
    QTest::newRow("pv annual -1200%") << std::function<double()>([] { return presentValue(360, 0, -1200, 100); })
                                      << MathError::DivisionByZero;
    QTest::newRow("pv annual below -1200%") << std::function<double()>([] { return presentValue(360, 0, -1300, 100); })
                                            << MathError::InvalidOperation;
    QTest::newRow("rate opposite signs") << std::function<double()>([] { return annualRate(360, 100000, 0, -786.7); })
                                         << MathError::InvalidOperation;
    QTest::newRow("rate negative term, same signs") << std::function<double()>([] { return annualRate(-360, 100000, 0, 786.7); })
                                                    << MathError::InvalidOperation;
    // The payment is 1e60 times the principal, so the rate is of that order too, far beyond what
    // store48 can hold.
    QTest::newRow("rate too large to hold") << std::function<double()>([] { return annualRate(360, 1e-30, 0, 1e30); })
                                            << MathError::Overflow;
}

void TestTimeValue::errors()
{
    QFETCH(std::function<double()>, call);
    QFETCH(MathError::Kind, kind);
    try {
        const double v = call();
        // QFAIL leaves the slot, so the handler is reached only when the call threw. An exception
        // of another type is not caught here.
        QFAIL(qPrintable(QStringLiteral("no error; returned %1").arg(v, 0, 'g', 17)));
    } catch (const MathError &e) {
        QCOMPARE(e.kind(), kind);
    }
}

// Where the level-payment equation has a root, annualRateRoot gives annualRate's
// rate; where it has none, nothing, and annualRate raises an invalid operation.
void TestTimeValue::rateRoots_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("payment");
    QTest::addColumn<bool>("hasRoot");

    QTest::newRow("ordinary loan") << 360 << 100000.0 << 786.7 << true;
    QTest::newRow("payment below principal/N") << 360 << 100000.0 << 250.0 << true;
    // The payment's sign would rule out a root, but a zero term or principal is settled first and
    // counts as having the rate 0.
    QTest::newRow("no months") << 0 << 100000.0 << -25.0 << true;
    QTest::newRow("no principal") << 360 << 0.0 << -25.0 << true;
    // With n = -1 the equation reduces to payment = -principal whatever the rate, so -100 fits
    // every rate and 5 fits none.
    QTest::newRow("one month back, repaid in kind") << -1 << 100.0 << -100.0 << true;
    QTest::newRow("negative payment") << 360 << 100000.0 << -25.0 << false;
    // annualRateRoot reports no root here, yet annualRate returns 0 without throwing, so the check
    // for an error is skipped for this row.
    QTest::newRow("zero payment") << 360 << 100000.0 << 0.0 << false;
    QTest::newRow("negative principal") << 360 << -100000.0 << 786.7 << false;
    QTest::newRow("negative term, same signs") << -360 << 100000.0 << 786.7 << false;
    QTest::newRow("one month back, other amount") << -1 << 100.0 << 5.0 << false;
}

void TestTimeValue::rateRoots()
{
    QFETCH(int, months);
    QFETCH(double, principal);
    QFETCH(double, payment);
    QFETCH(bool, hasRoot);
    const std::optional<Real48> root = annualRateRoot(months, principal, 0, payment);
    // A mismatch ends the slot here, so the optional is dereferenced below only when it holds a
    // value.
    QCOMPARE(root.has_value(), hasRoot);
    if (hasRoot) {
        QCOMPARE(*root, annualRate(months, principal, 0, payment));
    } else if (payment != 0) {
        try {
            annualRate(months, principal, 0, payment);
            QFAIL("no error");
        } catch (const MathError &e) {
            QCOMPARE(e.kind(), MathError::InvalidOperation);
        }
    }
}

// Supplies a main without an application object, which plain arithmetic does not need. The moc
// output is included after it because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_APPLESS_MAIN(TestTimeValue)
#include "tst_timevalue.moc"
