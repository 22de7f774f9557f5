// The one way out of the door: goodbye, the drop file written back for the
// board, the caller line closed, the program ended (DoorEnded unwinds to main).
#pragma once

#include "link/door_kit.h"

namespace kesl::link {

[[noreturn]] void CloseDoor(DoorKit& kit);

// Waits the given seconds; a carrier lost meanwhile ends the door.
void Delay(DoorKit& kit, int seconds);

// Minutes left of the caller's time (0-1439 once the end minute passed).
int MinutesLeft(DoorKit& kit);

}  // namespace kesl::link
