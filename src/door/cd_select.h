// The CD list and the caller's choice of a disc: the catalogue drawn in
// three columns of 14, the entry read, the disc's blacklist tested and the
// choice logged. In request mode only off-line discs may be chosen.
#pragma once

#include "door/door.h"

namespace kesl::door {

// Shows CDLIST.ANS and the catalogue, reads the caller's entry and sets
// selectedCd and currentCd. An entry that names no disc (M, Enter, 0, a
// number above cdCount) keeps the earlier choice and says so; a blacklisted
// caller ends with selectedCd 0. Run with the work directory current.
void SelectCd(Door& door);

// Draws entries 1 to cdCount of CDLIST.CFG: number, name and status, green
// for an on-line disc ("DL"), light red otherwise.
void DrawCdList(Door& door);

// True (with a message) when the disc of currentCd has a blacklist in the
// work directory naming the caller. The blacklist is the index file's name
// before its first "." + ".BL"; an index file without a "." has none.
[[nodiscard]] bool CheckBlacklist(Door& door);

}  // namespace kesl::door
