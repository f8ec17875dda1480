#include "loangrid.h"

#include "arith/matherror.h"
#include "arith/timevalue.h"
#include "increments.h"
#include "numberformat.h"

#include <array>
#include <cmath>

namespace tessaly {

namespace {

constexpr long double kPercentPerYearToMonthly = 1.0L / 1200.0L;
constexpr int kColumnOffsets = 3; // columns 1..7 carry offsets -3..+3
constexpr int kRowOffsets = 5;    // rows 1..11 carry offsets -5..+5

struct Axes {
    std::array<Real48, 7> column{};
    std::array<Real48, 11> row{};
};

// The value `offset` steps from the centre, afresh, never by adding steps up.
// The centre carries the rounding of its 40-bit store (a typed 0.3 is off by
// about 2e-13), which k steps of 0.1 leave behind instead of 0; no typed value
// lies that close to a multiple of its step otherwise, so a value within a
// millionth of a step of zero is zero.
Real48 axisValue(Real48 centre, int offset, long double step)
{
    const long double value = centre + offset * step;
    if (std::fabs(value) < std::fabs(step) * 1e-6L)
        return 0;
    return store48(value);
}

Axes buildAxes(Real48 columnCentre, long double columnStep, Real48 rowCentre, long double rowStep)
{
    Axes axes;
    for (int j = -kColumnOffsets; j <= kColumnOffsets; ++j)
        axes.column[j + kColumnOffsets] = axisValue(columnCentre, j, columnStep);
    for (int i = -kRowOffsets; i <= kRowOffsets; ++i)
        axes.row[i + kRowOffsets] = axisValue(rowCentre, i, rowStep);
    return axes;
}

Real48 fieldValue(const QString &text, const RegionalSettings &rs)
{
    return store48(parseFloat(text, rs));
}

// Each cell text is a number between fixed blanks and signs.
class CellWriter {
public:
    CellWriter(GridModel &grid, const RegionalSettings &rs) : m_grid(grid), m_rs(rs) {}

    void general(int c, int r, const char *lead, double v, int precision, const char *tail = "")
    {
        begin(lead);
        appendGeneral(m_text, v, precision, m_rs);
        end(c, r, tail);
    }
    void fixed(int c, int r, const char *lead, double v, int precision, int decimals, const char *tail = "")
    {
        begin(lead);
        appendFixed(m_text, v, precision, decimals, m_rs);
        end(c, r, tail);
    }
    void currency(int c, int r, const char *lead, double v, int precision, int decimals)
    {
        begin(lead);
        appendCurrency(m_text, v, precision, decimals, m_rs);
        end(c, r, "");
    }

    void text(int c, int r, QStringView text) { m_grid.setCell(c, r, text); }

private:
    void begin(const char *lead)
    {
        m_text.clear();
        for (; *lead; ++lead)
            m_text.add(*lead);
    }
    void end(int c, int r, const char *tail)
    {
        for (; *tail; ++tail)
            m_text.add(*tail);
        m_grid.setCell(c, r, m_text.view());
    }

    GridModel &m_grid;
    const RegionalSettings &m_rs;
    NumberText m_text;
};

void writeRateHeaders(CellWriter &out, const Axes &axes)
{
    for (int c = 1; c <= 7; ++c)
        out.general(c, 0, "  ", axes.column[c - 1], 5, "%");
}

void writePaymentHeaders(CellWriter &out, const Axes &axes)
{
    for (int c = 1; c <= 7; ++c)
        out.currency(c, 0, "  ", axes.column[c - 1], 5, 2);
}

void writeRowHeaders(CellWriter &out, const Axes &axes, int decimals)
{
    for (int r = 1; r <= 11; ++r)
        out.currency(0, r, " ", axes.row[r - 1], 10, decimals);
}

void paymentBlock(const LoanInputs &in, const RegionalSettings &rs, CellWriter &out, GridResult &result)
{
    const Real48 loan = fieldValue(in.loan, rs);
    qint32 months = termMonths(parseFloat(in.term, rs), rs);
    if (months == 0) {
        const double years = defaultValue(LoanField::Term);
        months = termMonths(years, rs);
        result.used.term = formatFieldValue(years, fieldDecimals(LoanField::Term), rs);
        result.termReplaced = true;
    }
    const Real48 rate = fieldValue(in.interest, rs);
    const long double lStep = loanStep(in.loanIndex);
    const long double rStep = rateStep(in.rateIndex);
    const Axes axes = buildAxes(rate, rStep, loan, lStep);

    writeRateHeaders(out, axes);
    writeRowHeaders(out, axes, 0);
    for (int c = 1; c <= 7; ++c) {
        const Real48 monthly = store48(axes.column[c - 1] * kPercentPerYearToMonthly);
        for (int r = 1; r <= 11; ++r)
            out.currency(c, r, " ", monthlyPayment(months, axes.row[r - 1], monthly), 10, 2);
    }
}

void loanBlock(const LoanInputs &in, const RegionalSettings &rs, CellWriter &out)
{
    const Real48 rate = fieldValue(in.interest, rs);
    const qint32 months = termMonths(parseFloat(in.term, rs), rs);
    const Real48 payment = fieldValue(in.payment, rs);
    const long double pStep = paymentStep(in.paymentIndex);
    const long double rStep = rateStep(in.rateIndex);
    const Axes axes = buildAxes(rate, rStep, payment, pStep);

    writeRateHeaders(out, axes);
    writeRowHeaders(out, axes, 2);
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 11; ++r)
            out.currency(c, r, " ", presentValue(months, 0, axes.column[c - 1], axes.row[r - 1]), 10, 0);
}

// Rate and term grids share their axes: payments across, loans down.
Axes paymentLoanFrame(const LoanInputs &in, Real48 loan, Real48 payment, CellWriter &out)
{
    const long double lStep = loanStep(in.loanIndex);
    const long double pStep = paymentStep(in.paymentIndex);
    const Axes axes = buildAxes(payment, pStep, loan, lStep);
    writePaymentHeaders(out, axes);
    writeRowHeaders(out, axes, 0);
    return axes;
}

void rateBlock(const LoanInputs &in, const RegionalSettings &rs, CellWriter &out)
{
    const Real48 loan = fieldValue(in.loan, rs);
    const qint32 months = termMonths(parseFloat(in.term, rs), rs);
    const Real48 payment = fieldValue(in.payment, rs);
    const Axes axes = paymentLoanFrame(in, loan, payment, out);
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 11; ++r) {
            if (const std::optional<Real48> rate = annualRateRoot(months, axes.row[r - 1], 0, axes.column[c - 1]))
                out.fixed(c, r, " ", *rate, 5, 3, "%");
            else
                out.text(c, r, kNoRootCell);
        }
}

void termBlock(const LoanInputs &in, const RegionalSettings &rs, CellWriter &out)
{
    const Real48 loan = fieldValue(in.loan, rs);
    const Real48 rate = fieldValue(in.interest, rs);
    const Real48 payment = fieldValue(in.payment, rs);
    const Axes axes = paymentLoanFrame(in, loan, payment, out);
    for (int c = 1; c <= 7; ++c) {
        // Column 1 goes without the leading blank that every other cell has.
        const char *lead = c == 1 ? "" : " ";
        for (int r = 1; r <= 11; ++r)
            out.fixed(c, r, lead, monthsToRepay(axes.row[r - 1], axes.column[c - 1], rate), 5, 2);
    }
}

} // namespace

Real48 gridAxisValue(Real48 centre, int offset, long double step) { return axisValue(centre, offset, step); }

qint32 termMonths(double years, const RegionalSettings &rs)
{
    const qint64 months = qint64(parseInt32(formatGeneral(years, 15, rs))) * 12;
    if (months > std::numeric_limits<qint32>::max() || months < std::numeric_limits<qint32>::min())
        throw MathError(MathError::Overflow);
    return static_cast<qint32>(months);
}

void cleanGrid(GridModel &grid, CalcMode calcMode)
{
    grid.setRowCount(GridModel::kMaxRows);
    for (int c = 0; c < grid.columnCount(); ++c)
        for (int r = 0; r < grid.rowCount(); ++r)
            grid.setCell(c, r, QStringView());
    grid.setSelection(GridModel::kCentreColumn, GridModel::kCentreRow);
    grid.setColumnShade(GridModel::kCentreColumn, GridModel::Shade::Yellow);
    grid.setRowShade(GridModel::kCentreRow, GridModel::Shade::Yellow);

    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, GridModel::kDefaultColumnWidth);
    const CalcModeInfo &info = modeInfo(calcMode);
    grid.setCell(0, 0, QString::fromLatin1(info.corner));
    for (int r = 1; r <= 11; ++r)
        grid.setCell(0, r, QString::fromLatin1((*info.rowPlaceholders)[r - 1]));
    for (int c = 1; c <= 7; ++c)
        grid.setCell(c, 0, QString::fromLatin1((*info.columnPlaceholders)[c - 1]));
}

namespace {

void recordState(const LoanInputs &inputs, const RegionalSettings &rs, CalcState &state)
{
    state.calcMode = inputs.mode;
    state.lastLoan = fieldValue(inputs.loan, rs);
    state.lastInterest = fieldValue(inputs.interest, rs);
    state.lastTerm = fieldValue(inputs.term, rs);
    state.lastPayment = fieldValue(inputs.payment, rs);
}

} // namespace

bool replacesZeroTerm(const LoanInputs &inputs, const RegionalSettings &rs) noexcept
{
    // The same readings, in the same order, as the calculation's own up to
    // its look at the term.
    try {
        CalcState scratch;
        recordState(inputs, rs, scratch);
        if (inputs.mode != CalcMode::Payment)
            return false;
        fieldValue(inputs.loan, rs);
        return termMonths(parseFloat(inputs.term, rs), rs) == 0;
    } catch (...) {
        return false;
    }
}

GridResult calculatePaymentTable(const LoanInputs &inputs, const RegionalSettings &rs, GridModel &grid,
                                 CalcState &state)
{
    recordState(inputs, rs, state);

    GridResult result{inputs};
    CellWriter out(grid, rs);
    switch (state.calcMode) {
    case CalcMode::Payment: paymentBlock(inputs, rs, out, result); break;
    case CalcMode::Loan: loanBlock(inputs, rs, out); break;
    case CalcMode::Rate: rateBlock(inputs, rs, out); break;
    case CalcMode::Term: termBlock(inputs, rs, out); break;
    }

    grid.setSelection(GridModel::kCentreColumn, GridModel::kCentreRow);
    grid.setColumnShade(GridModel::kCentreColumn, GridModel::Shade::Yellow);
    grid.setRowShade(GridModel::kCentreRow, GridModel::Shade::Yellow);
    return result;
}

} // namespace tessaly
