#include "door/door_settings.h"

#include <cmath>
#include <string>
#include <vector>

#include "door/door_files.h"
#include "door/door_messages.h"
#include "host/run_time_error.h"
#include "link/door_exit.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr char kSettingsFile[] = "KESL.CFG";

constexpr size_t kPathWidth = 25;

// The line cut to n characters, trailing blanks removed.
std::string Field(const std::string& line, size_t n) { return text::TrimRight(text::Cut(line, n)); }

// A path item longer than its 25 characters is used cut, and so names
// another directory or none (a Linux path, say): the sysop is told what the
// door uses, and how to write the path short. "" when it fits.
std::string CutPathNotice(const std::string& line, int lineNumber) {
  if (text::TrimRight(line).size() <= kPathWidth) return "";
  return std::string(kSettingsFile) + " line " + std::to_string(lineNumber) + " is longer than " +
         std::to_string(kPathWidth) + " characters and reads as \"" + Field(line, kPathWidth) +
         "\": give the directory a drive letter in KESLHOST.CFG (C: /srv/bbs) and write the path with it "
         "(C:\\KESL).";
}
int16_t Number16(const std::string& line, size_t n) { return text::ToInt16(text::NumericValue(Field(line, n))); }

}  // namespace

int32_t ByteAllowance(int32_t bytesPerStep, int securityLevel) {
  double steps = std::floor(securityLevel / 7.0);
  return text::ToInt32(static_cast<double>(bytesPerStep) * steps * 1000.0);
}

void ReadDoorSettings(Door& door) {
  host::File file;
  OpenOrFail(door, kSettingsFile, "I", &file);
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < kSettingsLines && text::ReadLine(file, &line)) lines.push_back(line);
  file.Close();
  if (static_cast<int>(lines.size()) < kSettingsLines) {
    LocalNotice(door, std::string(kSettingsFile) + " has " + std::to_string(lines.size()) + " lines; " +
                          std::to_string(kSettingsLines) + " are needed.");
    throw host::RunTimeError(host::run_time::kInputPastEnd, std::string("reading past the end of ") + kSettingsFile);
  }

  // The work directory and the comment file: a path cut at its width is
  // reported at start; a work directory that is not there when cut ends the
  // door here, instead of a bare path error when it is entered.
  for (int lineNumber : {4, 7}) {
    const std::string notice = CutPathNotice(lines[lineNumber - 1], lineNumber);
    if (notice.empty()) continue;
    LocalNotice(door, notice);
    if (lineNumber == 4 && !door.kit.files.DirExists(Field(lines[3], kPathWidth))) link::CloseDoor(door.kit);
  }

  DoorSettings& s = door.settings;
  s.driveCount = Number16(lines[0], 1);
  s.firstDrive = text::Cut(lines[1], 3);
  s.cdCount = Number16(lines[2], 2);
  s.workDir = Field(lines[3], kPathWidth);
  s.unusedLine5 = Number16(lines[4], 1);
  s.unusedLine6 = Field(lines[5], 25);
  s.zipCommentFile = Field(lines[6], kPathWidth);
  s.bytesPerStep = text::ToInt32(text::NumericValue(Field(lines[7], 25)));
  s.globalDownloadLevel = Number16(lines[8], 25);
  s.unusedLine10 = Field(lines[9], 25);
  s.activityLogName = Field(lines[10], 25);
  s.errorLogName = Field(lines[11], 25);
  s.requestLevel = Number16(lines[12], 25);
  door.settingsRead = true;
  door.call.byteLimit = ByteAllowance(s.bytesPerStep, door.kit.caller.securityLevel);

  if (s.cdCount > DoorSettings::kMaxCds) {
    LocalNotice(door, "Number of CD-Disks exceeded maximum of 42 CD-Disks.");
    link::CloseDoor(door.kit);
  }
}

}  // namespace kesl::door
