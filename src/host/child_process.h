// Starting a program as a child process and waiting for it. The program is
// started with execve and an argument vector: no shell ever sees a command.
#pragma once

#include <string>
#include <vector>

namespace kesl::host {

// The child's standard descriptors; -1 gives it /dev/null.
struct ChildStdio {
  int in = -1;
  int out = -1;
  int err = -1;
};

struct ChildResult {
  bool started = false;
  int exitStatus = -1;  // exit code, or 128 + signal number
  int startErrno = 0;   // why it did not start
};

// Runs `program` (a host path) with argv (argv[0] included) in the current
// directory and environment, and waits for it to end.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& argv, const ChildStdio& stdio);

}  // namespace kesl::host
