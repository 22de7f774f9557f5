// The door's main procedure for one call: the kit's start-up, the call's
// preparation (settings, node directory, caller code, CD check, log-in line,
// last callers, the first disc), then the main menu until the caller leaves.
// Every way out ends in CloseDoor, which unwinds to main (link::DoorEnded).
#pragma once

#include <functional>
#include <string_view>

#include "door/door.h"

namespace kesl::door {

[[noreturn]] void RunDoor(Door& door, std::string_view commandTail, const std::function<void()>& attachTerminal);

}  // namespace kesl::door
