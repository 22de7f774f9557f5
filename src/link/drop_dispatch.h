// The drop-file reader and writer for the link configuration's type.
#pragma once

#include "link/door_kit.h"

namespace kesl::link {

// Reads the drop file of kit.config.dropFileType (any type but LOCAL).
// Returns the one-line reason when the file cannot be used.
DropFileResult ReadDropFile(DoorKit& kit);

// Writes the caller's data back for the board (nothing for LOCAL and
// DOOR32, which boards do not read back).
void WriteBackDropFile(DoorKit& kit);

}  // namespace kesl::link
