// Rounding a real to a whole number as the old BASIC did when a real was
// stored in an integer: half goes to the even neighbour.
#pragma once

#include <cstdint>

namespace kesl::text {

// The whole number nearest x; a half goes to the even one
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2, 0.5 -> 0). Infinities and NaN come back.
double RoundHalfEven(double x);

// x rounded half to even; throws host::RunTimeError (overflow) when the
// result does not fit (or x is NaN).
int16_t ToInt16(double x);
int32_t ToInt32(double x);

}  // namespace kesl::text
