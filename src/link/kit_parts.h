// Plugs the kit's later parts into DoorKit's hooks: the status area and the
// time check that every PrintLine makes.
#pragma once

#include "link/door_kit.h"

namespace kesl::link {

// Sets kit.hooks.drawStatusLine (DrawStatusLine) and kit.hooks.checkTimeWarnings
// (minutesShown = MinutesLeft, then CheckTimeWarnings). Call once the call's
// records are filled (after DoorStartup): a check before would find no time left.
void ConnectKitParts(DoorKit& kit);

}  // namespace kesl::link
