// Splitting a DOS command line: the program word, its tail, the tail's
// blank-separated words, and the " > FILE" / " >> FILE" redirection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/ascii.h"

namespace kesl::host {

struct CommandLine {
  std::string program;                 // the first word, as written
  std::string tail;                    // what follows it, leading and trailing blanks removed,
                                       // inner blanks kept as written
  std::vector<std::string> arguments;  // the tail split at runs of blanks
  std::string outputFile;              // redirection target, "" for none
  bool appendOutput = false;           // ">>" rather than ">"
};

// The first ">" starts the redirection: ">" or ">>", blanks, the file name
// up to the next blank. Whatever follows the file name stays in the tail.
CommandLine ParseCommandLine(std::string_view line);


}  // namespace kesl::host
