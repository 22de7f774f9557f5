// The CD catalogue CDLIST.CFG (six items per disc) and the discs' index
// files (a header item, then three items per directory). Both are read item
// by item from the work directory.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"
#include "host/file.h"

namespace kesl::door {

inline constexpr char kCatalogueFile[] = "CDLIST.CFG";
inline constexpr int kItemsPerCd = 6;
inline constexpr int kItemsPerDirectory = 3;

// Entry k (from 1) into door.call.currentCd. A catalogue with fewer items
// raises input past end (62); a missing one file not found (53).
void ReadCdEntry(Door& door, int k);

// Fills cdType, cdNumber, cdListDir and the name of currentCd from an index
// header "name * type * number * list directory".
void SplitCdHeader(Door& door, std::string_view header);

// The first item of an index file (its header).
std::string ReadIndexHeader(Door& door, std::string_view indexFile);

// The items of a file read item by item (its header and directories).
int CountItems(Door& door, std::string_view path);

// Opens an index file and skips its header and the directories before
// `directory` (from 1), so that the next three items are that directory's.
void OpenIndexAt(Door& door, std::string_view indexFile, int directory, host::File* file);

}  // namespace kesl::door
