// The number text form: how numbers are turned into text wherever the
// system prints or writes one (STR$ of the old BASIC). A number that is not
// negative gets a leading blank where the minus sign would stand.
#pragma once

#include <string>

namespace kesl::text {

// Decimal digits: 0 -> " 0", 5 -> " 5", -3 -> "-3".
std::string NumberText(long long n);

// A single-precision real: rounded to 7 significant digits, trailing zeros
// and a bare point dropped, no zero before the point (" .04", "-.5").
// Fixed notation for rounded values from 0.01 up to below 1E+07, otherwise
// exponent form " 1.157407E-04" (at least two exponent digits).
// Zero and negative zero give " 0". Infinities and NaN, which the system's
// arithmetic never makes, come out as " INF", "-INF" and " NAN".
std::string NumberTextSingle(float x);

// A double-precision real: as NumberTextSingle with 16 significant digits,
// fixed notation below 1D+16 and the exponent letter "D"
// (" 1.157407407407407D-04").
std::string NumberTextDouble(double x);

}  // namespace kesl::text
