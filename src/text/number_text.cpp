/*
 * Turns integers and reals into text with a sign column in front. Both real forms go through
 * RealText, which has snprintf round in exponent form, separates digits and exponent, and joins
 * them again in fixed or exponent notation.
 */
#include "text/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kesl::text {
namespace {

// x rounded to `digits` significant digits, written in `letter` form.
std::string RealText(double x, int digits, char letter) {
  if (std::isnan(x)) return " NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : " INF";
  if (x == 0) return " 0";

  // "%.*e" rounds the exact binary value correctly: "-d.ddddddde+XX".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, x);
  std::string printed = buffer;
  std::size_t e = printed.find('e');
  // This is the exponent after rounding, and it chooses the notation: 0.00999999999 at 7 digits
  // prints as 1.000000e-02, so it comes out fixed as " .01".
  int exponent = std::atoi(printed.c_str() + e + 1);

  std::string mantissa;  // the significant digits, without the point
  for (std::size_t i = 0; i < e; ++i)
    if (printed[i] >= '0' && printed[i] <= '9') mantissa += printed[i];
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = x < 0 ? "-" : " ";
  if (exponent >= -2 && exponent <= digits - 1) {
    std::string whole;
    std::string fraction;
    if (exponent >= 0) {
      std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
      // Trailing zeros were stripped above and a whole number needs them back: 1200 has mantissa
      // "12" and exponent 3, so two zeros are added to fill four digits.
      if (mantissa.size() < wholeDigits) mantissa.append(wholeDigits - mantissa.size(), '0');
      whole = mantissa.substr(0, wholeDigits);
      fraction = mantissa.substr(wholeDigits);
    } else {
      fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    out += whole;
    if (!fraction.empty()) out += "." + fraction;
    return out;
  }

  out += mantissa[0];
  if (mantissa.size() > 1) out += "." + mantissa.substr(1);
  out += letter;
  out += exponent < 0 ? '-' : '+';
  std::string exponentDigits = std::to_string(std::abs(exponent));
  if (exponentDigits.size() < 2) out += '0';
  out += exponentDigits;
  return out;
}

}  // namespace

std::string NumberText(long long n) {
  std::string digits = std::to_string(n);
  return n < 0 ? digits : " " + digits;
}

// Widening a float to double is exact, so the value is rounded once, to 7 digits.
std::string NumberTextSingle(float x) { return RealText(static_cast<double>(x), 7, 'E'); }

std::string NumberTextDouble(double x) { return RealText(x, 16, 'D'); }

}  // namespace kesl::text
