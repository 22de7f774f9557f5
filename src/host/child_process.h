// Starting a program as a child process and waiting for it. The program is
// started with execve and an argument vector: no shell ever sees a command.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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

// A line of a child's standard output as it is to be passed on (without
// its line end).
using OutputFilter = std::function<std::string(std::string_view line)>;

// RunChild with the child's standard output read through a pipe and passed
// line by line through `filter` to stdio.out (dropped when that is -1).
ChildResult RunChildFiltered(const std::string& program, const std::vector<std::string>& argv,
                             const ChildStdio& stdio, const OutputFilter& filter);

// A child's standard error kept aside: an unnamed temporary file for the
// child to write to, read back once it has ended. When no file can be made
// fd() is -1 (the child's errors go to /dev/null) and Lines() is empty.
class ChildErrorOutput {
 public:
  static constexpr std::size_t kMaxLines = 20;        // lines kept; one more tells how many followed
  static constexpr std::size_t kMaxLineLength = 200;  // a longer line is cut

  ChildErrorOutput();
  ~ChildErrorOutput();
  ChildErrorOutput(const ChildErrorOutput&) = delete;
  ChildErrorOutput& operator=(const ChildErrorOutput&) = delete;

  int fd() const { return fd_; }
  // The lines written so far, without line ends and blank lines, read in
  // blocks from the start of the file.
  std::vector<std::string> Lines() const;

 private:
  int fd_ = -1;
};

}  // namespace kesl::host
