/*
 * Joins a program's arguments into one string and cuts such a string at its first blank.
 */
#include "host/command_tail.h"

namespace kesl::host {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

TailSplit SplitAtFirstBlank(std::string_view tail) {
  TailSplit split;
  std::size_t blank = tail.find(' ');
  if (blank == std::string_view::npos) {
    split.first = tail;
    return split;
  }
  split.first = tail.substr(0, blank);
  // Only one blank is dropped: "A  B" gives "A" and " B".
  split.rest = tail.substr(blank + 1);
  split.split = true;
  return split;
}

}  // namespace kesl::host
