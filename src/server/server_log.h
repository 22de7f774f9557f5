// The server's two journals in the work directory: KESL_FRS.LOG, a line per
// file copied for a caller, and KESL_FRS.ERR, a line per copy that failed.
#pragma once

#include <string>

#include "server/server_records.h"

namespace kesl::server {

// "MM-DD-YYYY HH:MM:SS" of the clock.
std::string ServerStamp(Server& server);
// The line appended (the file made when missing); the result is not looked at.
void WriteServerLog(Server& server, const std::string& line);
void WriteServerError(Server& server, const std::string& line);
// The KESL_FRS.ERR line of a drive that cannot be read (a damaged disc
// image), from the host's problem report.
void WriteDriveProblem(Server& server, const std::string& problem);

}  // namespace kesl::server
