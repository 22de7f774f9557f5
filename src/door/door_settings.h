// KESL.CFG: the 13 lines of the door's settings, and the download allowance
// they give a caller.
#pragma once

#include <cstdint>

#include "door/door.h"

namespace kesl::door {

inline constexpr int kSettingsLines = 13;

// Reads KESL.CFG from the current directory into door.settings and sets
// byteLimit. A file of fewer than 13 lines is named on the local screen and
// raises input past end (62). More than 42 catalogue entries: the local
// message and the door ends.
void ReadDoorSettings(Door& door);

// bytesPerStep x floor(level / 7) x 1000, rounded to a 32-bit integer.
int32_t ByteAllowance(int32_t bytesPerStep, int securityLevel);

}  // namespace kesl::door
