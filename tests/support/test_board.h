// A small board for whole-door tests, written into a scratch directory that
// is drive C:. Its KESL directory is the door's work directory, where the
// door starts: the host map (the caller's COM1 on a pty), the link
// configuration DOORCONF.CFG, KESL.CFG; the drop file is C:\NODE1\DOOR.SYS;
// one disc in
// CD drive D: (discs/GAMES) and a catalogue of `discs` entries whose first
// is that disc, the others off-line; `directories` directories on it, the
// first with a list of `entries` archives under the 6-line header. Screen
// files carry a plain title on their first row so tests can wait for them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kesl::testing {

struct BoardOptions {
  std::string comPort = "";   // the host map's COM1 value (a pty slave)
  std::string callerName = "JOHN DOE";
  int securityLevel = 110;
  int minutes = 60;
  int node = 1;
  int discs = 3;
  int directories = 3;
  int entries = 5;
};

// The screens' first-row titles and prompt labels.
inline constexpr char kMainMenuTitle[] = "TEST BOARD MAIN MENU";
inline constexpr char kCdListTitle[] = "CD LIST";
inline constexpr char kCdListPrompt[] = "Which CD:";
inline constexpr char kDirectoriesTitle[] = "DIRECTORIES";
inline constexpr char kFilesTitle[] = "FILES";

// DOOR.SYS lines of a remote caller on COM1 at 14400.
std::vector<std::string> DoorSysLines(const BoardOptions& options);

void WriteTestBoard(const ScratchDir& dir, const BoardOptions& options);

// The CD number kesl_cd prints (the first line of its output) for `drive`
// ("D:"), run in `directory` under the host map found there; "" for none.
std::string KeslCdNumber(const std::string& drive, const std::filesystem::path& directory);

// Text lines joined with CR LF, each ending with one.
std::string CrLfLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitCrLf(const std::string& text);

// The environment of a door run under faketime: the time of day runs fast,
// the monotonic clock stays real (libfaketime does not carry a sped-up one
// into condition variable waits), file times stay real (a sped-up clock
// would move the times DIR prints, and with them the CD numbers), and a
// sanitized build allows the preload.
std::vector<std::string> FaketimeEnvironment();

// A file list line of the first layout: name at 1, size right-aligned in
// 15-21, the date at 24, the description at 34.
std::string ListLine(const std::string& name, size_t size, const std::string& description);

// Name of archive n (from 1) of the first directory's list.
std::string ArchiveName(int n);

}  // namespace kesl::testing
