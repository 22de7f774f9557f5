/*
 * Keeps the door's side of the request lists in the work directory. Requests are appended as
 * records, first the files on the caller's own list, then one line for him on the shared list;
 * removal rewrites a shared list through a temporary file. Another program at work is reported to
 * the caller and by the return value, while other failures go to WriteOrFail or FailWith.
 * requestListName must be set before a request is added or removed.
 */
#include "door/request_exchange.h"

#include "door/door_files.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "exchange/marker.h"
#include "host/dos_error.h"
#include "text/fields.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

// Drops the lines whose field `field` (0-based), trimmed, is `key`.
bool RemoveLinesWithField(Door& door, std::string_view sharedName, std::string_view tempName, size_t field,
                          const std::string& key) {
  const std::string shared = WorkFile(door, std::string(sharedName));
  exchange::RewriteResult result = exchange::RewriteFile(
      door.kit.files, shared, WorkFile(door, std::string(tempName)),
      [&](std::string* line) {
        std::vector<std::string> fields = exchange::SplitFields(*line);
        // True keeps the line. The size test guards the index: for field 1, a line with a single
        // field is kept without reading fields[1].
        return fields.size() <= field || fields[field] != key;
      },
      /*deleteWhenEmpty=*/true);
  if (!result.leftover.empty()) LogRemovedLeftover(door, result.leftover);
  if (result.error == host::dos_error::kFileExists) {  // another program's rewrite: nothing changed
    ShowTryLater(door);
    return false;
  }
  // A missing list counts as success, since there is no line to remove.
  if (result.error != 0 && result.error != host::dos_error::kFileNotFound) FailWith(shared, result.error, "rewriting");
  return true;
}

}  // namespace

std::string WorkFile(const Door& door, const std::string& name) { return door.settings.workDir + "\\" + name; }

void ShowTryLater(Door& door) {
  ShowTimedMessage(door, "Try Latter, @X0FProcessing@X0C Data on other Node...", 3, 16, 2);
}

bool CheckRequestLock(Door& door) {
  exchange::MarkerSearch search = exchange::FindBusyMarker(door.kit.files, door.settings.workDir);
  for (const std::string& path : search.removed) LogRemovedLeftover(door, path);
  if (search.busy) ShowTryLater(door);
  return search.busy;
}

void AppendRequestedFile(Door& door, const std::string& fileName) {
  DoorCall& call = door.call;
  // The name is trimmed before it is joined: dirPath D:\GAMES and "ABC.ZIP " give
  // D:\GAMES\ABC.ZIP.
  exchange::RequestedFileRecord record{text::TrimBoth(text::NumberText(call.cdNumber)), call.currentCd.name,
                                       call.dirPath + "\\" + text::TrimBoth(fileName), DateStamp(door)};
  const std::string list = WorkFile(door, call.requestListName);
  WriteOrFail(list, exchange::AppendRecord(door.kit.files, list, record));
  // Set only after the record is written; ChooseDirectory reads it to decide whether the caller's
  // request line is due.
  call.requestMade = true;
}

void AppendUserRequest(Door& door) {
  // The list name goes first because RemoveUserRequest finds the line by field 0.
  exchange::RequestRecord record{door.call.requestListName, door.kit.caller.userName, DateStamp(door)};
  const std::string requests = WorkFile(door, std::string(exchange::kRequestsFile));
  WriteOrFail(requests, exchange::AppendRecord(door.kit.files, requests, record));
}

bool RemoveUserRequest(Door& door) {
  return RemoveLinesWithField(door, exchange::kRequestsFile, exchange::kRequestsDoorTemp, 0,
                              door.call.requestListName);
}

// Here the key is the second field, and its name comes from callerCode, so requestListName plays
// no part.
bool RemoveWaitingEntry(Door& door) {
  return RemoveLinesWithField(door, exchange::kWaitingFile, exchange::kWaitingTemp, 1,
                              exchange::WaitingListName(door.call.callerCode));
}

}  // namespace kesl::door
