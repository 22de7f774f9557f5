#include "door/last_callers.h"

#include <algorithm>

#include "door/door_files.h"
#include "door/door_input.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/node_directory.h"
#include "host/dos_error.h"
#include "host/held_file.h"
#include "link/display_file.h"
#include "link/output.h"
#include "link/time_watch.h"
#include "text/dates.h"
#include "text/fields.h"
#include "text/number_text.h"
#include "text/numeric_value.h"

namespace kesl::door {

namespace {

constexpr char kCountFile[] = "LAST10C.NUM";
constexpr char kListFile[] = "LAST10C.LOG";
constexpr char kNewListFile[] = "LAST10C.TMP";
constexpr char kBusySign[] = "NO";
constexpr int kCountLength = 3;
constexpr int kRecordLength = 46;
constexpr double kBusyWaitSeconds = 5;

// The number of entries: a missing file counts 0; a count beyond ten counts as a full list.
int ReadCount(Door& door) {
  if (!door.kit.files.Exists(kCountFile)) return 0;
  host::File file;
  OpenOrFail(door, kCountFile, "R", &file, kCountLength);
  std::string record;
  file.ReadRecord(1, &record);
  file.Close();
  return static_cast<int>(std::clamp(text::NumericValue(record), 0.0, static_cast<double>(kLastCallersMax)));
}

void WriteRecordOf(Door& door, const char* path, int recordLength, int number, std::string_view data) {
  host::File file;
  OpenOrFail(door, path, "R", &file, recordLength);
  WriteOrFail(path, file.WriteRecord(number, data));
  WriteOrFail(path, file.Close());
}

std::string ThisCall(Door& door) {
  host::DateTime now = door.kit.clock.Now();
  return LastCallerRecord(text::DateText(now.year, now.month, now.day),
                          text::TimeText(now.hour, now.minute, now.second), door.kit.caller.userName,
                          door.kit.state.nodeNumber);
}

// Another node holds NO: give it 5 seconds to finish.
void WaitForOtherNode(Door& door) {
  link::Delay(door.kit, kBusyWaitSeconds);
  if (!HeldByOther(door, kBusySign)) return;  // it has finished; this call stays unlisted
  LogDoorError(door, "LAST10C.LOG Error.");
  ShowTimedMessage(door, "KESL: LAST10C.LOG Error - Report to your SysOp.", 5, 21, 3);
}

// The place of a file of the work directory (the current directory now),
// which stays right when the door has moved on to another directory.
std::string InWorkDirectory(Door& door, const char* name) { return door.kit.files.Resolve(name).hostPath; }

// Makes and holds one of the replacement's files; a leftover of a stopped
// replacement that had the name is removed and logged.
int MakeReplacementFile(Door& door, const char* name, host::HeldFile* file) {
  int error = file->Make(door.kit.files, InWorkDirectory(door, name));
  if (file->removedLeftover()) LogRemovedLeftover(door, name);
  return error;
}

// Drops the oldest entry of a full list and adds entry as the newest. NO
// and LAST10C.TMP are this node's while it holds them, and are deleted
// however the replacement ends (LAST10C.TMP unless it took the list's place).
// The new list's sync and rename are left under way, NO and the list held
// in the door until FinishLastCallersUpdate.
void ReplaceFullList(Door& door, std::string_view entry) {
  host::FileSystem& files = door.kit.files;
  host::HeldFile sign;
  int error = MakeReplacementFile(door, kBusySign, &sign);
  if (error == host::dos_error::kFileExists) return WaitForOtherNode(door);
  WriteOrFail(kBusySign, error);
  if (files.Exists(kListFile)) WriteOrFail(kBusySign, files.Copy(kListFile, kBusySign));

  host::File list;
  OpenOrFail(door, kListFile, "R", &list, kRecordLength);
  host::HeldFile next;
  WriteOrFail(kNewListFile, MakeReplacementFile(door, kNewListFile, &next));
  std::string record;
  for (int k = 2; k <= kLastCallersMax; ++k) {
    list.ReadRecord(k, &record);  // a missing record reads as blanks
    WriteOrFail(kNewListFile, next.file().Write(record));
  }
  list.Close();
  WriteOrFail(kNewListFile, next.file().Write(entry));
  WriteOrFail(kNewListFile, next.StartPutInPlace(InWorkDirectory(door, kListFile)));
  door.lastCallersSign = std::move(sign);
  door.lastCallersList = std::move(next);
  // Finished before the door first waits: other nodes find NO no longer than
  // the sync takes, as before.
  door.kit.hooks.beforeWait = [&door] { FinishLastCallersUpdate(door); };
}

}  // namespace

std::string LastCallerRecord(std::string_view date, std::string_view time, std::string_view userName, int node) {
  return text::PadOrCut(date, 10) + text::PadOrCut(time, 8) + text::PadOrCut(userName, 26) +
         text::PadOrCut(text::Cut(text::NumberText(node), 2), 2);
}

void UpdateLastCallers(Door& door) {
  StartLastCallersUpdate(door);
  FinishLastCallersUpdate(door);
}

void StartLastCallersUpdate(Door& door) {
  FinishLastCallersUpdate(door);
  EnterWorkDirectory(door);
  int count = ReadCount(door);
  std::string entry = ThisCall(door);
  if (count >= kLastCallersMax) return ReplaceFullList(door, entry);
  ++count;
  WriteRecordOf(door, kCountFile, kCountLength, 1, text::NumberText(count));
  WriteRecordOf(door, kListFile, kRecordLength, count, entry);
}

void FinishLastCallersUpdate(Door& door) {
  door.kit.hooks.beforeWait = nullptr;
  host::HeldFile sign = std::move(door.lastCallersSign);  // NO goes last, however this ends
  host::HeldFile list = std::move(door.lastCallersList);
  if (!list.held()) return;
  WriteOrFail(kListFile, list.FinishPutInPlace());
  WriteOrFail(kListFile, list.Release());
}

void ShowLastCallers(Door& door) {
  FinishLastCallersUpdate(door);
  EnterWorkDirectory(door);
  link::DisplayFile(door.kit, "LAST10C.ANS");
  ShowMinutesLeft(door, 15, 62);
  int count = ReadCount(door);
  if (count > 0 && door.kit.files.Exists(kListFile)) {
    host::File list;
    OpenOrFail(door, kListFile, "R", &list, kRecordLength);
    std::string r;
    for (int k = 1; k <= count; ++k) {
      list.ReadRecord(k, &r);
      // The entries are the callers' data: shown as they are, never as codes.
      link::PrintAt(door.kit,
                    "@X03 Node:@X13" + link::Literal(r.substr(44, 2)) + "@X02  " + link::Literal(r.substr(0, 10)) +
                        "  @X0F" + link::Literal(r.substr(10, 8)) + "  @X1F" + link::Literal(r.substr(18, 26)),
                    k + 3, 11, 10, 0);
    }
  }
  link::CallState& state = door.kit.state;
  state.inputBuffer.clear();
  // Only M ends the screen: Enter alone asks again (without ANSI there is no prompt to answer).
  do {
    AskAt(door, "", 1, 15, 12, 4, "Mm");
  } while (state.inputBuffer != "M" && state.ansiLevel != 0);
}

}  // namespace kesl::door
