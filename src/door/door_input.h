// One answer at a place on the screen: the accepted keys are set, the line
// editor runs there on black, and the answer comes back upper-cased (it is
// also left in inputBuffer).
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"

namespace kesl::door {

std::string AskAt(Door& door, std::string_view prompt, int maxLen, int row, int col, int fg, std::string_view keys);

}  // namespace kesl::door
