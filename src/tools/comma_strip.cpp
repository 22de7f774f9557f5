/*
 * Removes commas from the head of a list line, then joins the tail back on.
 */
#include "tools/comma_strip.h"

namespace kesl::tools {

StrippedLine StripListLine(std::string_view line, StripMode mode) {
  StrippedLine result;
  if (line.substr(0, 2) == "  ") {
    result.text = line;
    return result;
  }
  std::string head;
  for (char c : line.substr(0, kListHeadWidth)) {
    if (c == ',')
      ++result.commas;
    else
      head += c;
  }
  if (mode == StripMode::kMultiFile) {
    std::size_t blank = head.find(' ');
    // Evens out the shift of the tail: a full 30-byte head containing a blank ends up 29 long with
    // no comma (30-1), one (29) or two (28+1).
    if (blank != std::string::npos && result.commas == 0) head.erase(blank, 1);
    if (blank != std::string::npos && result.commas == 2) head.insert(blank, 1, ' ');
  }
  result.text = head;
  if (line.size() > kListHeadWidth) result.text += line.substr(kListHeadWidth, kListLineWidth - kListHeadWidth);
  return result;
}

}  // namespace kesl::tools
