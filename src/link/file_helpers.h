// The door's file helpers: the existence test, the open that reports a
// missing input file to the caller, and the file copy. On Linux every open
// is shared (no program is locked out of a file another has open), which is
// what the network mode asks for.
#pragma once

#include <string_view>

#include "host/file.h"
#include "link/door_kit.h"

namespace kesl::link {

// True when the file can be opened for reading (a directory counts as missing).
bool FileExists(DoorKit& kit, std::string_view path);

// Opens path in mode "I", "O", "A", "R" or "B" (records of recLen bytes for
// "R"). A missing input file gets "File not found - Please report to
// sysop!" with a bell. Returns false when nothing was opened (the old file
// number -1).
bool OpenFile(DoorKit& kit, std::string_view path, std::string_view mode, int recLen, host::File* file);

// The caller's line for a missing input file, with a bell: "File not
// found - Please report to sysop!".
void ReportMissingFile(DoorKit& kit);

// True when the copy succeeded; on false a target already made stays as far as it got.
bool CopyFile(DoorKit& kit, std::string_view source, std::string_view target);

}  // namespace kesl::link
