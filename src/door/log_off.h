// The two ways out of a call that pass the door's own log-off: the caller's
// choice (key R) and a run-time error that no step handles itself.
#pragma once

#include "door/door.h"
#include "host/run_time_error.h"

namespace kesl::door {

// The log-off line, the sysop's request mail, then CloseDoor. A failure on
// this path itself (a full disk, say) is logged where it can be and the
// door still ends through CloseDoor with the drop file written back.
[[noreturn]] void LogOff(Door& door);

// errorText := "Error: " + the classic number; the error-log line and the
// caller's message, then LogOff.
[[noreturn]] void FatalErrorExit(Door& door, const host::RunTimeError& failure);

}  // namespace kesl::door
