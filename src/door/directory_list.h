// The directory list of the selected disc: the titles of its index file,
// 28 to a page in two columns, with the caller's choice read after each page.
#pragma once

#include <cstdint>
#include <string>

#include "door/door.h"

namespace kesl::door {

// The caller's answer to the directory list.
struct DirectoryAnswer {
  std::string entry;     // upper-cased; "" when the caller paged through to the end with Enter
  int16_t dirCount = 0;  // the directories of the disc
};

// Draws the directories of currentCd's index file page by page and sets
// cdHeader (and its parts). The index file is streamed; a missing or damaged
// one is a run-time error (53, 62).
DirectoryAnswer ShowDirectoryList(Door& door);

}  // namespace kesl::door
