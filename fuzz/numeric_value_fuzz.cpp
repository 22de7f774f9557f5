// The numeric value of a text, the number text form and rounding. For any
// text the value is a finite number or the overflow error; blanks before it
// and a letter after it change nothing. Every number the system writes
// reads back: whole numbers exactly, reals to the digits their form keeps.
// A rounded value is whole, within a half of the real, and a half goes to
// the even neighbour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "host/run_time_error.h"
#include "support/fuzz_check.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace {

using namespace kesl;
using fuzz::Check;

// The value, or nullopt for the overflow error (any other error fails).
std::optional<double> Value(std::string_view text) {
  try {
    double value = text::NumericValue(text);
    Check(std::isfinite(value), "a value is not finite: " + std::string(text));
    Check(!std::signbit(value) || value != 0, "a value is negative zero: " + std::string(text));
    return value;
  } catch (const host::RunTimeError& error) {
    Check(error.number == host::run_time::kOverflow, "a value failed with another error than overflow");
    return std::nullopt;
  }
}

void CheckSame(std::optional<double> a, std::optional<double> b, const std::string& what) {
  Check(a.has_value() == b.has_value() && (!a || *a == *b), what);
}

// The number text form: a blank or minus, digits with at most one point, no
// zero before the point, no trailing zeros after it, then maybe an exponent.
void CheckNumberShape(const std::string& text, char exponentLetter) {
  Check(text.size() >= 2 && (text[0] == ' ' || text[0] == '-'), "a number has no sign place: " + text);
  size_t e = text.find(exponentLetter);
  std::string mantissa = text.substr(1, e == std::string::npos ? std::string::npos : e - 1);
  Check(!mantissa.empty() && mantissa.find_first_not_of("0123456789.") == std::string::npos,
        "a number's digits are not digits: " + text);
  Check(std::count(mantissa.begin(), mantissa.end(), '.') <= 1, "a number has two points: " + text);
  if (mantissa.find('.') != std::string::npos) {
    Check(mantissa.back() != '0' && mantissa.back() != '.', "a number keeps trailing zeros: " + text);
    Check(!mantissa.starts_with("0"), "a number has a zero before its point: " + text);
  }
  if (e != std::string::npos) {
    std::string exponent = text.substr(e + 1);
    Check(exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-') &&
              exponent.find_first_not_of("0123456789", 1) == std::string::npos,
          "a number's exponent has another form: " + text);
  }
}

void CheckRounding(double x) {
  if (!std::isfinite(x)) return;
  double r = text::RoundHalfEven(x);
  Check(r == std::floor(r) && std::fabs(r - x) <= 0.5, "a rounded value is not the nearest whole number");
  if (std::fabs(r - x) == 0.5) Check(std::fmod(r, 2.0) == 0, "a half is not rounded to the even neighbour");
  try {
    int16_t small = text::ToInt16(x);
    Check(small == r, "ToInt16 is not the rounded value");
  } catch (const host::RunTimeError& error) {
    Check(error.number == host::run_time::kOverflow && (r < -32768 || r > 32767), "ToInt16 refused a value that fits");
  }
  try {
    int32_t whole = text::ToInt32(x);
    Check(whole == r, "ToInt32 is not the rounded value");
  } catch (const host::RunTimeError& error) {
    Check(error.number == host::run_time::kOverflow && (r < -2147483648.0 || r > 2147483647.0),
          "ToInt32 refused a value that fits");
  }
}

template <typename T>
T FromBytes(std::string_view bytes) {
  T value{};
  if (!bytes.empty()) std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SetTargetName("numeric_value_fuzz");
  const std::string text(fuzz::AsText(data, size));

  // Any text: blanks before and a letter after do not change its value.
  std::optional<double> value = Value(text);
  CheckSame(Value(" \t " + text), value, "blanks before a text change its value");
  CheckSame(Value(text + "Z"), value, "a letter after a text changes its value");
  if (value) CheckRounding(*value);

  // The input's bytes as numbers, written and read back.
  const int32_t whole = FromBytes<int32_t>(text);
  const std::string wholeText = text::NumberText(whole);
  CheckNumberShape(wholeText, 'E');
  Check(Value(wholeText) == static_cast<double>(whole), "a whole number does not read back: " + wholeText);

  const float single = FromBytes<float>(text);
  if (std::isfinite(single)) {
    const std::string singleText = text::NumberTextSingle(single);
    CheckNumberShape(singleText, 'E');
    std::optional<double> back = Value(singleText);
    Check(back.has_value(), "a single does not read back: " + singleText);
    Check(std::fabs(*back - single) <= 5.000001e-7 * std::fabs(single) || std::fabs(single) < 1e-37,
          "a single reads back with more than its 7 digits' error: " + singleText);
    CheckRounding(single);
  }

  const double real = FromBytes<double>(text.size() > 4 ? std::string_view(text).substr(4) : std::string_view());
  if (std::isfinite(real)) {
    const std::string realText = text::NumberTextDouble(real);
    CheckNumberShape(realText, 'D');
    std::optional<double> back = Value(realText);
    Check(back.has_value() || std::fabs(real) > 1.7e308, "a double does not read back: " + realText);
    if (back)
      Check(std::fabs(*back - real) <= 6.2e-16 * std::fabs(real) || std::fabs(real) < 1e-300,
            "a double reads back with more than its 16 digits' error: " + realText);
    CheckRounding(real);
  }
  return 0;
}
