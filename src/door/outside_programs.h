// The door's outside programs (the Zmodem sender, RAVENTOL, the archive
// lister, MSGPOST): started through the kit's command runner and judged by
// their exit status. What a program writes to its standard error goes to
// the node's error log, one line each after the program's name, never to
// the local screen or the caller.
#pragma once

#include <string>

#include "door/door.h"
#include "host/command_interpreter.h"

namespace kesl::door {

// Runs commandLine and waits for it. The error log gets each line of the
// program's error output, a line when it ended with an exit status other
// than 0, or the reason when it could not be started. A failing log write is
// a run-time error, as for any log line.
host::CommandResult RunOutsideProgram(Door& door, const std::string& commandLine);

// True when the program was started and ended with exit status 0.
bool Succeeded(const host::CommandResult& result);

}  // namespace kesl::door
