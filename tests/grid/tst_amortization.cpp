#include "grid/amortization.h"
#include "grid/loangrid.h"
#include "grid/numberformat.h"

#include <QTest>

#include <cmath>

using namespace tessaly;

namespace {

// A lender's schedule worked out separately: cents and thousandths of a
// percent in plain integers, a month's interest balance x rate / 1200 rounded
// half away from zero.
struct ReferenceRow {
    qint64 payment, interest, principal, balance;
};

qint64 referenceInterest(qint64 balance, qint64 rateMilli)
{
    const qint64 scaled = balance * rateMilli; // in 1/1,200,000 cents
    return (2 * scaled + 1200000) / 2400000;
}

std::vector<ReferenceRow> referenceSchedule(qint64 loan, qint64 rateMilli, qint64 payment, int maxPayments)
{
    std::vector<ReferenceRow> rows;
    qint64 balance = loan;
    while (balance > 0) {
        const qint64 interest = referenceInterest(balance, rateMilli);
        const bool last = balance + interest <= payment || int(rows.size()) + 1 == maxPayments;
        const qint64 paid = last ? balance + interest : payment;
        balance -= paid - interest;
        rows.push_back({paid, interest, paid - interest, balance});
    }
    return rows;
}

// The level payment of the annuity formula, rounded to the cent.
qint64 referencePayment(qint64 loan, qint64 rateMilli, int months)
{
    if (rateMilli == 0)
        return (2 * loan + months) / (2 * months);
    const long double r = rateMilli / 1200000.0L;
    const long double p = loan * r / (1 - std::pow(1 + r, -static_cast<long double>(months)));
    return std::llround(p);
}

} // namespace

class TestAmortization : public QObject {
    Q_OBJECT
private slots:
    void schedule_data();
    void schedule();
    void noSchedule_data();
    void noSchedule();
    void cellTerms_data();
    void cellTerms();
    void paymentCellOverTheTerm_data();
    void paymentCellOverTheTerm();
    void cellMatchesGrid_data();
    void cellMatchesGrid();
    void cellWithoutAnswer_data();
    void cellWithoutAnswer();
    void amounts_data();
    void amounts();
};

void TestAmortization::schedule_data()
{
    QTest::addColumn<qint64>("loan");       // cents
    QTest::addColumn<qint64>("rateMilli");  // thousandths of a percent
    QTest::addColumn<int>("months");        // the term; 0 for one's own payment
    QTest::addColumn<qint64>("ownPayment"); // cents, with months 0 or a cap
    QTest::addColumn<int>("cap");           // at most this many payments of one's own
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("firstInterest");
    QTest::addColumn<qint64>("firstPrincipal");
    QTest::addColumn<qint64>("lastPayment");

    QTest::newRow("starting values, 30 years") << qint64(10000000) << qint64(8750) << 360 << qint64(0) << 0 << 360
                                               << qint64(72917) << qint64(5753) << qint64(78767);
    QTest::newRow("zero rate, cents left to the last") << qint64(1000000) << qint64(0) << 7 << qint64(0) << 0 << 7
                                                       << qint64(0) << qint64(142857) << qint64(142858);
    QTest::newRow("twenty cents over a year: a cent less") << qint64(20) << qint64(0) << 12 << qint64(0) << 0 << 12
                                                           << qint64(0) << qint64(1) << qint64(9);
    QTest::newRow("five dollars at 6 % over 5 years: a cent less") << qint64(500) << qint64(6000) << 60 << qint64(0)
                                                                   << 0 << 60 << qint64(3) << qint64(6) << qint64(53);
    QTest::newRow("fifteen dollars at 12 % over 10 years: a cent less")
        << qint64(1500) << qint64(12000) << 120 << qint64(0) << 0 << 120 << qint64(15) << qint64(6) << qint64(144);
    QTest::newRow("one month") << qint64(10000000) << qint64(8750) << 1 << qint64(0) << 0 << 1 << qint64(72917)
                               << qint64(10000000) << qint64(10072917);
    QTest::newRow("term cell 292.44 months") << qint64(9500000) << qint64(8750) << 0 << qint64(78670) << 293 << 293
                                             << qint64(69271) << qint64(9399) << qint64(34713);
    QTest::newRow("own payment until repaid") << qint64(10000000) << qint64(8750) << 0 << qint64(100000) << 0 << 180
                                              << qint64(72917) << qint64(27083) << qint64(79609);
    QTest::newRow("rate with three decimals") << qint64(2500000) << qint64(9083) << 0 << qint64(30000) << 0 << 133
                                     << qint64(18923) << qint64(11077) << qint64(3795);
}

void TestAmortization::schedule()
{
    QFETCH(qint64, loan);
    QFETCH(qint64, rateMilli);
    QFETCH(int, months);
    QFETCH(qint64, ownPayment);
    QFETCH(int, cap);
    QFETCH(int, count);
    QFETCH(qint64, firstInterest);
    QFETCH(qint64, firstPrincipal);
    QFETCH(qint64, lastPayment);

    const double rate = rateMilli / 1000.0;
    const Schedule s = months > 0 ? scheduleForTerm(loan / 100.0, rate, months)
                                  : scheduleForPayment(loan / 100.0, rate, ownPayment / 100.0, cap);
    QVERIFY2(s.isValid(), qPrintable(s.reason));
    qint64 payment = months > 0 ? referencePayment(loan, rateMilli, months) : ownPayment;
    std::vector<ReferenceRow> expected = referenceSchedule(loan, rateMilli, payment, months > 0 ? months : cap);
    // Over a term, a rounded payment that repays the loan early is paid a
    // cent less.
    if (months > 0 && int(expected.size()) < months) {
        --payment;
        expected = referenceSchedule(loan, rateMilli, payment, months);
    }
    QCOMPARE(s.terms.payment, payment);

    QCOMPARE(s.paymentCount(), count);
    QCOMPARE(int(expected.size()), count);
    if (months > 0)
        QCOMPARE(s.paymentCount(), months);
    QCOMPARE(s.rows.front().interest, firstInterest);
    QCOMPARE(s.rows.front().principal, firstPrincipal);
    QCOMPARE(s.lastPayment(), lastPayment);

    qint64 paid = 0, interest = 0, principal = 0;
    for (int i = 0; i < count; ++i) {
        const ScheduleRow &row = s.rows[size_t(i)];
        const ReferenceRow &ref = expected[size_t(i)];
        QCOMPARE(row.number, i + 1);
        QCOMPARE(row.payment, ref.payment);
        QCOMPARE(row.interest, ref.interest);
        QCOMPARE(row.principal, ref.principal);
        QCOMPARE(row.balance, ref.balance);
        // Every payment but the last is the payment asked for.
        if (i + 1 < count)
            QCOMPARE(row.payment, payment);
        paid += ref.payment;
        interest += ref.interest;
        principal += ref.principal;
    }
    QCOMPARE(s.rows.back().balance, qint64(0));
    QCOMPARE(principal, loan);
    QCOMPARE(s.totalPaid, paid);
    QCOMPARE(s.totalInterest, interest);
    QCOMPARE(s.totalPaid - s.totalInterest, loan);
}

void TestAmortization::noSchedule_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("payment");
    QTest::addColumn<QString>("reason");

    QTest::newRow("payment equal to the first interest") << 100000.0 << 8.75 << 729.17 << "never repaid";
    QTest::newRow("payment below the first interest") << 100000.0 << 8.75 << 500.0 << "never repaid";
    QTest::newRow("zero payment") << 100000.0 << 8.75 << 0.0 << "greater than 0";
    QTest::newRow("no loan") << 0.0 << 8.75 << 786.70 << "loan amount";
    QTest::newRow("a cent a month, at no interest") << 100000.0 << 0.0 << 0.01 << "more than 100,000";
    QTest::newRow("beyond the amounts") << 1e13 << 8.75 << 1e12 << "too large";
}

void TestAmortization::noSchedule()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(double, payment);
    QFETCH(QString, reason);
    const Schedule s = scheduleForPayment(loan, rate, payment);
    QVERIFY(!s.isValid());
    QVERIFY2(s.reason.contains(reason), qPrintable(s.reason));
}

// The terms of a data cell, from the starting inputs of each mode.
void TestAmortization::cellTerms_data()
{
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
    QTest::newRow("payment grid, corner") << CalcMode::Payment << 1 << 1 << qint64(9500000) << 8.0 << qint64(69708)
                                          << 360.0 << 360 << qint64(69166);
    QTest::newRow("loan grid, centre: whole units") << CalcMode::Loan << 4 << 6 << qint64(10000000) << 8.75
                                                    << qint64(78670) << 360.0 << 360 << qint64(78767);
    QTest::newRow("rate grid, centre") << CalcMode::Rate << 4 << 6 << qint64(10000000) << 8.75 << qint64(78670) << 360.0
                                       << 360 << qint64(78767);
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

    LoanInputs inputs;
    inputs.mode = mode;
    const Schedule s = scheduleForCell(inputs, RegionalSettings(), column, row);
    QVERIFY2(s.isValid(), qPrintable(s.reason));
    QCOMPARE(s.terms.loan, loan);
    QCOMPARE(s.terms.annualRate, rate);
    QCOMPARE(s.terms.payment, payment);
    QCOMPARE(s.terms.termMonths, termMonths);
    QCOMPARE(s.paymentCount(), count);
    QCOMPARE(s.lastPayment(), lastPayment);
    QCOMPARE(s.rows.back().balance, qint64(0));
    QCOMPARE(s.totalPaid - s.totalInterest, loan);
}

// A payment-grid cell whose rounded payment would repay the loan early: a
// cent less, every month of the term paid.
void TestAmortization::paymentCellOverTheTerm_data()
{
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("years");
    QTest::addColumn<qint64>("payment");
    QTest::addColumn<qint64>("lastPayment");
    QTest::newRow("twenty cents over a year") << "0.20" << "0.000" << "1" << qint64(1) << qint64(9);
    QTest::newRow("five dollars at 6 % over 5 years") << "5.00" << "6.000" << "5" << qint64(9) << qint64(53);
}

void TestAmortization::paymentCellOverTheTerm()
{
    QFETCH(QString, loan);
    QFETCH(QString, rate);
    QFETCH(QString, years);
    QFETCH(qint64, payment);
    QFETCH(qint64, lastPayment);
    LoanInputs inputs;
    inputs.loan = loan;
    inputs.interest = rate;
    inputs.term = years;
    const Schedule s = scheduleForCell(inputs, RegionalSettings(), GridModel::kCentreColumn, GridModel::kCentreRow);
    QVERIFY2(s.isValid(), qPrintable(s.reason));
    QCOMPARE(s.paymentCount(), years.toInt() * 12);
    QCOMPARE(s.terms.payment, payment);
    for (size_t i = 0; i + 1 < s.rows.size(); ++i)
        QCOMPARE(s.rows[i].payment, payment);
    QCOMPARE(s.lastPayment(), lastPayment);
    QCOMPARE(s.rows.back().balance, qint64(0));
    qint64 principal = 0;
    for (const ScheduleRow &row : s.rows)
        principal += row.principal;
    QCOMPARE(principal, s.terms.loan);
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
    cleanGrid(grid, mode);
    calculatePaymentTable(inputs, rs, grid, state);

    const auto money = [&](qint64 cents, int decimals) {
        return formatCurrency(cents / 100.0, 10, decimals, rs);
    };
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 11; ++r) {
            const Schedule s = scheduleForCell(inputs, rs, c, r);
            const QString cell = grid.cell(c, r).trimmed();
            const QString at = QStringLiteral("cell %1,%2 (%3): ").arg(c).arg(r).arg(cell);
            switch (mode) {
            case CalcMode::Payment:
                QCOMPARE(at + money(s.terms.payment, 2), at + cell);
                QCOMPARE(at + money(s.terms.loan, 0), at + grid.cell(0, r).trimmed());
                QCOMPARE(at + formatGeneral(s.terms.annualRate, 5, rs) + "%", at + grid.cell(c, 0).trimmed());
                break;
            case CalcMode::Loan:
                QCOMPARE(at + money(s.terms.loan, 0), at + cell);
                QCOMPARE(at + money(s.terms.payment, 2), at + grid.cell(0, r).trimmed());
                break;
            case CalcMode::Rate:
                if (cell == kNoRootCell.trimmed()) {
                    QVERIFY(!s.isValid());
                    continue;
                }
                QCOMPARE(at + formatFixed(s.terms.annualRate, 5, 3, rs) + "%", at + cell);
                QCOMPARE(at + money(s.terms.payment, 2), at + grid.cell(c, 0).trimmed());
                break;
            case CalcMode::Term:
                QCOMPARE(at + formatFixed(s.terms.termMonths, 5, 2, rs), at + cell);
                QCOMPARE(at + money(s.terms.loan, 0), at + grid.cell(0, r).trimmed());
                if (s.isValid())
                    QCOMPARE(at + QString::number(s.paymentCount()),
                             at + QString::number(std::ceil(s.terms.termMonths)));
                else
                    QCOMPARE(at + cell, at + "0.00");
                break;
            }
            if (mode != CalcMode::Term && mode != CalcMode::Rate)
                QCOMPARE(at + QString::number(s.paymentCount()), at + QString::number(360));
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
    QTest::newRow("a header") << CalcMode::Payment << "786.70" << 0 << 6 << "inside the grid";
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

QTEST_APPLESS_MAIN(TestAmortization)
#include "tst_amortization.moc"
