// The CD drive the sysop puts a disc in, and the check that it is the disc
// the requests name. Shared by processing by caller and by disc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/server.h"

namespace kesl::server {

// The list of the host map's drives and its questions: the root the sysop
// chose ("E:\"), or nullopt when the sysop cancels (or the map has no
// drive, which a short message tells).
std::optional<std::string> AskCdDrive(Server& server);

// The CD number of the disc in the drive of server.cdRoot: DIR of the root
// into CD.DAT, the character codes of its lines after the fourth summed.
int32_t ComputeCdNumber(Server& server);

// The box for a disc in the drive that is not the one wanted: "As you know,
// it isn't 'TITLE-CD'." with "Smart Boy !"; the desktop is drawn again after.
void ShowWrongDisc(Server& server, const std::string& cdTitle);

// A request's path on its disc below the root: its cdPath without the
// catalogue's three-character root ("D:\"), trailing blanks removed.
std::string DiscPathOf(const std::string& cdPath);

// A requested file's path on the chosen drive: server.cdRoot + DiscPathOf.
std::string PathOnDrive(const Server& server, const std::string& cdPath);

}  // namespace kesl::server
