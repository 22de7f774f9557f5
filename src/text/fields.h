// Fixed-width fields and small string helpers. All work on bytes: texts are
// CP437, a byte is a character, and bytes 128-255 are kept as they are.
// A blank is a space (0x20) only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kesl::text {

// s padded with blanks on the right, or cut, to exactly `width` bytes.
std::string PadOrCut(std::string_view s, std::size_t width);

// s right-aligned in `width` bytes, blanks on the left. A longer s comes
// back whole: a number wider than its column is shown, not cut.
std::string PadLeft(std::string_view s, std::size_t width);

// The first n bytes of s (all of s when it is shorter).
std::string Cut(std::string_view s, std::size_t n);

// Columns from..from+width-1 of a line, counted from 1: exactly `width`
// bytes, blank where the line is shorter (from >= 1).
std::string Columns(std::string_view line, std::size_t from, std::size_t width);
// The same columns without trailing blanks; "" where the line ends before them.
std::string TrimmedColumns(std::string_view line, std::size_t from, std::size_t width);

// s without trailing blanks; TrimBoth also without leading ones.
std::string TrimRight(std::string_view s);
std::string TrimBoth(std::string_view s);

}  // namespace kesl::text
