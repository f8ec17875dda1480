#pragma once

#include "arith/real48.h"
#include "calcmode.h"
#include "gridmodel.h"
#include "regional.h"

#include <QString>

namespace tessaly {

// The window's inputs as the grid reads them: the four field texts and the
// item indexes of the mode group and the three increment groups.
struct GridInputs {
    QString loan = QStringLiteral("100000.00");
    QString interest = QStringLiteral("8.750");
    QString term = QStringLiteral("30");
    QString payment = QStringLiteral("786.70");
    CalcMode mode = CalcMode::Payment;
    int loanIndex = 3;
    int rateIndex = 3;
    int paymentIndex = 3;
};

// Recorded at the start of every calculation, before anything is validated.
struct CalcState {
    CalcMode calcMode = CalcMode::Payment;
    Real48 lastLoan = 0;
    Real48 lastInterest = 0;
    Real48 lastTerm = 0;
    Real48 lastPayment = 0;
};

// The payment grid replaces a zero term by 30 years. The window puts 30 into
// its term field and shows the message; the grid tool prints it.
class ZeroTermHandler {
public:
    virtual ~ZeroTermHandler() = default;
    virtual void zeroTermReplaced(double years, const QString &message) = 0;
};

inline const QString kZeroTermMessage = QStringLiteral("The number of years must be greater than 0.");

// A rate-grid cell whose equation has no root (no rate repays the loan with
// that payment): a marker that no one reads as a rate.
inline const QString kNoRootCell = QStringLiteral(" n/a");

// Built-in input defaults.
constexpr double kDefaultLoan = 100000;
constexpr double kDefaultInterest = 8.75;
constexpr double kDefaultTerm = 30;
constexpr double kDefaultPayment = 786.7;

constexpr double defaultValue(LoanField field)
{
    switch (field) {
    case LoanField::Loan: return kDefaultLoan;
    case LoanField::Interest: return kDefaultInterest;
    case LoanField::Term: return kDefaultTerm;
    case LoanField::Payment: return kDefaultPayment;
    }
    return 0;
}

// Months of a term in years: its shortest text read as a 32-bit integer, times
// 12. ConvertError for a fraction or a term too long for 32 bits; MathError
// (overflow) when the months no longer fit.
qint32 termMonths(double years, const RegionalSettings &rs);

// Resets the grid to the placeholder contents of the mode.
void CleanGrid(GridModel &grid, CalcMode calcMode);

// Records the state, then fills the headers and the 77 data cells of the mode
// and highlights the centre. An error ends it where it arose: the cells
// written so far keep their text, the highlight is not set again.
void CalculatePaymentTable(const GridInputs &inputs, const RegionalSettings &rs, GridModel &grid,
                           CalcState &state, ZeroTermHandler &zeroTerm);

} // namespace tessaly
