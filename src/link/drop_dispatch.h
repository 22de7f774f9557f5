// The drop-file reader and writer for the link configuration's type.
#pragma once

#include "link/door_kit.h"

namespace kesl::link {

// The drop-file type a path names, its case ignored ("door.sys" is a
// DOOR.SYS, as Linux boards write it): ending in PCBOARD.SYS, DOOR.SYS,
// DOOR32.SYS or CALLINFO.BBS, or holding DORINFO. `fallback` when the name
// says nothing.
std::string GuessDropFileType(std::string_view dropFilePath, const std::string& fallback);

// Reads the drop file of kit.config.dropFileType (any type but LOCAL).
// Returns the one-line reason when the file cannot be used.
DropFileResult ReadDropFile(DoorKit& kit);

// Writes the caller's data back for the board (nothing for LOCAL and
// DOOR32, which boards do not read back).
void WriteBackDropFile(DoorKit& kit);

}  // namespace kesl::link
