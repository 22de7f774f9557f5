// Start-up steps of the call: the caller's node directory in the work
// directory (tags and archive views of an earlier call there are dropped),
// and the caller code.
#pragma once

#include "door/door.h"

namespace kesl::door {

// Enters the work directory; refuses drop files other than DOOR.SYS (and
// DOOR32.SYS) and a missing drop file (message, error-log line, the door
// ends); reads the node number from DOOR.SYS line 4 (DOOR32.SYS line 11)
// and makes work directory + "\NODE0" + n when missing; leaves the work
// directory current.
void PrepareNodeDirectory(Door& door);

// callerCode from the caller's name.
void ComputeCallerCode(Door& door);

// Makes the work directory current; a run-time error when it is not there.
void EnterWorkDirectory(Door& door);

}  // namespace kesl::door
