// The help menu (main-menu key H): one of ten help files of the work
// directory, chosen by the letter of the main-menu key it explains.
#pragma once

#include <string_view>

#include "door/door.h"

namespace kesl::door {

// The help file of a topic key (upper case), "" for a key without one.
std::string_view HelpFileOf(char key);

// Asks for the topic and shows its file, waiting for a key at the end; M or
// Enter returns at once. A missing file is logged with its full path and
// reported to the caller for 5 seconds.
void ShowHelp(Door& door);

}  // namespace kesl::door
