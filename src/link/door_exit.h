// The one way out of the door: goodbye, the drop file written back for the
// board, the caller line closed, the program ended (DoorEnded unwinds to main).
#pragma once

#include "link/door_kit.h"
#include "link/time_watch.h"  // Delay and MinutesLeft, which the exit uses

namespace kesl::link {

[[noreturn]] void CloseDoor(DoorKit& kit);

}  // namespace kesl::link
