#pragma once

#include "real48.h"

#include <cstdint>
#include <optional>

namespace tessaly {

// The level-payment loan equation solved for one of its quantities. Periods
// are months; a loan is repaid by N equal payments at the end of each month.
// Every result, and every intermediate the arithmetic keeps, is held as a
// Real48; arithmetic runs in long double. Failures raise MathError.

// Annual percent to monthly fraction; an extended constant, so that the
// conversion loses nothing before the product is stored.
constexpr long double kPercentPerYearToMonthly = 1.0L / 1200.0L;

// 1 - (1 + r)^-N for a monthly rate r > -1, in extended precision and
// without a rounded 1 + r: what N payments of 1 repay, times r. MathError
// for r <= -1 or a result beyond the range.
long double paidOffFraction(std::int32_t months, long double monthlyRate);

// Monthly payment for N months on the principal at the monthly rate (a fraction).
Real48 monthlyPayment(std::int32_t months, Real48 principal, Real48 monthlyRate);

// Principal repaid by N payments at the annual rate in percent, less the
// discounted future value.
Real48 presentValue(std::int32_t months, Real48 futureValue, Real48 annualPercent, Real48 payment);

// Annual rate in percent at which N payments repay the principal less the
// deducted fraction of it; 0 for no months, no principal or no payment.
// InvalidOperation where no rate solves the equation.
Real48 annualRate(std::int32_t months, Real48 principal, Real48 deductedFraction, Real48 payment);

// The same rate, or nothing where the equation has no root: no rate repays a
// positive principal with payments of zero or less (nor a negative one with
// positive payments), and over a negative term only payments of the other
// sign and smaller than the principal have a rate. No months or no principal
// still give 0. A rate beyond the 6-byte range raises MathError (overflow).
std::optional<Real48> annualRateRoot(std::int32_t months, Real48 principal, Real48 deductedFraction,
                                     Real48 payment);

// Number of months (not rounded) in which the payment repays the principal at
// the annual rate in percent; 0 when the payment does not cover the interest.
Real48 monthsToRepay(Real48 principal, Real48 payment, Real48 annualPercent);

} // namespace tessaly
