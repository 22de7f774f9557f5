// duvantek: removes the commas from the heads of file-list lines.
//   DUVANTEK infile outfile           one list file
//   DUVANTEK D:\CD\MGAM\*.* D:\TEST   every file of a directory that is no
//                                     program or archive, into another one
// The tail is taken in capitals without leading blanks and split at its
// first blank. Output files are appended to, never replaced. Multi-file
// processing lists the directory with DIR into ALLDIR.DAT in the current
// directory and keeps its name list there while it runs.
#pragma once

#include <string_view>

#include "host/command_interpreter.h"
#include "host/file_system.h"
#include "host/local_console.h"

namespace kesl::tools {

inline constexpr const char* kDuvantekBanner1 = "Kelvaris v0.1 - file list comma stripper - written for the KESL CD-ROM door";
inline constexpr const char* kDuvantekBanner2 = "Freeware for sysops: sizes without thousands commas, columns kept.";

// The exit code of a refused run: more than two arguments, or an output
// file that is a program or an archive. Every other run ends with 0.
inline constexpr int kDuvantekRefused = 1;

// Runs duvantek on the DOS command tail as typed, drawing on the console's
// screen (cleared first) and refreshing it as the work goes on.
// `argumentCount` is how many arguments the tail was joined from: the
// command interpreter hands a whole tail over as one, a shell gives one per
// word, and more than two come from a wildcard the shell expanded (the run
// is refused with the usage lines and a hint to quote it). An output that
// names an existing program or archive is refused too, and nothing is
// written. Returns the exit code.
int RunDuvantek(host::FileSystem& files, host::CommandRunner& commands, host::LocalConsole& console,
                std::string_view tail, int argumentCount);

}  // namespace kesl::tools
