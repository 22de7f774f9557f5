// Runs one of the system's programs as a whole process, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace kesl::testing {

struct ProgramOutput {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs build/bin/<program> with the arguments in the current directory and
// waits for it; extra environment entries are "NAME=value".
ProgramOutput RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

}  // namespace kesl::testing
