// The server's settings: KESL.CFG in the current directory, 13 lines, of
// which line 4 (the work directory) and line 7 (the comment file) are kept.
#pragma once

#include <string>

#include "server/server_records.h"

namespace kesl::server {

// Fills server.settings; false and *problem (a line for the sysop) when
// KESL.CFG is missing or has fewer than 13 lines.
bool ReadServerSettings(Server& server, std::string* problem);

}  // namespace kesl::server
