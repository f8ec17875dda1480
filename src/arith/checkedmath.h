#pragma once

// Floating-point operations that raise MathError where a floating-point unit
// with invalid operation, division by zero and overflow unmasked would trap.
// Checks are explicit so behaviour does not depend on FPU control words.

#include "matherror.h"

#include <cmath>

namespace tessaly::checked {

inline long double finite(long double v)
{
    if (std::isnan(v))
        throw MathError(MathError::InvalidOperation);
    if (std::isinf(v))
        throw MathError(MathError::Overflow);
    return v;
}

inline long double div(long double a, long double b)
{
    if (b == 0)
        throw MathError(a == 0 || std::isnan(a) ? MathError::InvalidOperation
                                                : MathError::DivisionByZero);
    return finite(a / b);
}

inline long double ln(long double x)
{
    if (x == 0)
        throw MathError(MathError::DivisionByZero);
    if (x < 0 || std::isnan(x))
        throw MathError(MathError::InvalidOperation);
    return std::log(x);
}

inline long double exp(long double x)
{
    return finite(std::exp(x));
}

inline long double mul(long double a, long double b)
{
    return finite(a * b);
}

} // namespace tessaly::checked
