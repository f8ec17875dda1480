#pragma once

#include "arith/real48.h"
#include "gridmodel.h"
#include "loaninputs.h"
#include "regional.h"

#include <QString>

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

// The value of a grid axis `offset` steps from its centre, as the grid
// computes its headers (the amortization schedule of a cell reads them back).
Real48 gridAxisValue(Real48 centre, int offset, long double step);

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
