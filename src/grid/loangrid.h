#pragma once

#include "arith/real48.h"
#include "gridmodel.h"
#include "regional.h"

#include <QString>

namespace tessaly {

// What the grid shows; the item index of the mode group.
enum TCalcMode : int { cmPayment = 0, cmLoan = 1, cmRate = 2, cmTerm = 3 };

// The window's inputs as the grid reads them: the four field texts and the
// item indexes of the mode group and the three increment groups.
struct GridInputs {
    QString loan = QStringLiteral("100000.00");
    QString interest = QStringLiteral("8.750");
    QString term = QStringLiteral("30");
    QString payment = QStringLiteral("786.70");
    int mode = cmPayment;
    int loanIndex = 3;
    int rateIndex = 3;
    int paymentIndex = 3;
};

// Recorded at the start of every calculation, before anything is validated.
struct CalcState {
    int CalcMode = cmPayment;
    Real48 LastLoan = 0;
    Real48 LastInterest = 0;
    Real48 LastTerm = 0;
    Real48 LastPayment = 0;
};

// The payment grid replaces a zero term by 30 years. The window puts 30 into
// its term field and shows the message; the grid tool prints it.
class ZeroTermHandler {
public:
    virtual ~ZeroTermHandler() = default;
    virtual void zeroTermReplaced(double years, const QString &message) = 0;
};

inline const QString kZeroTermMessage = QStringLiteral("The number of years must be greater than 0.");
inline const QString kArithmeticMessage = QStringLiteral(
    "Valid results cannot be calculated using\n\rthe variables you have entered.\n\r\n\r"
    "Please try again with reasonable values.");
inline const QString kUnidentifiedMessage = QStringLiteral("An unidentified error has occurred.");

// A rate-grid cell whose equation has no root (no rate repays the loan with
// that payment): a marker that no one reads as a rate.
inline const QString kNoRootCell = QStringLiteral(" n/a");

// Built-in input defaults.
constexpr double kDefaultLoan = 100000;
constexpr double kDefaultInterest = 8.75;
constexpr double kDefaultTerm = 30;
constexpr double kDefaultPayment = 786.7;

// Months of a term in years: its shortest text read as a 32-bit integer, times
// 12. ConvertError for a fraction or a term too long for 32 bits; MathError
// (overflow) when the months no longer fit.
qint32 termMonths(double years, const RegionalSettings &rs);

// The value of a grid axis `offset` steps from its centre, as the grid
// computes its headers (the amortization schedule of a cell reads them back).
Real48 gridAxisValue(Real48 centre, int offset, long double step);

// Resets the grid to the placeholder contents of the mode.
void CleanGrid(GridModel &grid, int calcMode);

// Records the state, then fills the headers and the 77 data cells of the mode
// and highlights the centre. An error ends it where it arose: the cells
// written so far keep their text, the highlight is not set again.
void CalculatePaymentTable(const GridInputs &inputs, const RegionalSettings &rs, GridModel &grid,
                           CalcState &state, ZeroTermHandler &zeroTerm);

} // namespace tessaly
