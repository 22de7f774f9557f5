// The channels a child of the door gets from the host's command runner.
#pragma once

#include "host/command_interpreter.h"
#include "link/door_kit.h"

namespace kesl::link {

// The door's children: the Zmodem sender gets the caller line while the
// caller is remote (the line's driver sends what is queued, then holds until
// the child ends); the others write to the local terminal, which is
// repainted from the screen model after. Every child's standard error is
// kept in its result (errorLines).
host::ChildChannels DoorChildChannels(DoorKit& kit);

}  // namespace kesl::link
