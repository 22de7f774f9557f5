// The main menu on KESLMAIN.ANS and its actions: the disc, the directory
// and its file list, paging the sysop, help, statistics, last callers, the
// way back to the board.
#pragma once

#include "door/door.h"

namespace kesl::door {

// Loops on the main menu until the caller logs off (never returns).
[[noreturn]] void MainMenu(Door& door);

// The directory list of the selected disc, the caller's choice, its file
// list; in request mode, "More Requests ? " after each.
void ChooseDirectory(Door& door);

// 30 seconds of bells, then the sysop's regrets.
void PageSysop(Door& door);

}  // namespace kesl::door
