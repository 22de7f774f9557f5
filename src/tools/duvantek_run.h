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

// Lines read and commas removed, over all files of the run.
struct StripCounts {
  long lines = 0;
  long commas = 0;
};

// Runs duvantek on the DOS command tail as typed, drawing on the console's
// screen (cleared first) and refreshing it as the work goes on.
StripCounts RunDuvantek(host::FileSystem& files, host::CommandRunner& commands, host::LocalConsole& console,
                        std::string_view tail);

}  // namespace kesl::tools
