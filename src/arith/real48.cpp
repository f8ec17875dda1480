#include "real48.h"

#include "matherror.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace tessaly {

// Every calculation stores dozens of values, so the rounding works on the
// bits of the x87 extended format (64-bit explicit significand, 15-bit
// exponent) instead of going through frexp/ldexp/round.
static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
              "store48 expects the x87 80-bit extended format");

Real48 store48(long double value)
{
    std::uint64_t significand;
    std::uint16_t signExponent;
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);

    const int biased = signExponent & 0x7fff;
    const bool negative = signExponent & 0x8000;
    if (biased == 0x7fff) {
        if ((significand << 1) != 0)
            throw MathError(MathError::InvalidOperation); // NaN
        throw MathError(MathError::Overflow);             // infinity
    }
    if (significand == 0)
        return 0.0;

    int exponent = biased - 16383; // value = significand / 2^63 * 2^exponent
    if (biased == 0)
        return 0.0; // extended denormals lie far below 2^-128

    // Keep the top 40 bits; adding half of the dropped part rounds ties away
    // from zero because the significand is a magnitude.
    constexpr std::uint64_t kDropped = std::uint64_t(1) << 24;
    std::uint64_t rounded = significand + kDropped / 2;
    if (rounded < significand) { // carried out of the top bit
        rounded = std::uint64_t(1) << 63;
        ++exponent;
    }
    rounded &= ~(kDropped - 1);

    if (exponent >= 127)
        throw MathError(MathError::Overflow);
    if (exponent < -128)
        return 0.0;
    // Assemble the double directly: its 52-bit fraction holds the 39 stored
    // bits below the leading one, and every exponent left here is normal.
    const std::uint64_t bits = (std::uint64_t(negative) << 63) | (std::uint64_t(exponent + 1023) << 52)
        | ((rounded << 1) >> 12);
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

} // namespace tessaly
