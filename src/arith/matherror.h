#pragma once

#include <stdexcept>

namespace tessaly {

// The three floating-point conditions that end a calculation. Underflow and
// inexact results are deliberately absent: they are silent by design.
class MathError : public std::runtime_error {
public:
    enum Kind { InvalidOperation, DivisionByZero, Overflow };

    explicit MathError(Kind kind);

    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

} // namespace tessaly
