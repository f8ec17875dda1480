#include "real48.h"

#include "matherror.h"

#include <cmath>

namespace tessaly {

Real48 store48(long double value)
{
    if (std::isnan(value))
        throw MathError(MathError::InvalidOperation);
    if (std::isinf(value))
        throw MathError(MathError::Overflow);
    if (value == 0)
        return 0.0;

    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent); // |fraction| in [0.5, 1)
    // roundl rounds halves away from zero, which is the rounding we want.
    const long double significand = std::round(std::ldexp(fraction, 40));
    const long double rounded = std::ldexp(significand, exponent - 40);

    const long double magnitude = std::fabs(rounded);
    if (magnitude >= 0x1p127L)
        throw MathError(MathError::Overflow);
    if (magnitude < 0x1p-128L)
        return 0.0;
    return static_cast<Real48>(rounded);
}

} // namespace tessaly
