// "@NAME@" macros in message texts: the caller's and the board's data.
#pragma once

#include <string>
#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// The text of a macro given with both "@" signs; "" when it names no macro.
std::string ExpandMacro(const DoorKit& kit, std::string_view macro);

}  // namespace kesl::link
