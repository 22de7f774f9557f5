/*
 * Turns text into a number. NumericValue hands "&H" text to HexValue and copies other text into a
 * form std::from_chars accepts, tracking the size of the number on the way to tell overflow from
 * underflow. WholeValue builds on it, dropping the fraction and turning the overflow error into
 * nullopt.
 */
#include "text/numeric_value.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "host/run_time_error.h"

namespace kesl::text {
namespace {

// Larger exponents than this make any mantissa overflow or vanish alike.
constexpr long kExponentLimit = 100000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[noreturn]] void Overflow(std::string_view text) {
  throw host::RunTimeError(host::run_time::kOverflow, "overflow in the value of \"" + std::string(text) + "\"");
}

// The hexadecimal digits after "&H".
double HexValue(std::string_view digits, std::string_view text) {
  uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) break;
    if (value == 0 && d == 0) continue;  // leading zeros do not count
    if (++significant > 8) Overflow(text);
    value = value << 4 | static_cast<uint32_t>(d);
  }
  // The count of significant digits picks the width: "&H8000" is -32768 and so is "&H08000", but
  // "&H18000" has five digits and is 98304.
  if (significant <= 4) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(value);
}

}  // namespace

double NumericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h'))
    return HexValue(text.substr(i + 2), text);

  // Rewritten as "-ddd.ddde-dd" for std::from_chars, which ignores the locale.
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool anyDigit = false;
  // Where the first significant digit stands: above 0 for a value of 1 or
  // more. Its sign tells overflow from underflow when from_chars refuses.
  long magnitude = 0;
  bool significant = false;
  bool inFraction = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (c != '0') significant = true;
      // Magnitude ends at 3 for "123.4", at 0 for "0.5" and at -2 for "0.005".
      if (!inFraction && significant) ++magnitude;
      if (inFraction && !significant) --magnitude;
      number += c;
    } else if (c == '.' && !inFraction) {
      inFraction = true;
      number += c;
    } else {
      break;
    }
  }
  // A zero mantissa leaves here whatever exponent follows, so "0E999" is 0 and the sign of
  // magnitude means something below.
  if (!anyDigit || !significant) return 0.0;

  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      long exponent = 0;
      for (; j < text.size() && IsDigit(text[j]); ++j)
        if (exponent < kExponentLimit) exponent = exponent * 10 + (text[j] - '0');
      if (negative) exponent = -exponent;
      magnitude += exponent;
      number += 'e';
      number += std::to_string(exponent);
    }
  }

  double value = 0.0;
  std::from_chars_result result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range with the same error. "1E400" has magnitude 401 and
    // throws; "1E-400" has -399 and gives 0.
    if (magnitude > 0) Overflow(text);
    return 0.0;
  }
  return value + 0.0;  // no negative zero
}

std::optional<int32_t> WholeValue(std::string_view text) {
  double value = 0;
  try {
    value = std::trunc(NumericValue(text));
  } catch (const host::RunTimeError&) {
    return std::nullopt;
  }
  // Tested before the cast, since converting a double that does not fit is undefined. The fraction
  // is already gone, so 2147483647.5 still passes.
  if (!(value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX))) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace kesl::text
