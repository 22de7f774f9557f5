// A door for one fuzz input: the kit's real services on the scratch area
// (C: is the work directory, every file service guarded), a headless local
// console, a fake clock, and, for a remote call, the caller's end of a
// socketpair that a thread reads all the time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "door/door.h"
#include "host/clock.h"
#include "host/command_interpreter.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "host/local_console.h"
#include "link/door_kit.h"
#include "support/scratch_area.h"

namespace kesl::fuzz {

// The caller's end of the line: what the door sends is read as it comes.
class CallerEnd {
 public:
  // Opens the door's line on one end of a socketpair into kit.line.
  explicit CallerEnd(link::DoorKit& kit);
  ~CallerEnd();
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  // The caller types these bytes (a few dozen at most: they wait on the line).
  void Type(std::string_view keys);
  // Waits until the door's queue is empty, closes the door's end of the
  // line and returns everything the caller received.
  std::string Finish();

 private:
  void Drain();

  link::DoorKit& kit_;
  int far_ = -1;
  std::string received_;  // written by the reader only until it ends
  std::thread reader_;
};

class DoorHarness {
 public:
  // remote: a caller line (see CallerEnd); otherwise a local call.
  // readsMayLeave: files outside the work directory may be read (see GuardedFileSystem).
  DoorHarness(const ScratchArea& area, bool remote, bool readsMayLeave = false);
  ~DoorHarness();

  link::DoorKit& kit() { return kit_; }
  door::Door& door() { return door_; }
  host::ScreenModel& screen() { return console_->screen(); }
  host::HostMap& map() { return map_; }
  host::FakeClock& clock() { return clock_; }
  host::FileSystem& files() { return guarded_; }
  CallerEnd* caller() { return caller_.get(); }

 private:
  host::HostMap map_;
  host::PathResolver resolver_{map_};
  host::DosFileSystem real_{resolver_};
  GuardedFileSystem guarded_;
  host::CommandInterpreter commands_{resolver_, guarded_};
  host::FakeClock clock_;
  std::unique_ptr<host::LocalConsole> console_ = host::LocalConsole::Headless();
  link::DoorKit kit_{*console_, clock_, guarded_, commands_, map_};
  door::Door door_{kit_};
  std::unique_ptr<CallerEnd> caller_;
};

}  // namespace kesl::fuzz
