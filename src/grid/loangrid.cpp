/*
 * Computes the loan grid: it parses the field texts, spreads two quantities into axes around their
 * centre values and solves each data cell for the remaining one. calculatePaymentTable records the
 * state, builds a GridFrame from the inputs, then writes headers and cells through a CellWriter.
 * Unreadable fields therefore throw before any cell changes, while an error during solving leaves
 * the earlier cells written. cleanGrid is the separate path that puts the placeholders back.
 */
#include "loangrid.h"

#include "arith/matherror.h"
#include "arith/timevalue.h"
#include "increments.h"
#include "numberformat.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace tessaly {

namespace {

// The value `offset` steps from the centre, afresh, never by adding steps up.
// The centre carries the rounding of its 40-bit store (a typed 0.3 is off by
// about 2e-13), which k steps of 0.1 leave behind instead of 0; no typed value
// lies that close to a multiple of its step otherwise, so a value within a
// millionth of a step of zero is zero.
Real48 axisValue(Real48 centre, int offset, long double step)
{
    const long double value = centre + offset * step;
    // For a step of 0.1 the threshold is 1e-7, far above the 2e-13 left over from a typed 0.3.
    if (std::fabs(value) < std::fabs(step) * 1e-6L)
        return 0;
    return store48(value);
}

// Money counts in cents and a rate in the finer rate units, so 8.75 percent is 2625000000000
// units.
qint64 unitsPer(LoanField field)
{
    return field == LoanField::Interest ? kRateUnitsPerPercent : 100;
}

// Whole units of a decimal value that a double or an increment carries:
// every typed value has fewer decimals than a unit, so the nearest whole
// number of units is the value itself.
std::optional<qint64> exactUnits(long double value, qint64 perUnit)
{
    const long double scaled = value * perUnit;
    // Written as a negated test so that NaN is refused too. The limit lies just below 2^53 and
    // admits money under 9e13 and rates under 30000 percent.
    if (!(std::fabs(scaled) < 9e15L))
        return std::nullopt;
    return std::llround(scaled);
}

Real48 fieldValue(const QString &text, const RegionalSettings &rs)
{
    return store48(parseFloat(text, rs));
}

CellQuantity fieldQuantity(const QString &text, LoanField field, const RegionalSettings &rs)
{
    const double value = parseFloat(text, rs);
    return {store48(value), exactUnits(value, unitsPer(field))};
}

// A bad increment index throws std::out_of_range from the lookup. The term has no step table, so
// asking for its step is a programming error, not bad input.
long double axisStep(LoanField field, const LoanInputs &in)
{
    switch (field) {
    case LoanField::Loan: return loanStep(in.loanIndex);
    case LoanField::Interest: return rateStep(in.rateIndex);
    case LoanField::Payment: return paymentStep(in.paymentIndex);
    case LoanField::Term: break;
    }
    throw std::logic_error("the term is no axis of the grid");
}

// An axis of N values around its centre: 7 columns carry offsets -3..+3,
// 11 rows -5..+5.
template <size_t N>
std::array<CellQuantity, N> buildAxis(const CellQuantity &centre, LoanField field, const LoanInputs &in)
{
    // N must be odd for the centre to fall in the middle: 7 gives 3, so offset 0 lands at index 3,
    // which is column 4 (kCentreColumn), and 11 gives 5, which is row 6 (kCentreRow).
    constexpr int offsets = int(N) / 2;
    const long double step = axisStep(field, in);
    const std::optional<qint64> stepUnits = exactUnits(step, unitsPer(field));
    std::array<CellQuantity, N> axis;
    for (int i = -offsets; i <= offsets; ++i) {
        CellQuantity &q = axis[size_t(i + offsets)];
        q.value = axisValue(centre.value, i, step);
        // Integer arithmetic keeps the units exact where the 40-bit value is rounded: from 8.75
        // percent, three steps of a third add 3 x 100000000000 units and give exactly 9.75. If
        // either part has no units, the entry keeps only its value.
        if (centre.units && stepUnits)
            q.units = *centre.units + i * *stepUnits;
    }
    return axis;
}

// The reference points into terms, so the same lookup serves for reading a centre and for
// overwriting a cell's quantity.
CellQuantity &quantity(CellTerms &terms, LoanField field)
{
    switch (field) {
    case LoanField::Loan: return terms.loan;
    case LoanField::Interest: return terms.rate;
    case LoanField::Payment: return terms.payment;
    case LoanField::Term: break;
    }
    throw std::logic_error("the term is no quantity of a cell");
}

// Months of the term; the payment grid reads a zero term as 30 years.
qint32 gridMonths(const LoanInputs &in, const RegionalSettings &rs, bool &replaced)
{
    // The test is on the converted months, so "0" and "0.0" count alike. In the other modes a zero
    // term passes through as 0 months.
    qint32 months = termMonths(parseFloat(in.term, rs), rs);
    replaced = months == 0 && in.mode == CalcMode::Payment;
    if (replaced)
        months = termMonths(defaultValue(LoanField::Term), rs);
    return months;
}

} // namespace

GridFrame::GridFrame(const LoanInputs &in, const RegionalSettings &rs) : m_mode(in.mode)
{
    const CalcModeInfo &info = modeInfo(in.mode);
    m_terms.solvedFor = info.solvedFor;
    m_terms.loan = fieldQuantity(in.loan, LoanField::Loan, rs);
    m_terms.rate = fieldQuantity(in.interest, LoanField::Interest, rs);
    m_terms.payment = fieldQuantity(in.payment, LoanField::Payment, rs);
    // When the term is what the grid solves for, its field is not converted here and months stays
    // 0.
    if (info.solvedFor != LoanField::Term)
        m_terms.months = gridMonths(in, rs, m_terms.termReplaced);
    // The axes take their centres from m_terms, so the field quantities must be read first.
    m_column = buildAxis<7>(quantity(m_terms, info.columnAxis), info.columnAxis, in);
    m_row = buildAxis<11>(quantity(m_terms, info.rowAxis), info.rowAxis, in);
}

// Starts from a copy of the fields and replaces the two axis quantities with those of the column
// and row. The column must be 1..7 and the row 1..11, as the array access behind columnValue and
// rowValue is unchecked.
CellTerms GridFrame::cell(int column, int row) const
{
    const CalcModeInfo &info = modeInfo(m_mode);
    CellTerms terms = m_terms;
    quantity(terms, info.columnAxis) = columnValue(column);
    quantity(terms, info.rowAxis) = rowValue(row);
    // The solved-for quantity still holds what was typed in its field, so it is blanked. The term
    // has no CellQuantity, and quantity() would throw for it.
    if (info.solvedFor != LoanField::Term)
        quantity(terms, info.solvedFor) = {};
    return terms;
}

namespace {

// Each cell text is a number between fixed blanks and signs.
class CellWriter {
public:
    // Keeps references only, so the grid and the settings must outlive the writer.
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

    // Bypasses the lead and tail handling, so the text brings its own leading blank, as
    // kNoRootCell does.
    void text(int c, int r, QStringView text) { m_grid.setCell(c, r, text); }

private:
    // One buffer serves all the numeric cells: begin empties it and adds the lead, an append call
    // adds the number, and end adds the tail and passes a view on. setCell copies the characters,
    // so the next begin may overwrite them.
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

void writeHeaders(CellWriter &out, const GridFrame &frame)
{
    const CalcModeInfo &info = modeInfo(frame.mode());
    for (int c = 1; c <= 7; ++c) {
        const Real48 value = frame.columnValue(c).value;
        if (info.columnAxis == LoanField::Interest)
            out.general(c, 0, "  ", value, 5, "%");
        else
            out.currency(c, 0, "  ", value, 5, 2);
    }
    const int decimals = info.rowAxis == LoanField::Payment ? 2 : 0;
    for (int r = 1; r <= 11; ++r)
        out.currency(0, r, " ", frame.rowValue(r).value, 10, decimals);
}

void writeCells(CellWriter &out, const GridFrame &frame)
{
    // Cells are filled column by column, so an error leaves the columns to the left complete.
    for (int c = 1; c <= 7; ++c) {
        // Column 1 of the term grid goes without the leading blank that
        // every other cell has.
        const char *lead = frame.mode() == CalcMode::Term && c == 1 ? "" : " ";
        for (int r = 1; r <= 11; ++r) {
            const CellTerms t = frame.cell(c, r);
            switch (frame.mode()) {
            case CalcMode::Payment:
                // This formula is given a monthly rate, scaled from the yearly percentage and
                // rounded to 40 bits again; the loan and term formulas below get the yearly
                // percentage as it is.
                out.currency(c, r, lead,
                             monthlyPayment(t.months, t.loan.value, store48(t.rate.value * kPercentPerYearToMonthly)),
                             10, 2);
                break;
            case CalcMode::Loan:
                out.currency(c, r, lead, presentValue(t.months, 0, t.rate.value, t.payment.value), 10, 0);
                break;
            case CalcMode::Rate:
                // A missing root is an empty optional, not an exception, so one unsolvable cell
                // does not stop the rest of the grid.
                if (const std::optional<Real48> rate = annualRateRoot(t.months, t.loan.value, 0, t.payment.value))
                    out.fixed(c, r, lead, *rate, 5, 3, "%");
                else
                    out.text(c, r, kNoRootCell);
                break;
            case CalcMode::Term:
                out.fixed(c, r, lead, monthsToRepay(t.loan.value, t.payment.value, t.rate.value), 5, 2);
                break;
            }
        }
    }
}

} // namespace

qint32 termMonths(double years, const RegionalSettings &rs)
{
    // The product is taken in 64 bits so that the range check can see an overflow: 178956970 years
    // give 2147483640 months and fit, one year more throws.
    const qint64 months = qint64(parseInt32(formatGeneral(years, 15, rs))) * 12;
    if (months > std::numeric_limits<qint32>::max() || months < std::numeric_limits<qint32>::min())
        throw MathError(MathError::Overflow);
    return static_cast<qint32>(months);
}

void cleanGrid(GridModel &grid, CalcMode calcMode)
{
    // The row count goes up first because the clearing loop runs only to rowCount(); otherwise
    // rows hidden until now would keep their old text.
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
    // The placeholder arrays count from 0 while row 0 and column 0 are headers, hence the shift by
    // one.
    for (int r = 1; r <= 11; ++r)
        grid.setCell(0, r, QString::fromLatin1((*info.rowPlaceholders)[r - 1]));
    for (int c = 1; c <= 7; ++c)
        grid.setCell(c, 0, QString::fromLatin1((*info.columnPlaceholders)[c - 1]));
}

namespace {

// Fields are stored one at a time, so an unreadable interest text throws with the mode and loan
// already updated and the term and payment still those of the previous calculation.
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
        // The scratch state is thrown away; the call matters for its exceptions. In payment mode a
        // term of "0" gives true, but with a loan text of "abc" the calculation would stop
        // earlier, so the answer is false.
        CalcState scratch;
        recordState(inputs, rs, scratch);
        bool replaced = false;
        if (modeInfo(inputs.mode).solvedFor != LoanField::Term)
            gridMonths(inputs, rs, replaced);
        return replaced;
    } catch (...) {
        return false;
    }
}

GridResult calculatePaymentTable(const LoanInputs &inputs, const RegionalSettings &rs, GridModel &grid,
                                 CalcState &state)
{
    // Runs before the frame is built, so a calculation that fails there still leaves its inputs
    // recorded.
    recordState(inputs, rs, state);

    GridResult result{inputs};
    const GridFrame frame(inputs, rs);
    if (frame.termReplaced()) {
        const double years = defaultValue(LoanField::Term);
        // Only the returned copy gets the new term text, "30"; the caller's inputs stay as they
        // were.
        result.used.term = formatFieldValue(years, fieldDecimals(LoanField::Term), rs);
        result.termReplaced = true;
    }
    CellWriter out(grid, rs);
    writeHeaders(out, frame);
    writeCells(out, frame);

    grid.setSelection(GridModel::kCentreColumn, GridModel::kCentreRow);
    grid.setColumnShade(GridModel::kCentreColumn, GridModel::Shade::Yellow);
    grid.setRowShade(GridModel::kCentreRow, GridModel::Shade::Yellow);
    return result;
}

} // namespace tessaly
