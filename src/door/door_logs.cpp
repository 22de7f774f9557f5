/*
 * Forms log lines and appends them to the node's activity or error log. Stamped error lines go
 * from LogDoorError through WriteErrorLog to AppendLogLine, which opens, writes and closes the log
 * for each line, so no log stays open between calls. settingsRead decides whether a line goes to a
 * file at all.
 */
#include "door/door_logs.h"

#include "door/door_files.h"
#include "door/door_messages.h"
#include "text/dates.h"
#include "text/fields.h"

namespace kesl::door {

namespace {

void AppendLogLine(Door& door, std::string_view configuredName, std::string_view line) {
  // Before the settings are complete the logs have no place: the line goes to the sysop's screen.
  if (!door.settingsRead) return LocalNotice(door, std::string(line));
  std::string path = door.settings.workDir + "\\" + LogName(configuredName, door.kit.state.nodeNumber);
  host::File log;
  OpenOrFail(door, path, "A", &log);
  // The write and the close are both checked, as either can return an error.
  WriteOrFail(path, log.WriteLine(line));
  WriteOrFail(path, log.Close());
}

}  // namespace

std::string LogName(std::string_view configuredName, int nodeNumber) {
  // DOORS.LOG on node 12 gives DOORS, then DOORS012, which just fits the 8 characters, then
  // DOORS012.LOG.
  std::string_view base = configuredName.size() >= 4 ? configuredName.substr(0, configuredName.size() - 4)
                                                     : configuredName;
  return text::Cut(std::string(base) + "0" + std::to_string(nodeNumber), 8) + ".LOG";
}

std::string LogStamp(Door& door) {
  // One clock reading serves both parts, so date and time cannot straddle midnight.
  host::DateTime now = door.kit.clock.Now();
  return text::DateText(now.year, now.month, now.day) + " " + text::TimeText(now.hour, now.minute, now.second);
}

std::string DateStamp(Door& door) {
  host::DateTime now = door.kit.clock.Now();
  return text::DateText(now.year, now.month, now.day);
}

void WriteActivityLog(Door& door, std::string_view line) {
  AppendLogLine(door, door.settings.activityLogName, line);
}

void WriteErrorLog(Door& door, std::string_view line) { AppendLogLine(door, door.settings.errorLogName, line); }

void LogDoorError(Door& door, std::string_view text) {
  WriteErrorLog(door, "! " + LogStamp(door) + " KESL v1.2b: " + std::string(text));
}

void LogRemovedLeftover(Door& door, std::string_view path) {
  LogDoorError(door, std::string(path) + " Left Over, Removed.");
}

void WriteDriveProblem(Door& door, const std::string& problem) {
  if (door.settings.errorLogName.empty()) return;
  LogDoorError(door, problem);
}

}  // namespace kesl::door
