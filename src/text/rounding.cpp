/*
 * Rounds reals to whole numbers; the integer conversions round first and then test the range of
 * the result.
 */
#include "text/rounding.h"

#include <cmath>
#include <string>

#include "host/run_time_error.h"
#include "text/number_text.h"

namespace kesl::text {
namespace {

[[noreturn]] void Overflow(double x) {
  throw host::RunTimeError(host::run_time::kOverflow, "overflow:" + NumberTextDouble(x) + " does not fit");
}

}  // namespace

double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  // Exact: x - floor(x) loses nothing, and a double of 2^52 or more is whole.
  double below = std::floor(x);
  double rest = x - below;
  if (rest < 0.5) return below;
  if (rest > 0.5) return below + 1;
  // On a tie the even neighbour wins: -2.5 has -3 below it, which is odd, so the result is -2.
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

int16_t ToInt16(double x) {
  double r = RoundHalfEven(x);
  // Negated so that NaN, which fails both comparisons, throws too. 32767.4 fits, 32767.5 rounds to
  // 32768 and throws.
  if (!(r >= -32768.0 && r <= 32767.0)) Overflow(x);
  return static_cast<int16_t>(r);
}

int32_t ToInt32(double x) {
  double r = RoundHalfEven(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Overflow(x);
  return static_cast<int32_t>(r);
}

}  // namespace kesl::text
