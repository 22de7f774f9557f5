// KESL.CFG, the door's 13 settings lines. The first input byte is the
// caller's security level, the rest the file. The settings either read,
// with every text setting the start of its line cut to its width and
// without trailing blanks and the caller's allowance from the settings'
// bytes per step; or stop with input past end (fewer than 13 lines),
// overflow (a number its setting cannot hold) or the door's end (more than
// 42 discs, or a work directory line longer than its 25 characters whose
// cut path is no directory). The file and everything outside the work
// directory stay as they were; the cut work directory may be looked for
// anywhere.
#include <cstdint>
#include <string>
#include <vector>

#include "door/door_settings.h"
#include "host/byte_input.h"
#include "host/run_time_error.h"
#include "link/door_kit.h"
#include "support/door_harness.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/fields.h"
#include "text/items.h"

namespace {

using namespace kesl;
using fuzz::Check;

std::vector<std::string> TextLines(const std::string& bytes) {
  host::StringByteInput input(bytes.substr(0, bytes.find('\x1a')));
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < 13 && text::ReadLine(input, &line)) lines.push_back(line);
  return lines;
}

// A text setting: the start of its line, at most `width` long, without trailing blanks.
void CheckText(const std::string& value, const std::string& line, size_t width, const char* what) {
  Check(value.size() <= width && line.compare(0, value.size(), value) == 0, std::string(what) + " is not its line");
  Check(value.empty() || value.back() != ' ', std::string(what) + " keeps a trailing blank");
  Check(value.size() == std::min(width, line.size()) || line.find_first_not_of(' ', value.size()) >= width,
        std::string(what) + " lost more than its trailing blanks");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchArea area("settings");
  fuzz::SetTargetName("door_settings_fuzz");
  area.ClearWork();
  if (size < 1) return 0;
  const std::string bytes(fuzz::AsText(data + 1, size - 1));
  area.Write("KESL.CFG", bytes);
  const std::vector<std::string> lines = TextLines(bytes);

  fuzz::DoorHarness harness(area, false, true);
  door::Door& door = harness.door();
  harness.kit().caller.securityLevel = data[0];
  try {
    door::ReadDoorSettings(door);
  } catch (const host::RunTimeError& error) {
    if (lines.size() < 13) {
      Check(error.number == host::run_time::kInputPastEnd, "a short KESL.CFG stops with another error");
    } else {
      Check(error.number == host::run_time::kOverflow, "a whole KESL.CFG stops with another error than overflow");
    }
    Check(!door.settingsRead || error.number == host::run_time::kOverflow, "a failed read counts as read");
    area.CheckOutsideUntouched();
    Check(area.Read("KESL.CFG") == bytes, "reading the settings changed KESL.CFG");
    return 0;
  } catch (const link::DoorEnded&) {
    area.CheckOutsideUntouched();
    Check(area.Read("KESL.CFG") == bytes, "reading the settings changed KESL.CFG");
    Check(lines.size() == 13, "the door ended on a KESL.CFG of fewer than 13 lines");
    if (!door.settingsRead) {
      const std::string cut = text::TrimRight(text::Cut(lines[3], 25));
      Check(text::TrimRight(lines[3]).size() > 25 && !harness.files().DirExists(cut),
            "the door ended before the settings were read, with a work directory that fits or is there");
      return 0;
    }
    Check(door.settings.cdCount > door::DoorSettings::kMaxCds, "the door ended with 42 discs or fewer");
    return 0;
  }
  area.CheckOutsideUntouched();
  Check(area.Read("KESL.CFG") == bytes, "reading the settings changed KESL.CFG");
  Check(lines.size() == 13 && door.settingsRead, "settings read from fewer than 13 lines");
  const door::DoorSettings& s = door.settings;
  Check(s.cdCount <= door::DoorSettings::kMaxCds, "more than 42 discs were taken");
  Check(s.firstDrive.size() <= 3 && lines[1].compare(0, s.firstDrive.size(), s.firstDrive) == 0,
        "the first drive is not the start of line 2");
  CheckText(s.workDir, lines[3], 25, "the work directory");
  CheckText(s.unusedLine6, lines[5], 25, "line 6");
  CheckText(s.zipCommentFile, lines[6], 25, "the ZIP comment file");
  CheckText(s.unusedLine10, lines[9], 25, "line 10");
  CheckText(s.activityLogName, lines[10], 25, "the activity log name");
  CheckText(s.errorLogName, lines[11], 25, "the error log name");
  Check(door.call.byteLimit == door::ByteAllowance(s.bytesPerStep, data[0]), "the allowance is not the settings'");
  Check(int64_t{door.call.byteLimit} == int64_t{s.bytesPerStep} * (data[0] / 7) * 1000,
        "the allowance is not bytes per step x steps x 1000");
  return 0;
}
