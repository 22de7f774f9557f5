// The size of the terminal on a descriptor, for programs that need a whole
// 80 x 25 screen.
#pragma once

namespace kesl::host {

struct TerminalSize {
  int rows = 0;
  int cols = 0;
};

// False when fd is no terminal or reports no size.
bool QueryTerminalSize(int fd, TerminalSize* size);

}  // namespace kesl::host
