/*
 * Sets up a door on a scratch directory and reads back what it leaves there. The constructor's log
 * names and the two log readers belong together: change one and the other must follow.
 */
#include "door/door_fixture.h"

#include <filesystem>

namespace kesl::testing {

DoorFixture::DoorFixture(bool remote, int nodeNumber) : node_(nodeNumber), kit_(remote) {
  kit().state.nodeNumber = nodeNumber;
  door::DoorSettings& settings = door_.settings;
  settings.workDir = dir_.str();
  settings.activityLogName = "DOORS.LOG";
  settings.errorLogName = "ERRORS.LOG";
  settings.firstDrive = "D:\\";
  door_.settingsRead = true;
}

void DoorFixture::WriteLines(const std::string& relative, const std::vector<std::string>& lines) const {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  dir_.Write(relative, text);
}

std::string DoorFixture::Read(const std::string& relative) const {
  std::filesystem::path file = dir_.path() / relative;
  return std::filesystem::exists(file) ? ScratchDir::Read(file) : "";
}

std::string DoorFixture::ActivityLog() const {
  return Read("DOORS0" + std::to_string(node_) + ".LOG");
}
std::string DoorFixture::ErrorLog() const {
  // ERRORS, the zero and one digit fill the eight characters a log name may have, so this matches
  // for nodes 1 to 9.
  return Read("ERRORS0" + std::to_string(node_) + ".LOG");
}

}  // namespace kesl::testing
