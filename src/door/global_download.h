// Global download (main-menu key G): the caller names archives of the
// selected disc without knowing their directories; each name is looked for
// in every directory of the disc in the order of its index, and the first
// match is copied to the node directory, commented when it is a ZIP
// archive, and sent with the Zmodem sender.
//
// The names are written to DL.LST in the node directory, one a line in
// capitals; the next global download deletes the file first. A name is one
// plain file name: letters, digits and _ - . ! # $ % & ~ ` (no drive, no
// "\" or "/"), never beginning with "." (so never "." or ".."), so neither
// the disc's file it names nor its copy can lie outside their directories,
// and no name can become an option of the sender: the copy's path is the
// node directory's.
#pragma once

#include <string_view>

#include "door/door.h"

namespace kesl::door {

// The whole dialogue: numbered name prompts until an empty answer, then the
// search and transfer of each name. Every file sent lowers byteLimit by its
// size and is logged ("GlobalDownLoad:"); one that does not fit the minutes
// left or the byte allowance ends the whole download. Returns with the work
// directory current and inputBuffer empty. A missing index file is a
// run-time error; a carrier lost during a transfer ends the door.
void GlobalDownload(Door& door);

// True for a name that can only name a file of the directory it is joined
// to: a plain DOS name (host::IsPlainDosName) of 1 to 12 characters of the
// prompt's set, the first not a ".".
bool IsPlainFileName(std::string_view name);

}  // namespace kesl::door
