#pragma once

#include "arith/real48.h"
#include "gridmodel.h"
#include "loaninputs.h"
#include "regional.h"

#include <QString>

#include <array>
#include <optional>

namespace tessaly {

// Recorded at the start of every calculation, before anything is validated.
struct CalcState {
    CalcMode calcMode = CalcMode::Payment;
    Real48 lastLoan = 0;
    Real48 lastInterest = 0;
    Real48 lastTerm = 0;
    Real48 lastPayment = 0;
};

// The payment grid replaces a zero term by 30 years and says so with this
// message; replacesZeroTerm() tells beforehand, so that whoever shows the
// message can do it before any cell changes.
inline const QString kZeroTermMessage = QStringLiteral("The number of years must be greater than 0.");

// A rate-grid cell whose equation has no root (no rate repays the loan with
// that payment): a marker that no one reads as a rate.
inline const QString kNoRootCell = QStringLiteral(" n/a");

// Months of a term in years: its shortest text read as a 32-bit integer, times
// 12. ConvertError for a fraction or a term too long for 32 bits; MathError
// (overflow) when the months no longer fit.
qint32 termMonths(double years, const RegionalSettings &rs);

// A schedule holds rates in units of a three-hundred-billionth of a percent:
// every rate the grid can reach (three typed decimals plus steps of a third)
// is a whole number of them, and so fine that a schedule can find the rate
// its whole cents need to the last cent of a payment.
constexpr qint64 kRateUnitsPerPercent = 300000000000;

// One quantity of a cell: as the grid computes with it (a 40-bit value) and
// exactly, in whole units (cents for money, rate units for a rate), from the
// field's text and the increments; no units where they would not fit.
struct CellQuantity {
    Real48 value = 0;
    std::optional<qint64> units;
};

// What one data cell stands for: the row, the column and the fields give
// three of loan, rate, term and payment; the cell solves for the fourth,
// which stays 0 here.
struct CellTerms {
    LoanField solvedFor = LoanField::Payment;
    CellQuantity loan, rate, payment;
    qint32 months = 0; // the fields' years x 12; unread in the term grid
    bool termReplaced = false;
};

// What a grid is computed from, read from its inputs once: the fields, the
// months (a zero term of the payment grid read as 30 years) and the two axes
// of the mode. Throws as the calculation does (ConvertError, MathError).
class GridFrame {
public:
    GridFrame(const LoanInputs &inputs, const RegionalSettings &rs);

    CalcMode mode() const { return m_mode; }
    // Column 1..7 and row 1..11.
    CellQuantity columnValue(int column) const { return m_column[size_t(column - 1)]; }
    CellQuantity rowValue(int row) const { return m_row[size_t(row - 1)]; }
    CellTerms cell(int column, int row) const;
    bool termReplaced() const { return m_terms.termReplaced; }

private:
    CalcMode m_mode;
    CellTerms m_terms; // the fields
    std::array<CellQuantity, 7> m_column;
    std::array<CellQuantity, 11> m_row;
};

// Resets the grid to the placeholder contents of the mode.
void cleanGrid(GridModel &grid, CalcMode calcMode);

// What a calculation worked from: the inputs with a zero term of the payment
// grid replaced by 30 years.
struct GridResult {
    LoanInputs used;
    bool termReplaced = false;
};

// Whether calculating these inputs replaces a zero term; false as well when
// the calculation fails before it would look at the term. Reads the inputs
// only, so the window can say so before any cell changes.
bool replacesZeroTerm(const LoanInputs &inputs, const RegionalSettings &rs) noexcept;

// Records the state, then fills the headers and the 77 data cells of the mode
// and highlights the centre. An error ends it where it arose: the cells
// written so far keep their text, the highlight is not set again.
GridResult calculatePaymentTable(const LoanInputs &inputs, const RegionalSettings &rs, GridModel &grid,
                                 CalcState &state);

} // namespace tessaly
