// The numeric value of a text (VAL of the old BASIC): what a number typed
// by a caller or stored in a settings file is worth.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kesl::text {

// Leading blanks (space, tab) are skipped; then an optional sign, digits
// with an optional point and fraction, and an optional exponent
// ("E", "e", "D" or "d", an optional sign, digits). Reading stops at the
// first character that cannot belong to the number, so "12 34" is 12 and
// "1e" is 1 (an exponent letter without digits ends the number before it).
// "&H" (or "&h") and hex digits give a hexadecimal value: up to 4
// significant digits as a 16-bit two's-complement value ("&HFFFF" is -1),
// 5 to 8 as a 32-bit one. No number at all gives 0.
// Throws host::RunTimeError (overflow) when the value is beyond the range of
// a double or a hexadecimal number has more than 8 significant digits;
// a value too small for a double gives 0.
double NumericValue(std::string_view text);

// The numeric value of text with its fraction dropped, as a whole number of
// a 32-bit integer field takes it from an option or setting; nullopt (and
// no run-time error) when the value does not fit one, or a double.
std::optional<int32_t> WholeValue(std::string_view text);

}  // namespace kesl::text
