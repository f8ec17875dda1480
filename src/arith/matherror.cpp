/*
 * Gives each kind of floating-point failure a fixed text for what(), while kind() keeps the value
 * itself.
 */
#include "matherror.h"

namespace tessaly {

namespace {
const char *describe(MathError::Kind kind)
{
    switch (kind) {
    case MathError::InvalidOperation: return "Invalid floating point operation";
    case MathError::DivisionByZero: return "Floating point division by zero";
    case MathError::Overflow: return "Floating point overflow";
    }
    // Reached only by a value outside the enumerators.
    return "Floating point error";
}
} // namespace

MathError::MathError(Kind kind)
    : std::runtime_error(describe(kind)), m_kind(kind)
{
}

} // namespace tessaly
