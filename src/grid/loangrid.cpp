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

void paymentBlock(const GridInputs &in, const RegionalSettings &rs, CellWriter &out, ZeroTermHandler &zeroTerm)
{
    const Real48 loan = fieldValue(in.loan, rs);
    qint32 months = termMonths(parseFloat(in.term, rs), rs);
    if (months == 0) {
        months = 360;
        zeroTerm.zeroTermReplaced(kDefaultTerm, kZeroTermMessage);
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
            out.currency(c, r, " ", CalcPayment(months, axes.row[r - 1], monthly), 10, 2);
    }
}

void loanBlock(const GridInputs &in, const RegionalSettings &rs, CellWriter &out)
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
            out.currency(c, r, " ", CalcPV(months, 0, axes.column[c - 1], axes.row[r - 1]), 10, 0);
}

// Rate and term grids share their axes: payments across, loans down.
Axes paymentLoanFrame(const GridInputs &in, Real48 loan, Real48 payment, CellWriter &out)
{
    const long double lStep = loanStep(in.loanIndex);
    const long double pStep = paymentStep(in.paymentIndex);
    const Axes axes = buildAxes(payment, pStep, loan, lStep);
    writePaymentHeaders(out, axes);
    writeRowHeaders(out, axes, 0);
    return axes;
}

void rateBlock(const GridInputs &in, const RegionalSettings &rs, CellWriter &out)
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

void termBlock(const GridInputs &in, const RegionalSettings &rs, CellWriter &out)
{
    const Real48 loan = fieldValue(in.loan, rs);
    const Real48 rate = fieldValue(in.interest, rs);
    const Real48 payment = fieldValue(in.payment, rs);
    const Axes axes = paymentLoanFrame(in, loan, payment, out);
    for (int c = 1; c <= 7; ++c) {
        // Column 1 goes without the leading blank that every other cell has.
        const char *lead = c == 1 ? "" : " ";
        for (int r = 1; r <= 11; ++r)
            out.fixed(c, r, lead, CalcNUM(axes.row[r - 1], axes.column[c - 1], rate), 5, 2);
    }
}

struct Placeholders {
    const char *corner;
    std::array<const char *, 11> rows;
    std::array<const char *, 7> columns;
};

constexpr std::array<const char *, 11> kLoanRows{" $95,000",  " $96,000",  " $97,000",  " $98,000",
                                                 " $99,000",  " $100,000", " $101,000", " $102,000",
                                                 " $103,000", " $104,000", " $105,000"};
constexpr std::array<const char *, 7> kRateColumns{"8.00%", "8.25%", "8.50%", "8.75%", "9.00%", "9.25%", "9.50%"};
constexpr std::array<const char *, 11> kRateRows{" 7.50%", " 7.75%", " 8.00%", " 8.25%", " 8.50%", " 8.75%",
                                                 " 9.00%", " 9.25%", " 9.50%", " 9.75%", "10.00%"};
constexpr std::array<const char *, 7> kPaymentColumns{"$650.00", "$700.00", "$750.00", "$800.00",
                                                      "$850.00", "$900.00", "$950.00"};

constexpr std::array<Placeholders, 4> kPlaceholders{{
    {" Loan / Rate", kLoanRows, kRateColumns},
    {" Pmt / Rate", kRateRows, kPaymentColumns},
    {" Loan / Pmt", kLoanRows, kPaymentColumns},
    {" Loan / Pmt", kLoanRows, kPaymentColumns},
}};

} // namespace

Real48 gridAxisValue(Real48 centre, int offset, long double step) { return axisValue(centre, offset, step); }

qint32 termMonths(double years, const RegionalSettings &rs)
{
    const qint64 months = qint64(parseInt32(formatGeneral(years, 15, rs))) * 12;
    if (months > std::numeric_limits<qint32>::max() || months < std::numeric_limits<qint32>::min())
        throw MathError(MathError::Overflow);
    return static_cast<qint32>(months);
}

void CleanGrid(GridModel &grid, int calcMode)
{
    grid.setRowCount(GridModel::kMaxRows);
    for (int c = 0; c < grid.columnCount(); ++c)
        for (int r = 0; r < grid.rowCount(); ++r)
            grid.setCell(c, r, QStringView());
    grid.setSelection(GridModel::kCentreColumn, GridModel::kCentreRow);
    grid.setColumnShade(GridModel::kCentreColumn, GridModel::Shade::Yellow);
    grid.setRowShade(GridModel::kCentreRow, GridModel::Shade::Yellow);

    if (calcMode < cmPayment || calcMode > cmTerm)
        return;
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, GridModel::kDefaultColumnWidth);
    const Placeholders &p = kPlaceholders[static_cast<size_t>(calcMode)];
    grid.setCell(0, 0, QString::fromLatin1(p.corner));
    for (int r = 1; r <= 11; ++r)
        grid.setCell(0, r, QString::fromLatin1(p.rows[r - 1]));
    for (int c = 1; c <= 7; ++c)
        grid.setCell(c, 0, QString::fromLatin1(p.columns[c - 1]));
}

void CalculatePaymentTable(const GridInputs &inputs, const RegionalSettings &rs, GridModel &grid,
                           CalcState &state, ZeroTermHandler &zeroTerm)
{
    state.CalcMode = inputs.mode;
    state.LastLoan = fieldValue(inputs.loan, rs);
    state.LastInterest = fieldValue(inputs.interest, rs);
    state.LastTerm = fieldValue(inputs.term, rs);
    state.LastPayment = fieldValue(inputs.payment, rs);

    CellWriter out(grid, rs);
    switch (state.CalcMode) {
    case cmPayment: paymentBlock(inputs, rs, out, zeroTerm); break;
    case cmLoan: loanBlock(inputs, rs, out); break;
    case cmRate: rateBlock(inputs, rs, out); break;
    case cmTerm: termBlock(inputs, rs, out); break;
    default: break;
    }

    grid.setSelection(GridModel::kCentreColumn, GridModel::kCentreRow);
    grid.setColumnShade(GridModel::kCentreColumn, GridModel::Shade::Yellow);
    grid.setRowShade(GridModel::kCentreRow, GridModel::Shade::Yellow);
}

} // namespace tessaly
