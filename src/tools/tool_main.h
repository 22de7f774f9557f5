// The frame every small tool's main() shares.
#pragma once

#include <functional>
#include <string_view>

#include "host/host.h"
#include "host/local_console.h"

namespace kesl::tools {

using Tool = std::function<void(host::Host& host, host::LocalConsole& console, std::string_view tail)>;

// Loads the host map (a malformed one ends the program with its one-line
// message on standard error), opens the tool's console, runs the tool on
// the DOS command tail and shows its screen (see tool_console.h).
// Returns the exit code, 0 always.
int RunToolProgram(int argc, const char* const* argv, const Tool& tool);

}  // namespace kesl::tools
