/*
 * Checks the loan calculator's grid from end to end: inputs go in as typed text, the table
 * calculation fills a grid model, and the tests compare cell texts, highlight, recorded state and
 * errors. A small helper bundles the objects of one run, cleans the grid and then calculates, so a
 * test usually sets a few inputs, computes and reads cells. Cells are addressed column first;
 * column 0 and row 0 hold the headings, and the typed values belong to column 4 and row 6. Tests
 * build their own objects and so share no state.
 */
#include "expectthrows.h"

#include "arith/matherror.h"
#include "grid/increments.h"
#include "grid/loangrid.h"
#include "grid/numberformat.h"

#include <QTest>

using namespace tessaly;

namespace {

// One grid run from the starting inputs, with overrides.
struct Run {
    GridModel grid;
    // Stays readable when compute() throws, which lets a test see what was recorded before the
    // failure.
    CalcState state;
    // Left at their defaults, these give a centre of loan 100,000, rate 8.75%, payment 786.70 and
    // 360 months, with steps of 1,000, .25 and 75. Expected values in the tests rest on them, so a
    // changed default breaks many rows at once.
    LoanInputs inputs;
    // Assigned only when the calculation returns; after an exception it holds what it held before.
    GridResult result;

    explicit Run(CalcMode mode) { inputs.mode = mode; }
    // Cleaning comes first, so a run starts with empty data cells and the corner text of its own
    // mode. Returning the run lets a cell or heading be read in the same expression. Tests that
    // need old cell texts or another mode's corner to survive call calculatePaymentTable()
    // directly instead.
    Run &compute()
    {
        tessaly::cleanGrid(grid, inputs.mode);
        result = calculatePaymentTable(inputs, RegionalSettings(), grid, state);
        return *this;
    }
    // Starts at column 1 because the corner cell (0, 0) belongs to neither axis.
    QStringList columnHeaders() const
    {
        QStringList texts;
        for (int c = 1; c <= 7; ++c)
            texts << grid.cell(c, 0);
        return texts;
    }
    QStringList rowHeaders() const
    {
        QStringList texts;
        for (int r = 1; r <= 11; ++r)
            texts << grid.cell(0, r);
        return texts;
    }
    // Data cells only, top to bottom: index 0 is row 1, so the centre row 6 is at index 5.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 1; r <= 11; ++r)
            texts << grid.cell(c, r);
        return texts;
    }
};

// Adds the leading blanks to expected headings, so the tables can list bare values. A calculated
// column heading starts with two blanks and a row heading with one; the comparison is exact, so
// the number of blanks matters.
QStringList prefixed(const QString &prefix, const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out << prefix + t;
    return out;
}

} // namespace

// QTest runs the private slots and calls a test once for each row built by the slot of the same
// name with _data added. The column names and types declared there must match the QFETCH lines of
// the test, or the fetch fails at run time.
class TestLoanGrid : public QObject {
    Q_OBJECT
private slots:
    void startingGrids_data();
    void startingGrids();
    void startingHeaders_data();
    void startingHeaders();
    void rateStepHeaders_data();
    void rateStepHeaders();
    void termModeColumns();
    void formatLimits_data();
    void formatLimits();
    void zeroAndNegativeRates();
    void rateAxisThroughZero_data();
    void rateAxisThroughZero();
    void rateHeaderDigits();
    void noRootColumns_data();
    void noRootColumns();
    void zeroTerm();
    void zeroTermFoundBeforeCells_data();
    void zeroTermFoundBeforeCells();
    void zeroTermOtherModes_data();
    void zeroTermOtherModes();
    void negativeTerm();
    void loanCentsComputedNotShown();
    void rowLoanIsTheStoredValue();
    void incrementTables_data();
    void incrementTables();
    void recordsStateBeforeValidating();
    void failurePartWay();
    void conversionFailures_data();
    void conversionFailures();
    void termMonthsRule_data();
    void termMonthsRule();
    void highlightAndCorner();
    void cleanGrid_data();
    void cleanGrid();
    void cleanGridTwice();
};

void TestLoanGrid::startingGrids_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    QTest::newRow("payment centre") << CalcMode::Payment << 4 << 6 << " $786.70";
    QTest::newRow("payment top left") << CalcMode::Payment << 1 << 1 << " $697.08";
    QTest::newRow("payment bottom right") << CalcMode::Payment << 7 << 11 << " $882.90";
    QTest::newRow("loan centre") << CalcMode::Loan << 4 << 6 << " $100,000";
    QTest::newRow("loan top left") << CalcMode::Loan << 1 << 1 << " $56,108";
    QTest::newRow("loan bottom right") << CalcMode::Loan << 7 << 11 << " $138,157";
    QTest::newRow("rate centre") << CalcMode::Rate << 4 << 6 << " 8.750%";
    QTest::newRow("rate top left") << CalcMode::Rate << 1 << 1 << " 5.871%";
    QTest::newRow("rate bottom right") << CalcMode::Rate << 7 << 11 << " 11.148%";
    // Term cells are months, and the typed rate holds for the whole grid. At the top of the centre
    // column the payment is still 786.70 but the loan is 95000, so 360 months shrink to 292.44.
    QTest::newRow("term centre") << CalcMode::Term << 4 << 6 << " 360.00";
    QTest::newRow("term top of centre column") << CalcMode::Term << 4 << 1 << " 292.44";
    QTest::newRow("term bottom right") << CalcMode::Term << 7 << 11 << " 194.59";
}

void TestLoanGrid::startingGrids()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, text);
    Run run(mode);
    QCOMPARE(run.compute().grid.cell(column, row), text);
}

void TestLoanGrid::startingHeaders_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");

    // Rate headings drop trailing zeros (8.5%, 8%), while payment headings keep two decimals.
    const QStringList rates = prefixed("  ", {"8%", "8.25%", "8.5%", "8.75%", "9%", "9.25%", "9.5%"});
    // A payment heading in a column is the typed payment plus (column - 4) x 75, so column 1 is
    // 786.70 - 225 = 561.70. Down the rows, as in loan mode, the offset is (row - 6) x 75, so row
    // 1 is 786.70 - 375 = 411.70.
    const QStringList payments
        = prefixed("  ", {"$561.70", "$636.70", "$711.70", "$786.70", "$861.70", "$936.70", "$1,011.70"});
    const QStringList loans = prefixed(" ", {"$95,000", "$96,000", "$97,000", "$98,000", "$99,000", "$100,000",
                                             "$101,000", "$102,000", "$103,000", "$104,000", "$105,000"});
    const QStringList paymentRows = prefixed(" ", {"$411.70", "$486.70", "$561.70", "$636.70", "$711.70", "$786.70",
                                                   "$861.70", "$936.70", "$1,011.70", "$1,086.70", "$1,161.70"});
    QTest::newRow("payment") << CalcMode::Payment << rates << loans;
    QTest::newRow("loan") << CalcMode::Loan << rates << paymentRows;
    QTest::newRow("rate") << CalcMode::Rate << payments << loans;
    QTest::newRow("term") << CalcMode::Term << payments << loans;
}

void TestLoanGrid::startingHeaders()
{
    QFETCH(CalcMode, mode);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    Run run(mode);
    run.compute();
    QCOMPARE(run.columnHeaders(), columns);
    QCOMPARE(run.rowHeaders(), rows);
}

void TestLoanGrid::rateStepHeaders_data()
{
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<QStringList>("headers");

    // Three steps of exactly one third make 1, so column 1 is 8.75 - 1 = 7.75%. A step of 0.333
    // would give 7.751% there.
    QTest::newRow(".333 is one third")
        << 4 << prefixed("  ", {"7.75%", "8.0833%", "8.4167%", "8.75%", "9.0833%", "9.4167%", "9.75%"});
    QTest::newRow(".10") << 0 << prefixed("  ", {"8.45%", "8.55%", "8.65%", "8.75%", "8.85%", "8.95%", "9.05%"});
    QTest::newRow("1.0") << 8 << prefixed("  ", {"5.75%", "6.75%", "7.75%", "8.75%", "9.75%", "10.75%", "11.75%"});
}

void TestLoanGrid::rateStepHeaders()
{
    QFETCH(int, rateIndex);
    QFETCH(QStringList, headers);
    Run run(CalcMode::Payment);
    // A position in the list of rate steps, not the step itself.
    run.inputs.rateIndex = rateIndex;
    QCOMPARE(run.compute().columnHeaders(), headers);
}

// A payment that never pays off the loan gives a term of 0.00 here, not an error, and the
// remaining cells are still calculated.
void TestLoanGrid::termModeColumns()
{
    Run run(CalcMode::Term);
    run.compute();
    // 561.70 and 636.70 do not cover the monthly interest of even 95000.
    QCOMPARE(run.column(1), QStringList(11, "0.00"));
    // From column 2 on a term cell has a leading blank; in column 1 it has none.
    QCOMPARE(run.column(2), QStringList(11, " 0.00"));
    // Column 3 pays 711.70. A month's interest at 8.75% is 692.71 on 95000, 700.00 on 96000 and
    // 707.29 on 97000, so the first three rows have a term. On 98000 it is 714.58, more than the
    // payment, and the rows from there down show 0.00.
    const QStringList third = run.column(3);
    QCOMPARE(third.mid(0, 3), QStringList({" 498.77", " 565.44", " 699.80"}));
    QCOMPARE(third.mid(3), QStringList(8, " 0.00"));
}

void TestLoanGrid::formatLimits_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    // Headings keep five significant digits: 12345.67 becomes 12346, and the two decimals are then
    // only zeros.
    QTest::newRow("payment header cut to five digits") << CalcMode::Rate << "100000.00" << "12345.67" << 4 << 0 << "  $12,346.00";
    QTest::newRow("payment header scientific") << CalcMode::Rate << "100000.00" << "150000.00" << 4 << 0 << "  1.5E5";
    // Column 1 is 150000 - 225 = 149775, cut to five significant digits as 1.4978E5.
    QTest::newRow("payment header neighbour") << CalcMode::Rate << "100000.00" << "150000.00" << 1 << 0 << "  1.4978E5";
    // Paying 10000 a month on 100000 is practically all interest: 10% a month, 120% a year.
    QTest::newRow("rate of 120%") << CalcMode::Rate << "100000.00" << "10000.00" << 4 << 6 << " 120.000%";
    QTest::newRow("rate neighbour above 120%") << CalcMode::Rate << "100000.00" << "10000.00" << 1 << 1 << " 123.470%";
    // Interest for the first month is 729.17, so a payment of 729.20 repays only about 3 cents at
    // first and the term passes 1000 months.
    QTest::newRow("term above 1000 months") << CalcMode::Term << "100000.00" << "729.20" << 4 << 6 << " 1375.50";
}

void TestLoanGrid::formatLimits()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, loan);
    QFETCH(QString, payment);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, text);
    Run run(mode);
    run.inputs.loan = loan;
    run.inputs.payment = payment;
    QCOMPARE(run.compute().grid.cell(column, row), text);
}

// The usual annuity formula becomes 0 / 0 at a rate of zero, so that column needs a result of its
// own: the loan split evenly over the months. Below zero the formula works again, and 360 payments
// of 267.46 add up to less than the 100000 borrowed.
void TestLoanGrid::zeroAndNegativeRates()
{
    Run run(CalcMode::Payment);
    run.inputs.interest = "0.500"; // step .25: columns at -0.25, 0, 0.25 ...
    run.compute();
    QCOMPARE(run.grid.cell(1, 0), QStringLiteral("  -0.25%"));
    QCOMPARE(run.grid.cell(2, 0), QStringLiteral("  0%"));
    QCOMPARE(run.grid.cell(2, 6), QStringLiteral(" $277.78")); // principal / N
    QCOMPARE(run.grid.cell(1, 6), QStringLiteral(" $267.46"));
}

// A typed rate carries the rounding of its 40-bit store; the column k steps
// away that should be 0 is exactly 0, with the zero-rate results.
void TestLoanGrid::rateAxisThroughZero_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("centreRow");

    // Payment grid: principal / N (100000 / 360); loan grid: payment x N (786.70 x 360).
    const struct {
        const char *rate;
        int index;
        // The column where (column - 4) x step cancels the typed rate: 0.300 with step .10 reaches
        // 0 three columns left of centre, in column 1.
        int column;
    } cases[] = {{"0.300", 0, 1}, {"0.100", 0, 3}, {"0.200", 0, 2}, {"0.200", 2, 3}, {"0.400", 2, 2}, {"0.600", 2, 1}};
    for (const auto &c : cases) {
        QTest::addRow("payment, %s step %d", c.rate, c.index)
            << CalcMode::Payment << c.rate << c.index << c.column << " $277.78";
        QTest::addRow("loan, %s step %d", c.rate, c.index) << CalcMode::Loan << c.rate << c.index << c.column << " $283,212";
    }
}

void TestLoanGrid::rateAxisThroughZero()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, interest);
    QFETCH(int, rateIndex);
    QFETCH(int, column);
    QFETCH(QString, centreRow);
    Run run(mode);
    run.inputs.interest = interest;
    run.inputs.rateIndex = rateIndex;
    run.compute();
    QCOMPARE(run.grid.cell(column, 0), QStringLiteral("  0%"));
    QCOMPARE(run.grid.cell(column, 6), centreRow);
    if (mode == CalcMode::Payment)
        QCOMPARE(run.grid.cell(column, 1), QStringLiteral(" $263.89")); // 95000 / 360
    else
        QCOMPARE(run.grid.cell(column, 1), QStringLiteral(" $148,212")); // 411.70 x 360
    // The highlight stays on the typed rate, not on the column that happens to be zero.
    QCOMPARE(run.grid.selectedColumn(), 4);
}

// Five significant digits, not a fixed number of decimals: 0.78333% has five decimals but 1.1167%
// only four. Zeros after the decimal point do not count, and 0.45% stays short.
void TestLoanGrid::rateHeaderDigits()
{
    Run run(CalcMode::Payment);
    run.inputs.interest = "0.450";
    run.inputs.rateIndex = 4; // one third
    QCOMPARE(run.compute().columnHeaders(),
             prefixed("  ", {"-0.55%", "-0.21667%", "0.11667%", "0.45%", "0.78333%", "1.1167%", "1.45%"}));
}

// No rate repays a positive loan with a payment of zero or less, nor any
// loan with a negative term: those cells carry the marker, the rest of the
// grid is computed and highlighted as usual.
void TestLoanGrid::noRootColumns_data()
{
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("markedColumns");
    QTest::addColumn<QString>("centre");

    // Column 1 pays 200 - 3 x 75 = -25 and column 2 pays 50, so only column 1 is marked. The
    // centre rate is negative because 360 x 200 = 72000 is less than the loan.
    QTest::newRow("a payment of -25") << "200.00" << "30" << 1 << " -2.075%";
    QTest::newRow("payments of -75 and 0") << "150.00" << "30" << 2 << " -3.744%";
    // The term is shared by the whole grid, so all seven columns are marked, the centre included.
    QTest::newRow("negative term") << "786.70" << "-30" << 7 << " n/a";
}

void TestLoanGrid::noRootColumns()
{
    QFETCH(QString, payment);
    QFETCH(QString, term);
    QFETCH(int, markedColumns);
    QFETCH(QString, centre);
    Run run(CalcMode::Rate);
    run.inputs.payment = payment;
    run.inputs.term = term;
    run.compute();
    for (int c = 1; c <= markedColumns; ++c)
        QCOMPARE(run.column(c), QStringList(11, QStringLiteral(" n/a")));
    // Does not run when all seven columns are marked.
    for (int c = markedColumns + 1; c <= 7; ++c)
        for (const QString &text : run.column(c))
            QVERIFY2(text.startsWith(QLatin1Char(' ')) && text.endsWith(QLatin1Char('%')), qPrintable(text));
    QCOMPARE(run.grid.cell(4, 6), centre);
    QCOMPARE(run.grid.selectedColumn(), 4);
    QCOMPARE(run.grid.selectedRow(), 6);
    QCOMPARE(run.grid.columnShade(4), GridModel::Shade::Yellow);
}

// In payment mode a term of 0 is replaced by 30 years and the calculation goes on. The result
// reports the replaced text, while the state keeps the 0 that was typed, so the two differ on
// purpose here.
void TestLoanGrid::zeroTerm()
{
    Run run(CalcMode::Payment);
    run.inputs.term = "0";
    run.compute();
    QVERIFY(run.result.termReplaced);
    QCOMPARE(run.result.used.term, QStringLiteral("30"));
    QCOMPARE(run.result.used.loan, run.inputs.loan);
    QCOMPARE(run.state.lastTerm, 0.0);
    QCOMPARE(run.grid.cell(4, 6), QStringLiteral(" $786.70"));
    QCOMPARE(run.grid.cell(1, 0), QStringLiteral("  8%"));
}

void TestLoanGrid::zeroTermFoundBeforeCells_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("payment, zero") << CalcMode::Payment << "100000.00" << "0" << true;
    QTest::newRow("payment, thirty") << CalcMode::Payment << "100000.00" << "30" << false;
    QTest::newRow("loan, zero") << CalcMode::Loan << "100000.00" << "0" << false;
    QTest::newRow("term, zero") << CalcMode::Term << "100000.00" << "0" << false;
    // The calculation fails on the loan before it looks at the term.
    QTest::newRow("payment, zero, loan no number") << CalcMode::Payment << "12x" << "0" << false;
    QTest::newRow("payment, zero, loan too big") << CalcMode::Payment << "1E39" << "0" << false;
    // 0.5 is not zero, so it is not replaced, whatever the calculation then makes of it.
    QTest::newRow("payment, fraction") << CalcMode::Payment << "100000.00" << "0.5" << false;
}

// The window says the term was replaced before the grid changes: the check
// reads the inputs only and agrees with what the calculation then does.
void TestLoanGrid::zeroTermFoundBeforeCells()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, loan);
    QFETCH(QString, term);
    QFETCH(bool, replaced);
    Run run(mode);
    run.inputs.loan = loan;
    run.inputs.term = term;
    QCOMPARE(replacesZeroTerm(run.inputs, RegionalSettings()), replaced);
    // An exception is acceptable only where no replacement was announced; otherwise the check
    // would have promised a grid that never came.
    try {
        run.compute();
        QCOMPARE(run.result.termReplaced, replaced);
    } catch (const std::exception &) {
        QVERIFY(!replaced);
    }
}

void TestLoanGrid::zeroTermOtherModes_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("cell");
    QTest::newRow("loan") << CalcMode::Loan << " $0";
    QTest::newRow("rate") << CalcMode::Rate << " 0.000%";
}

// Outside payment mode a typed 0 is kept and calculated with: zero months repay no loan, and the
// rate comes out as 0. The whole grid shows the same text because the term applies to each cell.
void TestLoanGrid::zeroTermOtherModes()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, cell);
    Run run(mode);
    run.inputs.term = "0";
    run.compute();
    QVERIFY(!run.result.termReplaced);
    QCOMPARE(run.result.used.term, QStringLiteral("0"));
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(run.column(c), QStringList(11, cell));
}

// With -360 months the formula gives 729.17 / (1 - 13.674) = -57.53, and a negative amount is
// shown in parentheses.
void TestLoanGrid::negativeTerm()
{
    Run run(CalcMode::Payment);
    run.inputs.term = "-30";
    QCOMPARE(run.compute().grid.cell(4, 6), QStringLiteral(" ($57.53)"));
}

void TestLoanGrid::loanCentsComputedNotShown()
{
    Run shown(CalcMode::Payment);
    shown.inputs.loan = "100000.40";
    shown.compute();
    QCOMPARE(shown.grid.cell(0, 6), QStringLiteral(" $100,000"));
    QCOMPARE(shown.grid.cell(4, 6), QStringLiteral(" $786.70"));
    // The cents reach the arithmetic: 40 cents more on a larger loan moves a payment.
    Run big(CalcMode::Payment);
    big.inputs.loan = "10000000.40";
    Run round(CalcMode::Payment);
    round.inputs.loan = "10000000.00";
    QCOMPARE(big.compute().grid.cell(0, 6), round.compute().grid.cell(0, 6));
    // Both states are filled by the compute() calls inside the comparison above, so this check
    // must come after it.
    QVERIFY(big.state.lastLoan != round.state.lastLoan);
}

// The rows compute with the loan as stored, cents and all, not with the
// whole dollars their header shows.
void TestLoanGrid::rowLoanIsTheStoredValue()
{
    Run cents(CalcMode::Payment);
    cents.inputs.loan = "100003.40";
    Run whole(CalcMode::Payment);
    whole.inputs.loan = "100003.00";
    cents.compute();
    whole.compute();
    QCOMPARE(cents.grid.cell(0, 5), QStringLiteral(" $99,003"));
    QCOMPARE(whole.grid.cell(0, 5), QStringLiteral(" $99,003"));
    // Column 6 is 9.25%. The 40 cents are worth about a third of a cent a month, yet these loans
    // lie on either side of a half cent, 814.4766 against 814.4733, so the rounding shows which
    // value was used.
    QCOMPARE(cents.grid.cell(6, 5), QStringLiteral(" $814.48"));
    QCOMPARE(whole.grid.cell(6, 5), QStringLiteral(" $814.47"));
}

void TestLoanGrid::incrementTables_data()
{
    QTest::addColumn<int>("group"); // 0 loan, 1 rate, 2 payment
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("step");

    const QStringList loanItems{"100", "250", "500", "1000", "2000", "2500", "3000", "4000", "5000"};
    const double loans[] = {100, 250, 500, 1000, 2000, 2500, 3000, 4000, 5000};
    const QStringList rateItems{".10", ".125", ".20", ".25", ".333", ".375", ".5", ".75", "1.0"};
    const double rates[] = {0.1, 0.125, 0.2, 0.25, 1.0 / 3.0, 0.375, 0.5, 0.75, 1.0};
    const QStringList paymentItems{"10", "25", "50", "75", "100", "125", "150", "175", "200"};
    const double payments[] = {10, 25, 50, 75, 100, 125, 150, 175, 200};
    for (int i = 0; i < 9; ++i) {
        QTest::addRow("loan %d", i) << 0 << i << loanItems[i] << loans[i];
        QTest::addRow("rate %d", i) << 1 << i << rateItems[i] << rates[i];
        QTest::addRow("payment %d", i) << 2 << i << paymentItems[i] << payments[i];
    }
}

void TestLoanGrid::incrementTables()
{
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(QString, item);
    QFETCH(double, step);
    const QStringList items = group == 0 ? loanStepItems() : group == 1 ? rateStepItems() : paymentStepItems();
    // Kept as long double so that the check on one third below can see the full precision.
    const long double value = group == 0 ? loanStep(index) : group == 1 ? rateStep(index) : paymentStep(index);
    QCOMPARE(items.size(), 9);
    QCOMPARE(items[index], item);
    // QCOMPARE on doubles allows a tiny relative difference, so this alone would not pin the last
    // bits.
    QCOMPARE(double(value), step);
    if (group == 1 && index == 4)
        QCOMPARE(value, 1.0L / 3.0L); // one third to the last bit, not .333
}

// The payment is the input that cannot be read, yet mode, loan, rate and term must already be
// recorded when the exception arrives. The other inputs differ from their defaults, so a value
// left from the start cannot pass.
void TestLoanGrid::recordsStateBeforeValidating()
{
    Run run(CalcMode::Rate);
    run.inputs.loan = "123.45";
    run.inputs.interest = "7.125";
    run.inputs.term = "15";
    run.inputs.payment = "oops";
    QVERIFY_THROWS_EXCEPTION(ConvertError, run.compute());
    QCOMPARE(run.state.calcMode, CalcMode::Rate);
    // 123.45 has no exact binary form, so the expected value goes through the same rounding as the
    // stored one. 7.125 and 15 are exact and can be compared directly.
    QCOMPARE(run.state.lastLoan, store48(123.45));
    QCOMPARE(run.state.lastInterest, 7.125);
    QCOMPARE(run.state.lastTerm, 15.0);
}

// A division by zero at the first data cell of column 2 (its payment is 0):
// headers and column 1 are new, the other data cells keep their old text and
// the highlight is not set again.
void TestLoanGrid::failurePartWay()
{
    Run run(CalcMode::Term);
    // Qualified because the test slot cleanGrid() hides the namespace function inside this class.
    tessaly::cleanGrid(run.grid, CalcMode::Term);
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 11; ++r)
            run.grid.setCell(c, r, QStringLiteral("old"));
    // A selection no run would set, so the checks at the end can tell that it was left alone.
    run.grid.setSelection(-1, -1);
    run.inputs.payment = "150.00"; // step 75: column 2 pays 0
    // Called directly, since compute() would clean the grid and wipe the old texts. In term mode a
    // payment of 0 raises this error, whereas in rate mode the same payment only marks its cells
    // n/a.
    VERIFY_THROWS(MathError, MathError::DivisionByZero,
                  [&] { calculatePaymentTable(run.inputs, RegionalSettings(), run.grid, run.state); });
    QCOMPARE(run.grid.cell(2, 0), QStringLiteral("  $0.00"));
    QCOMPARE(run.grid.cell(0, 11), QStringLiteral(" $105,000"));
    // A negative payment gives a negative number of months, without a leading blank in column 1.
    QCOMPARE(run.grid.cell(1, 1), QStringLiteral("-320.15"));
    for (int c = 2; c <= 7; ++c)
        QCOMPARE(run.column(c), QStringList(11, "old"));
    QCOMPARE(run.grid.selectedColumn(), -1);
    QCOMPARE(run.grid.selectedRow(), -1);
}

void TestLoanGrid::conversionFailures_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("message");

    QTest::newRow("fractional term, loan mode") << CalcMode::Loan << "30.5" << "8.750" << "'30.5' is not a valid integer value";
    QTest::newRow("fractional term, rate mode") << CalcMode::Rate << "2.25" << "8.750" << "'2.25' is not a valid integer value";
    // The number itself is above 2147483647, so reading it fails. A term that can be read but has
    // too many months is a different error, covered by termMonthsRule().
    QTest::newRow("term beyond 32 bits") << CalcMode::Payment << "3000000000" << "8.750"
                                         << "'3000000000' is not a valid integer value";
    // The default regional settings do not take a comma as the decimal sign.
    QTest::newRow("rate not a number") << CalcMode::Payment << "30" << "8,75" << "'8,75' is not a valid floating point value";
}

void TestLoanGrid::conversionFailures()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, term);
    QFETCH(QString, interest);
    QFETCH(QString, message);
    Run run(mode);
    run.inputs.term = term;
    run.inputs.interest = interest;
    VERIFY_THROWS(ConvertError, message, [&] { run.compute(); });
}

void TestLoanGrid::termMonthsRule_data()
{
    QTest::addColumn<double>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<bool>("overflows");

    QTest::newRow("thirty") << 30.0 << 360 << false;
    QTest::newRow("negative") << -30.0 << -360 << false;
    // 178956970 x 12 = 2147483640, just under the limit of 2147483647. One year more gives
    // 2147483652, which no longer fits.
    QTest::newRow("largest that fits") << 178956970.0 << 2147483640 << false;
    QTest::newRow("months beyond 32 bits") << 178956971.0 << 0 << true;
    QTest::newRow("negative beyond 32 bits") << -200000000.0 << 0 << true;
}

void TestLoanGrid::termMonthsRule()
{
    QFETCH(double, years);
    QFETCH(int, months);
    QFETCH(bool, overflows);
    // In the overflow rows the months column is only a filler and is not compared.
    if (!overflows) {
        QCOMPARE(termMonths(years, RegionalSettings()), months);
        return;
    }
    VERIFY_THROWS(MathError, MathError::Overflow, [&] { return termMonths(years, RegionalSettings()); });
}

void TestLoanGrid::highlightAndCorner()
{
    // Cleaned for payment but run for rate: had the run written the corner, it would read Loan /
    // Pmt. The selection is cleared as well, so the highlight checked below must come from the
    // run.
    Run run(CalcMode::Rate);
    tessaly::cleanGrid(run.grid, CalcMode::Payment);
    run.grid.setSelection(-1, -1);
    calculatePaymentTable(run.inputs, RegionalSettings(), run.grid, run.state);
    QCOMPARE(run.grid.cell(0, 0), QStringLiteral(" Loan / Rate")); // never written by a run
    QCOMPARE(run.grid.selectedColumn(), 4);
    QCOMPARE(run.grid.selectedRow(), 6);
    QCOMPARE(run.grid.columnShade(4), GridModel::Shade::Yellow);
    QCOMPARE(run.grid.rowShade(6), GridModel::Shade::Yellow);
    QCOMPARE(run.grid.columnShade(3), GridModel::Shade::Normal);
    QCOMPARE(run.grid.rowShade(5), GridModel::Shade::Normal);
}

// These headings are fixed texts: cleaning gets only the grid and the mode, not the inputs. They
// therefore differ from those of a run, for example payments from 650 to 950 in steps of 50
// instead of 561.70 to 1,011.70 in steps of 75, and rates with two decimals.
void TestLoanGrid::cleanGrid_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("corner");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("columns");

    const QStringList loans{" $95,000",  " $96,000",  " $97,000",  " $98,000",  " $99,000", " $100,000",
                            " $101,000", " $102,000", " $103,000", " $104,000", " $105,000"};
    const QStringList rates{"8.00%", "8.25%", "8.50%", "8.75%", "9.00%", "9.25%", "9.50%"};
    // The blank pads to six characters, so 10.00% has none.
    const QStringList rateRows{" 7.50%", " 7.75%", " 8.00%", " 8.25%", " 8.50%", " 8.75%",
                               " 9.00%", " 9.25%", " 9.50%", " 9.75%", "10.00%"};
    const QStringList payments{"$650.00", "$700.00", "$750.00", "$800.00", "$850.00", "$900.00", "$950.00"};
    QTest::newRow("payment") << CalcMode::Payment << " Loan / Rate" << loans << rates;
    QTest::newRow("loan") << CalcMode::Loan << " Pmt / Rate" << rateRows << payments;
    QTest::newRow("rate") << CalcMode::Rate << " Loan / Pmt" << loans << payments;
    QTest::newRow("term") << CalcMode::Term << " Loan / Pmt" << loans << payments;
}

void TestLoanGrid::cleanGrid()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, corner);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    Run run(mode);
    // Without a full grid first, the check for empty data cells would pass even if cleaning left
    // them untouched.
    run.compute(); // data cells full, then cleaned
    tessaly::cleanGrid(run.grid, mode);
    QCOMPARE(run.grid.cell(0, 0), corner);
    QCOMPARE(run.rowHeaders(), rows);
    QCOMPARE(run.columnHeaders(), columns);
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(run.column(c), QStringList(11, QString()));
    // The heading row plus 11 data rows; likewise 8 columns are one heading column plus 7.
    QCOMPARE(run.grid.rowCount(), 12);
    for (int c = 0; c < 8; ++c)
        QCOMPARE(run.grid.columnWidth(c), 75);
}

// Cleaning a clean grid must change no cell text, headings and corner included, so callers may
// repeat it freely.
void TestLoanGrid::cleanGridTwice()
{
    GridModel once, twice;
    tessaly::cleanGrid(once, CalcMode::Loan);
    tessaly::cleanGrid(twice, CalcMode::Loan);
    tessaly::cleanGrid(twice, CalcMode::Loan);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 12; ++r)
            QCOMPARE(twice.cell(c, r), once.cell(c, r));
}

// Creates no application object, so tests added here must not need an event loop or widgets. The
// moc file is included after it because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_APPLESS_MAIN(TestLoanGrid)
#include "tst_loangrid.moc"
