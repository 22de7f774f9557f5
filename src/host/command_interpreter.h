// The command interpreter: runs a DOS command line as the system's programs
// start their children, and waits for it.
//
// - Built in: DIR (the MS-DOS 6 listing) and RENAME/REN (within a directory).
// - The system's own programs get the rest of the line as one argument, so
//   a tail with two blanks keeps them.
// - Outside programs get the tail split at blanks; an argument that names an
//   existing file ignoring case, alone or after an option letter
//   ("-Tmail.out"), is passed under the file's real name.
// - When the Zmodem sender DSZ or the archive lister PKUNZIP is not
//   installed, its Linux counterpart runs in its place: `sz -r -q -b FILE`
//   (the "port N" and "ha both" words dropped; -e added when the channels
//   ask for control characters escaped) and `unzip -v ARCHIVE`, with
//   DOS paths turned into host paths (unzip's "Archive:" line names the
//   archive by its DOS path again, as PKUNZIP would). Only the Zmodem sender is handed the
//   caller line as its standard input and output; the line's driver is held
//   meanwhile.
// - Every other child reads /dev/null and writes to the local console (or
//   /dev/null); " > FILE" and " >> FILE" redirect its standard output.
// A file named to a Linux program that lies inside a disc image is handed
// over as a temporary copy under its own name, removed when the child ends.
// No shell ever sees the line: children are started with an argument vector.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dir_listing.h"
#include "host/dos_path.h"
#include "host/file_system.h"
#include "host/temporary_copies.h"

namespace kesl::host {

struct CommandResult {
  bool ran = false;               // a built-in ran or a program was started
  int exitStatus = -1;            // a program's exit status: 0 when it did its work
  std::string error;              // why nothing ran, e.g. "Bad command or file name"
  std::vector<std::string> argv;  // the program and arguments that ran, for logs and tests
  // With ChildChannels::keepErrors: the lines the program wrote to its
  // standard error (see ChildErrorOutput for the limits).
  std::vector<std::string> errorLines;
};

// The seam for the programs above: the real interpreter, or a test's
// recorder of what would have run.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual CommandResult Run(std::string_view commandLine) = 0;
  // "DIR argument" with the listing handed to `lines` a line at a time as
  // it is made, written nowhere: for a reader that needs it once (the CD
  // number), no file is made, written and read back.
  virtual CommandResult RunDir(std::string_view argument, const DirLineSink& lines) = 0;
};

// Where children read and write.
struct ChildChannels {
  int callerLine = -1;        // the caller line, for the Zmodem sender; -1 when there is none
  int callerLineOutput = -1;  // its output side when that is another descriptor (stdio)
  bool zmodemEscape = false;  // sz in DSZ's place escapes control characters (-e)
  int console = -1;     // the local console for other children; -1 for /dev/null
  int error = 2;        // standard error of every child (never the caller line)
  bool keepErrors = false;  // instead, each child's standard error into CommandResult::errorLines
  // Called with true before a child takes the caller line, with false after.
  std::function<void(bool)> holdCallerLine;
  // Called after every child program has ended (the local screen is repainted).
  std::function<void()> afterChild;
};

class CommandInterpreter final : public CommandRunner {
 public:
  CommandInterpreter(const PathResolver& resolver, FileSystem& files);

  CommandResult Run(std::string_view commandLine) override;
  CommandResult RunDir(std::string_view argument, const DirLineSink& lines) override;

  // True when the line runs in this process and writes nothing to the
  // console: RENAME, or DIR into a file. No child takes the console for it.
  static bool LeavesConsoleAlone(std::string_view commandLine);

  void set_channels(ChildChannels channels) { channels_ = std::move(channels); }
  // Where the system's own programs are found besides the usual places
  // (default: the directory of the running program).
  void set_own_program_directory(std::string directory) { ownDirectory_ = std::move(directory); }

 private:
  CommandResult WriteDir(const std::string& argument, int out);
  CommandResult RunRename(const std::vector<std::string>& arguments);
  std::string RealName(const std::string& argument, TemporaryCopies& copies) const;
  std::string HostPathOf(const std::string& argument, TemporaryCopies& copies) const;

  const PathResolver& resolver_;
  FileSystem& files_;
  ChildChannels channels_;
  std::string ownDirectory_;
};

}  // namespace kesl::host
