// The CD drive the sysop puts a disc in, and the check that it is the disc
// the requests name. Shared by processing by caller and by disc.
#pragma once

#include <cstdint>

#include "server/server.h"

namespace kesl::server {

// The list of the host map's drives and its questions; server.cdRoot
// becomes "E:\" or "" when the sysop cancels (or the map has no drive,
// which a short message tells).
void AskCdDrive(Server& server);

// The CD number of the disc in the drive of server.cdRoot: DIR of the root
// into CD.DAT, the character codes of its lines after the fourth summed.
int32_t ComputeCdNumber(Server& server);

}  // namespace kesl::server
