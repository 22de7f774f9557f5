// The door's file steps that a failure ends the call from: a file that is
// missing or cannot be written raises the run-time error (53 file not
// found, 61 disk full, ...) that the fatal-error exit reports.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"
#include "host/file.h"

namespace kesl::door {

// Each run-time error these raise names the operation and the file in its
// detail ("opening C:\KESL\GAMES.IDX for reading"), for the error log and
// the sysop's screen.

// Opens path in mode "I", "O", "A", "R" or "B" through the kit's OpenFile;
// throws host::RunTimeError when nothing was opened.
void OpenOrFail(Door& door, std::string_view path, std::string_view mode, host::File* file, int recLen = 0);

// What OpenOrFail does for an input file that is missing, for a path that
// must not be opened at all (a name from data that could lead elsewhere):
// the caller is told, and the run-time error 53 ends the call.
[[noreturn]] void FailAsMissing(Door& door, std::string_view path);

// Throws the run-time error for a DOS error number of a write (nothing for 0).
void WriteOrFail(std::string_view path, int dosError);

// Makes the directory current (CHDIR); a run-time error when it cannot be.
void ChangeDirOrFail(Door& door, const std::string& path);

// Tests a busy marker or temporary file that other programs make: true
// while a living program holds it; one left by a stopped program is
// removed, with its error-log line, and counts as gone.
bool HeldByOther(Door& door, const std::string& path);

// A run-time error for the operation on path from a DOS error number.
[[noreturn]] void FailWith(std::string_view path, int dosError, std::string_view operation = "using");

}  // namespace kesl::door
