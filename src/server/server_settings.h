// The server's settings: KESL.CFG in the current directory, 13 lines, of
// which line 4 (the work directory) and line 7 (the comment file) are kept.
#pragma once

#include <string>

#include "server/server.h"

namespace kesl::server {

// Fills server.settings; false and *problem (lines for the sysop, "|"
// between them) when KESL.CFG is missing, has fewer than 13 lines, or its
// work directory is longer than 25 characters and, cut, no directory.
bool ReadServerSettings(Server& server, std::string* problem);

}  // namespace kesl::server
