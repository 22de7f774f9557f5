#include "door/global_download.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "door/door_files.h"
#include "door/door_input.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/tag_store.h"
#include "door/transfer.h"
#include "host/dos_name.h"
#include "link/file_helpers.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/number_text.h"
#include "text/numeric_value.h"

namespace kesl::door {

namespace {

constexpr char kNameList[] = "DL.LST";
constexpr size_t kNameLength = 12;
// Letters in both cases, digits and _ - . ! # $ % & ~ `.
constexpr std::string_view kNameKeys =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.!#$%&~`";


bool IsZipPath(const std::string& path) { return path.size() >= 3 && path.compare(path.size() - 3, 3, "ZIP") == 0; }

// The prompts, one name a prompt into DL.LST, until an empty answer. The
// first prompt comes whatever inputBuffer holds (the main menu leaves its key there).
void AskNames(Door& door, const std::string& listPath) {
  const std::string& answer = door.kit.state.inputBuffer;
  for (int prompt = 0;;) {
    AskAt(door, "Archive Name @X02<" + text::NumberText(++prompt) + ">@X04 to DL, <Enter for Start>: ", kNameLength,
          21, 3, 4, kNameKeys);
    link::PrintAt(door.kit, std::string(14, ' '), 21, 47, 0, 0);
    if (answer.empty()) break;
    host::File list;
    OpenOrFail(door, listPath, "A", &list);
    WriteOrFail(listPath, list.WriteLine(answer));
    WriteOrFail(listPath, list.Close());
  }
}

// Sends the copy in the node directory; false when it does not fit the
// minutes left or the allowance (the copy is deleted and the download ends).
bool SendCopy(Door& door, const std::string& copy) {
  DoorCall& call = door.call;
  link::DoorKit& kit = door.kit;
  const int32_t bytes = static_cast<int32_t>(std::clamp<int64_t>(kit.files.Size(copy), 0, INT32_MAX));
  const double minutes = text::NumericValue(EstimateMinutes(door, bytes));
  const float minutesLeft = ShowMinutesLeft(door, 14, 62);
  const std::string refusal = TransferRefusal(minutes, minutesLeft, bytes, call.byteLimit);
  if (!refusal.empty()) {
    ShowTimedMessage(door, refusal, 3, 20, 3);
    kit.files.Delete(copy);
    return false;
  }
  if (IsZipPath(copy)) {
    ShowTimedMessage(door, "Attaching Comment to @X0F" + link::Literal(copy) + "@X02 ...      ", 0, 22, 3);
    CommentArchive(door, copy);
  }
  ShowTimedMessage(door, "Starting Zmodem DownLoad of @X0F" + link::Literal(copy) + "@X02 ...", 0, 22, 3);
  // Only a file the sender delivered is charged and logged.
  if (SendWithZmodem(door, copy) == SendOutcome::kDelivered) {
    call.byteLimit -= bytes;
    WriteActivityLog(door, "# " + LogStamp(door) + " KESL v1.2b, GlobalDownLoad: " + copy);
  }
  if (kit.state.connectRate != 0) kit.files.Delete(copy);  // a local call keeps it
  kit.state.inputBuffer.clear();
  ShowMinutesLeft(door, 14, 62);
  return true;
}

// Looks for one name in the directories of the disc and sends the first
// match; false when the download ends (the work directory is current then).
bool FetchName(Door& door, const std::string& name) {
  DoorCall& call = door.call;
  link::DoorKit& kit = door.kit;
  ChangeDirOrFail(door, door.settings.workDir);
  host::File index;
  OpenOrFail(door, call.currentCd.indexFile, "I", &index);
  text::ReadItem(index);  // the header
  const bool plain = IsPlainFileName(name);
  const std::string copy = NodeFile(door, name);
  int directory = 0;
  bool notFound = false;
  while (!text::AtEnd(index)) {
    text::ReadItem(index);  // the list file
    const std::string path = text::ReadItem(index);
    text::ReadItem(index);  // the title
    link::PrintAt(door.kit, "<Dir: " + text::NumberText(++directory) + ">", 21, 65, 9, 0);
    const std::string dirPath = text::TrimBoth(call.currentCd.driveRoot + path);
    const std::string candidate = dirPath + "\\" + name;
    notFound = false;
    // A directory of the index that leads up off the disc holds no file.
    if (!plain || !host::IsPlainDosPath(dirPath) || !kit.files.Exists(candidate)) {
      notFound = true;
      continue;
    }
    const NodeCopy held(door, copy);
    if (!link::CopyFile(kit, candidate, copy)) {
      kit.files.Delete(copy);  // no part copy stays behind
      LogDoorError(door, candidate + " Not Exist.");
      ShowTimedMessage(door, "Transfering Error: @X0F" + link::Literal(copy) + "@X02 Not Exist...    ", 3, 22, 3);
      continue;
    }
    if (!SendCopy(door, copy)) return false;
    break;
  }
  index.Close();
  if (notFound) ShowTimedMessage(door, "Global Download: Seems to be no " + link::Literal(name) + " here...", 3, 21, 3);
  ChangeDirOrFail(door, door.settings.workDir + call.nodeDir);
  return true;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (!host::IsPlainDosName(name) || name.size() > kNameLength || name.front() == '.') return false;
  return name.find_first_not_of(kNameKeys) == std::string_view::npos;
}

void GlobalDownload(Door& door) {
  DoorCall& call = door.call;
  link::DoorKit& kit = door.kit;
  std::string& answer = kit.state.inputBuffer;
  ShowMinutesLeft(door, 14, 62);
  if (call.selectedCd == 0 || call.selectedCd > door.settings.cdCount) {
    ShowTimedMessage(door, "You didn't select any available CD... ", 3, 21, 3);
    return;
  }
  ChangeDirOrFail(door, door.settings.workDir + call.nodeDir);
  const std::string listPath = NodeFile(door, kNameList);
  if (kit.files.Exists(listPath)) kit.files.Delete(listPath);
  call.requestedBytes = 0;

  AskNames(door, listPath);
  if (!kit.files.Exists(listPath)) {
    ShowTimedMessage(door, "User aborted Global Download...                   ", 3, 21, 3);
    answer.clear();
    ChangeDirOrFail(door, door.settings.workDir);
    return;
  }

  host::File list;
  OpenOrFail(door, listPath, "I", &list);
  std::string line;
  while (text::ReadLine(list, &line)) {
    answer = text::TrimRight(line);
    if (!FetchName(door, answer)) break;
  }
  list.Close();
  answer.clear();
  ChangeDirOrFail(door, door.settings.workDir);
}

}  // namespace kesl::door
