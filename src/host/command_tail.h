// The DOS command tail of every program, and its split into two names.
#pragma once

#include <string>
#include <string_view>

namespace kesl::host {

// The tail a program was given: its arguments (argv[1] on) joined by single
// blanks, "" when it has none. The command interpreter hands the system's
// own programs their tail as one argument, so blanks typed there arrive as
// typed.
std::string CommandTail(int argc, const char* const* argv);

struct TailSplit {
  std::string first;  // the text before the first blank
  std::string rest;   // everything after it, further blanks included
  bool split = false; // false when the tail holds no blank
};

// Splits the tail at its first blank.
TailSplit SplitAtFirstBlank(std::string_view tail);

}  // namespace kesl::host
