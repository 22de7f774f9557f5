// The frame every small tool's main() shares.
#pragma once

#include <functional>
#include <string>

#include "host/host.h"
#include "host/local_console.h"

namespace kesl::tools {

// A tool gets the DOS command tail and the number of arguments it was
// given (the command interpreter hands the whole tail over as one), and
// returns its exit code.
struct ToolArguments {
  std::string tail;
  int count = 0;
};
using Tool = std::function<int(host::Host& host, host::LocalConsole& console, const ToolArguments& arguments)>;

// Loads the host map (a malformed one ends the program with its one-line
// message on standard error), opens the tool's console, runs the tool on
// the DOS command tail and shows its screen (see tool_console.h).
// Returns the tool's exit code, or `mapErrorExit` for a malformed map.
int RunToolProgram(int argc, const char* const* argv, const Tool& tool, int mapErrorExit);

}  // namespace kesl::tools
