// The directory list of the selected disc: the titles of its index file,
// 28 to a page in two columns, with the caller's choice read after each page.
#pragma once

#include "door/door.h"

namespace kesl::door {

// Draws the directories of currentCd's index file page by page; sets
// cdHeader (and its parts) and dirCount, and leaves the caller's entry,
// upper-cased, in inputBuffer ("" when the caller paged through to the end
// with Enter). The index file is streamed; a missing or damaged one is a
// run-time error (53, 62).
void ShowDirectoryList(Door& door);

}  // namespace kesl::door
