#pragma once

namespace tessaly {

// Values are kept at the precision of a 6-byte real: a 40-bit significand
// (leading one included) and magnitudes from 2^-128 to just under 2^127.
// A double holds every such value exactly, so that is the carrier type.
using Real48 = double;

// Rounds to the nearest 40-bit significand, ties away from zero. Magnitudes
// below 2^-128 become 0; 2^127 or more after rounding, an infinity or a NaN
// raise MathError (overflow, or invalid operation for a NaN).
Real48 store48(long double value);

} // namespace tessaly
