// The directory list of the selected disc: the titles of its index file,
// 28 to a page in two columns, with the caller's choice read after each page.
#pragma once

#include "door/door.h"

namespace kesl::door {

// Draws the directories of currentCd's index file page by page and sets
// cdHeader (and its parts) and dirCount. Returns the caller's entry,
// upper-cased ("" when the caller paged through to the end with Enter). The
// index file is streamed; a missing or damaged one is a run-time error (53,
// 62).
std::string ShowDirectoryList(Door& door);

}  // namespace kesl::door
