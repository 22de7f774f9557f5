// The file menu run after each page of a file list, for the page on screen
// (filePage): T tags an archive of the page, V shows the tag list, D sends
// the tagged archives, Z lists an archive's contents, M leaves the list and
// Enter goes on with the next page.
#pragma once

#include <string>

#include "door/door.h"

namespace kesl::door {

// One run of the menu. Returns "M" (leave the list: the caller's M, or after
// a download), "G" (the tag list view covered the screen; the list redraws
// its frame) or "" (go on with the next page).
// Tags repeat the menu; the page's time total lives for this run only. On an
// off-line disc browsed outside request mode only M and Enter act; any other
// key is refused with a message and the list goes on.
[[nodiscard]] std::string FileMenu(Door& door);

}  // namespace kesl::door
