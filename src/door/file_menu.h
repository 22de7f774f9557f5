// The file menu run after each page of a file list: the caller's key for
// the page on screen (filePage).
#pragma once

#include "door/door_records.h"

namespace kesl::door {

// One run of the menu. Returns with inputBuffer "M" (leave the list) or ""
// (go on with the next page). On an off-line disc browsed outside request
// mode only M and Enter act; any other key is refused with a message.
void FileMenu(Door& door);

}  // namespace kesl::door
