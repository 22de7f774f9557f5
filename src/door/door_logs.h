// The door's two logs per node in the work directory: the activity log
// (log-ins, log-offs, choices, files sent) and the error log (every failure
// reported to the caller). The writer builds the whole line, mark, date and
// time included; the line is appended (the file made when missing).
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"

namespace kesl::door {

// The name of a node's log: configured minus its 4-character extension,
// "0", the node number, cut to 8, ".LOG" (DOORS.LOG, node 1: DOORS01.LOG).
// A configured name shorter than 4 characters has no extension to drop and
// is taken whole.
std::string LogName(std::string_view configuredName, int nodeNumber);

// "MM-DD-YYYY HH:MM:SS" of the clock, as every log line carries it.
std::string LogStamp(Door& door);

// The error-log line of a drive that cannot be read (a damaged disc
// image), from the host's problem report; nothing before the settings name
// the error log.
void WriteDriveProblem(Door& door, const std::string& problem);
// "MM-DD-YYYY" of the clock.
std::string DateStamp(Door& door);

// Append a line to the node's log; a failing write is a run-time error.
void WriteActivityLog(Door& door, std::string_view line);
void WriteErrorLog(Door& door, std::string_view line);
// The door's own line in the error log, "! MM-DD-YYYY HH:MM:SS KESL v1.2b: "
// followed by text; a failing write is a run-time error.
void LogDoorError(Door& door, std::string_view text);

// The error-log line for a busy marker or temporary file that a stopped
// program left behind and that was removed (path as the door named it).
void LogRemovedLeftover(Door& door, std::string_view path);

}  // namespace kesl::door
