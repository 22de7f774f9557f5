// A door for unit tests of the dialogue: the kit of KitFixture (headless
// console, fake clock, command recorder, caller line on a socketpair when
// remote), a scratch work directory that is the current directory, and
// settings that place the logs there (DOORS0<node>.LOG, ERRORS0<node>.LOG).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "link/kit_fixture.h"
#include "support/scratch_dir.h"

namespace kesl::testing {

class DoorFixture {
 public:
  explicit DoorFixture(bool remote = true, int nodeNumber = 1);

  door::Door& door() { return door_; }
  link::DoorKit& kit() { return kit_.kit(); }
  KitFixture& kitFixture() { return kit_; }
  // The command lines the door ran; a program scripted here does not run.
  RecordingCommandRunner& commands() { return kit_.commands(); }
  host::ScreenModel& screen() { return kit_.screen(); }
  host::FakeClock& clock() { return kit_.clock(); }
  const ScratchDir& dir() const { return dir_; }

  // Writes a file of the work directory; lines are joined with CR LF (and end with one).
  void WriteLines(const std::string& relative, const std::vector<std::string>& lines) const;
  // A file of the work directory, whole; "" when missing.
  std::string Read(const std::string& relative) const;
  // The node's activity and error logs.
  std::string ActivityLog() const;
  std::string ErrorLog() const;
  // Row `row` of the local screen (80 characters).
  std::string Row(int row) { return screen().RowText(row); }
  // The foreground color (0-15, blink dropped) of a local screen cell.
  int Foreground(int row, int col) { return screen().At(row, col).attr & 0x0F; }
  int Background(int row, int col) { return (screen().At(row, col).attr >> 4) & 0x07; }

 private:
  int node_;
  ScratchDir dir_;
  CurrentDir cwd_{dir_.path()};
  KitFixture kit_;
  door::Door door_{kit_.kit()};
};

}  // namespace kesl::testing
