/*
 * Cuts, pads and trims byte strings for fixed-width text. The column readers turn 1-based columns
 * into offsets and build on PadOrCut and TrimRight.
 */
#include "text/fields.h"

namespace kesl::text {

std::string PadOrCut(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string PadLeft(std::string_view s, std::size_t width) {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), ' ') + std::string(s);
}

std::string Cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, n)); }

std::string TrimRight(std::string_view s) {
  std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string TrimBoth(std::string_view s) {
  std::size_t begin = s.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : TrimRight(s.substr(begin));
}

std::string Columns(std::string_view line, std::size_t from, std::size_t width) {
  // substr throws when its start lies past the end, hence the test first. In a 5-byte line column
  // 5 is offset 4, while column 6 takes the empty view and comes back blank.
  return PadOrCut(from <= line.size() ? line.substr(from - 1, width) : std::string_view(), width);
}

std::string TrimmedColumns(std::string_view line, std::size_t from, std::size_t width) {
  return from <= line.size() ? TrimRight(line.substr(from - 1, width)) : std::string();
}

}  // namespace kesl::text
