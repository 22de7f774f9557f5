// The request server's run: start-up in the monochrome scheme, the opening
// box, the main loop on the menu bar, and the end screen.
#pragma once

#include "server/server.h"

namespace kesl::server {

// Everything after the command line was found non-empty; returns the
// program's exit code.
int RunServer(Server& server);

// The lines printed for an empty command line.
const char* const* UsageLines();

}  // namespace kesl::server
