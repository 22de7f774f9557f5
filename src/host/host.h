// Everything a program takes from the host layer, made once at start: the
// host map, paths, files, the command interpreter and the clock. Logic above
// receives the pieces it needs; it never reaches for globals.
//
// Errors in the host layer: a service that can fail returns the DOS error
// number (host/dos_error.h; 0 for success) or a bool and throws nothing of
// its own (running out of memory aside); the caller decides. A file's open,
// sync, seek, lock and copy are [[nodiscard]]; a write's error also stays
// with its file and Close returns it, so a run of writes is checked once
// there. Only the layers above turn a failure nobody handles into a
// RunTimeError (host/run_time_error.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/clock.h"
#include "host/command_interpreter.h"
#include "host/dos_path.h"
#include "host/file_system.h"
#include "host/host_map.h"

namespace kesl::host {

class Host {
 public:
  // Loads the program's host map (see HostMap::LoadForProgram). Returns
  // nullptr and a one-line *error for a malformed map.
  static std::unique_ptr<Host> Create(std::string* error);
  // A host over a given map, for tests.
  explicit Host(HostMap map);

  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const HostMap& map() const { return map_; }
  // Reads the program's host map again (see HostMap::LoadForProgram), so a
  // drive pointed at another disc needs no restart; paths and files follow
  // the new map at once. A malformed map leaves the old one in use and
  // returns false with its one-line *error.
  bool ReloadMap(std::string* error);
  const PathResolver& paths() const { return paths_; }
  // Where the problems of unreadable disc images go (see PathResolver).
  void SetProblemReport(std::function<void(const std::string&)> report) { paths_.SetProblemReport(std::move(report)); }
  FileSystem& files() { return files_; }
  CommandInterpreter& commands() { return commands_; }
  Clock& clock() { return clock_; }

 private:
  HostMap map_;
  PathResolver paths_;
  DosFileSystem files_;
  CommandInterpreter commands_;
  SystemClock clock_;
};

}  // namespace kesl::host
