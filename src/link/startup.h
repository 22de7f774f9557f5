// Door start-up: the command tail, the link configuration file, the drop
// file (or the local log-on), the caller line, the two local windows.
#pragma once

#include <string>
#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// Fills the three records from the command tail (upper-cased, as DOS passed
// it). Ends the door (DoorEnded) with a local message on a start-up failure.
// attachTerminal is called once it is known that the caller line is not the
// door's own terminal, so the local screen may be drawn there.
void DoorStartup(DoorKit& kit, std::string_view commandTail, const std::function<void()>& attachTerminal);

// Local mode: name and ANSI choice asked on the local console.
void LocalLogon(DoorKit& kit);

}  // namespace kesl::link
