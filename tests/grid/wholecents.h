#pragma once

// A lender's arithmetic worked out apart from the program's, in plain
// integers: cents, and the rate in three-hundred-billionths of a percent; a
// month's interest is balance x rate / 1200, rounded half away from zero.

#include <QtGlobal>

#include <cmath>

namespace tessaly::testing {

__extension__ typedef __int128 Big;
constexpr qint64 kUnits = 300000000000; // a percent

inline qint64 referenceInterest(qint64 balance, qint64 rateUnits)
{
    const Big scaled = Big(balance) * rateUnits;
    const Big denominator = Big(1200) * kUnits;
    const Big magnitude = (scaled < 0 ? -scaled : scaled) * 2 + denominator;
    const qint64 q = qint64(magnitude / (2 * denominator));
    return scaled < 0 ? -q : q;
}

inline qint64 units(double percent) { return std::llround(percent * kUnits); }

} // namespace tessaly::testing
