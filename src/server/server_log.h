// The server's two journals in the work directory: KESL_FRS.LOG, a line per
// file copied for a caller, and KESL_FRS.ERR, a line per copy that failed,
// per rewrite of a shared file that failed, and per busy marker or
// temporary file of a stopped program that was removed.
#pragma once

#include <string>

#include "server/server.h"

namespace kesl::server {

// "MM-DD-YYYY HH:MM:SS" of the clock.
std::string ServerStamp(Server& server);
// The line appended (the file made when missing); the result is not looked at.
void WriteServerLog(Server& server, const std::string& line);
void WriteServerError(Server& server, const std::string& line);
// The KESL_FRS.ERR line of a drive that cannot be read (a damaged disc
// image), from the host's problem report.
void WriteDriveProblem(Server& server, const std::string& problem);

// The KESL_FRS.ERR lines for a leftover removed and a failed rewrite of `file`.
void LogRemovedLeftover(Server& server, const std::string& path);
void LogFailedRewrite(Server& server, const std::string& file, int error);

}  // namespace kesl::server
