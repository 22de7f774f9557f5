// "Process Request by CD Name": the pending requests of every caller
// gathered into one job file per disc, then served disc by disc, each disc
// in the drive once; at the end every caller with a waiting list is listed
// in WAITREQF.DAT.
#pragma once

#include <string_view>

#include "server/server.h"

namespace kesl::server {

void ProcessByCd(Server& server);

// The number of files in the current directory matching a DOS wildcard.
int CountMatchingFiles(Server& server, std::string_view pattern);

}  // namespace kesl::server
