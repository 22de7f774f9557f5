#include "door/waiting_files.h"

#include <algorithm>
#include <cstdint>

#include "door/door_files.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/request_exchange.h"
#include "door/transfer.h"
#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/listed_names.h"
#include "exchange/working_list.h"
#include "host/dos_error.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/numeric_value.h"

namespace kesl::door {

namespace {

enum class Outcome { kNext, kStop, kHungUp };

exchange::WorkingList CallersWorkingList(const Door& door) {
  return exchange::WorkingListOf(door.settings.workDir, door.call.callerCode);
}

void LogLeftovers(Door& door, exchange::WorkingList& list) {
  for (const std::string& path : list.removedLeftovers) LogRemovedLeftover(door, path);
  list.removedLeftovers.clear();
}

// Strikes `path` from the working copy of the waiting list ({code}.OKT).
void RemoveWaitingLine(Door& door, exchange::WorkingList& list, const std::string& path) {
  int error = exchange::StrikeFromWorkingCopy(door.kit.files, list, path);
  LogLeftovers(door, list);
  if (error != 0) FailWith(list.workingCopy, error, "striking a file from");
}

bool IsCallersWaitingFile(Door& door, const std::string& path) {
  return exchange::IsWaitingFile(door.kit.files, door.settings.workDir, door.call.callerCode, path);
}

// A listed file that is gone can never be sent: it is dropped from the
// list, and the sysop finds the reason in the error log.
void DropMissingFile(Door& door, exchange::WorkingList& list, const std::string& path) {
  LogDoorError(door, path + " Not Exist.");
  ShowTimedMessage(door, "Transfering Error: @X0F" + link::Literal(path) + "@X02 Not Exist...    ", 5, 21, 3);
  RemoveWaitingLine(door, list, path);
}

// The "Starting Zmodem DownLoad" line has served once the sender is done;
// the messages that follow on its row are shorter.
void EraseStartingLine(Door& door) {
  link::Locate(door.kit, 22, 79);
  link::EraseToColumn(door.kit, 3);
}

// One waiting file: checked against time and allowance, sent, struck,
// charged, logged and deleted.
Outcome CollectFile(Door& door, exchange::WorkingList& list, const std::string& path) {
  link::DoorKit& kit = door.kit;
  DoorCall& call = door.call;
  // A line that names no file of the caller's waiting directory is a missing file:
  // nothing is sent or deleted through it.
  if (!IsCallersWaitingFile(door, path) || !kit.files.Exists(path)) {
    DropMissingFile(door, list, path);
    return Outcome::kNext;
  }
  const int32_t bytes = static_cast<int32_t>(std::clamp<int64_t>(kit.files.Size(path), 0, INT32_MAX));
  const double minutes = text::NumericValue(EstimateMinutes(door, bytes));
  const float minutesLeft = ShowMinutesLeft(door, 14, 62);
  const std::string refusal = TransferRefusal(minutes, minutesLeft, bytes, call.byteLimit);
  if (!refusal.empty()) {  // skipped: it stays on the list for a later call
    ShowTimedMessage(door, refusal, 3, 20, 3);
    return Outcome::kNext;
  }

  ShowTimedMessage(door, "Starting Zmodem DownLoad of @X0F" + link::Literal(path) + "@X02 ...", 0, 22, 3);
  // A sender that could not start sent nothing, and would not start for the
  // next file either: the file stays listed and on the disk. After a lost
  // carrier nothing is written to the line (that would end the call before
  // the waiting list is put back).
  const SendResult sent = RunZmodemSender(door, path);
  if (sent.callerHungUp) return Outcome::kHungUp;
  if (sent.outcome == SendOutcome::kNotStarted) return Outcome::kStop;
  const SendOutcome outcome = sent.outcome;
  EraseStartingLine(door);
  // A file the caller did not get (no Zmodem on the caller's side, an
  // abort), and any file of a local call, which has no caller line, stays
  // listed and on the disk for the caller's next call.
  if (outcome != SendOutcome::kDelivered || kit.state.connectRate == 0) return Outcome::kNext;

  RemoveWaitingLine(door, list, path);
  call.byteLimit -= bytes;
  WriteActivityLog(door, "$ " + LogStamp(door) + " KESL v1.2b, ReqFile DL: " + path);
  ShowMinutesLeft(door, 14, 62);
  kit.files.Delete(path);
  return Outcome::kNext;
}

// Sends the first `count` paths of the waiting list. True when the caller
// hung up meanwhile.
bool CollectListedFiles(Door& door, exchange::WorkingList& list) {
  host::File waiting;
  OpenOrFail(door, list.waitingList, "I", &waiting);
  std::string line;
  Outcome outcome = Outcome::kNext;
  for (int64_t k = 0; k < list.copiedLines && text::ReadLine(waiting, &line); ++k) {
    const std::string path = text::TrimBoth(line);
    if (path.empty()) continue;
    outcome = CollectFile(door, list, path);
    if (outcome != Outcome::kNext) break;
  }
  waiting.Close();
  return outcome == Outcome::kHungUp;
}

}  // namespace

void CollectWaitingFiles(Door& door) {
  link::DoorKit& kit = door.kit;
  exchange::WorkingList list = CallersWorkingList(door);
  int started = exchange::StartWorkingCopy(kit.files, list);
  LogLeftovers(door, list);
  if (started == host::dos_error::kFileNotFound) return;  // the sysop deleted the files meanwhile
  if (started == host::dos_error::kFileExists) return ShowTryLater(door);  // the caller's download on another node
  if (started != 0) FailWith(list.waitingList, started, "copying");
  const bool hungUp = CollectListedFiles(door, list);
  int error = exchange::FoldWorkingCopy(kit.files, list);
  LogLeftovers(door, list);
  if (error != 0 && error != host::dos_error::kFileNotFound) FailWith(list.waitingList, error, "putting back");

  if (hungUp) return;
  if (kit.files.Size(list.waitingList) > 0) {
    ShowTimedMessage(door, "Don't forget to DL your @X0FFILES@X02 next time...", 5, 22, 3);
    return;
  }
  while (HeldByOther(door, WorkFile(door, std::string(exchange::kWaitingTemp))))
    ShowTimedMessage(door, "Stay tuned, @X0FProcessingG@X0C Data on other Node...", 3, 15, 2);
  // The server may have listed new files since: then the list stays.
  if (exchange::DeleteIfEmpty(kit.files, list.waitingList)) RemoveWaitingEntry(door);
}

void DeclineWaitingFiles(Door& door) {
  if (CheckRequestLock(door)) return;
  ShowTimedMessage(door, "OK, in that case, wait until @X0FDELETING@X0C Requested Files...", 5, 15, 2);
  if (!RemoveWaitingEntry(door)) return;
  host::FileSystem& files = door.kit.files;
  const std::string waitingList = CallersWorkingList(door).waitingList;
  // A listed file that is gone already needs no deleting; a line naming
  // anything but a file of the caller's waiting directory names none.
  int error = exchange::ReadAndDelete(files, waitingList, [&](const std::string& line) {
    const std::string path = text::TrimBoth(line);
    if (!path.empty() && IsCallersWaitingFile(door, path)) files.Delete(path);
  });
  if (error != 0 && error != host::dos_error::kFileNotFound) FailWith(waitingList, error, "reading and deleting");
}

}  // namespace kesl::door
