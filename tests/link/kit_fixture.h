// A door kit for tests: headless local console, fake clock, real files, the
// real command interpreter behind a recorder (which a test scripts to stand
// for an outside program), and the caller line on a socketpair whose far end
// stands for the caller: it is read all the time (CallerEnd), and the test
// takes what arrived.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "host/command_interpreter.h"
#include "host/file_system.h"
#include "host/local_console.h"
#include "link/door_kit.h"
#include "support/caller_end.h"
#include "support/recording_command_runner.h"

namespace kesl::testing {

class KitFixture {
 public:
  // remote: a caller line at 2400 bits per second on a socketpair, opened
  // as `lineKind` + the descriptor ("fd:", or "telnet:fd:" for telnet).
  explicit KitFixture(bool remote, int ansiLevel = 1, std::string_view lineKind = "fd:");
  ~KitFixture();

  link::DoorKit& kit() { return *kit_; }
  host::ScreenModel& screen() { return console_->screen(); }
  host::FakeClock& clock() { return clock_; }
  host::HostMap& map() { return map_; }
  // The command lines the kit ran; a program scripted here does not run.
  RecordingCommandRunner& commands() { return recorder_; }
  // What reached the caller since the last call (waits for the line to drain).
  std::string Sent();
  // The caller types these bytes (they wait on the line until read).
  void Type(std::string_view keys);
  // The caller stops reading: the line fills and stays full; and reads again.
  void StopReading();
  void ResumeReading();
  // The caller hangs up.
  void HangUp();

 private:
  host::HostMap map_;
  host::PathResolver resolver_{map_};
  host::DosFileSystem files_{resolver_};
  host::CommandInterpreter commands_{resolver_, files_};
  RecordingCommandRunner recorder_{commands_};
  host::FakeClock clock_;
  std::unique_ptr<host::LocalConsole> console_;
  std::unique_ptr<link::DoorKit> kit_;
  std::unique_ptr<CallerEnd> caller_;
};

}  // namespace kesl::testing
