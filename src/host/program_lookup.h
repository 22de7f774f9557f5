// Finding the program a DOS command names, as DOS looks for it: in the named
// or the current directory and then along PATH, as NAME, NAME.EXE, NAME.COM
// or NAME.BAT, ignoring case, executable files only. The system's own
// programs are also found in the directory of the running program, so
// "workDir\RAVENTOL" works without a copy of raventol in the work directory.
#pragma once

#include <string>
#include <string_view>

#include "host/dos_path.h"

namespace kesl::host {

// True for the names of the system's own programs (KESL, RAVENTOL, ...).
bool IsOwnProgram(std::string_view name);

// The host path of the program, or "" when there is none.
std::string FindProgram(std::string_view name, const PathResolver& resolver, const std::string& ownDirectory);

// Looks a program up along PATH only, by its exact Linux name (sz, unzip).
std::string FindOnPath(std::string_view name);

// The directory of the running program.
std::string RunningProgramDirectory();

// The last component of a DOS or Linux path, without a DOS extension of
// EXE, COM or BAT, upper-cased: "C:\KESL\raventol.exe" -> "RAVENTOL".
std::string ProgramBaseName(std::string_view name);

}  // namespace kesl::host
