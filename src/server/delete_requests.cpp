#include "server/delete_requests.h"

#include <string>
#include <vector>

#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "exchange/listed_names.h"
#include "host/dos_error.h"
#include "screen/list_dialog.h"
#include "server/desktop.h"
#include "server/server_boxes.h"
#include "server/server_log.h"
#include "text/fields.h"

namespace kesl::server {

namespace {

// One record of the shared file, as listed.
struct Entry {
  ListedLine line;
  std::string listLine;  // name (20), "  File: ", file (12), "  Date: ", date
  std::string name;      // the name as the list shows it, trailing blanks removed
  std::string file;      // the caller's request list or waiting list
};

Entry EntryOf(const std::string& name, const std::string& file, const std::string& date) {
  Entry entry;
  entry.listLine = text::PadOrCut(name, 20) + "  File: " + text::PadOrCut(file, 12) + "  Date: " + date;
  entry.name = text::TrimRight(text::Cut(name, 20));
  entry.file = file;
  return entry;
}

bool RequestEntry(const std::string& line, Entry* entry) {
  exchange::RequestRecord r;
  if (!exchange::ParseRecord(line, &r)) return false;
  *entry = EntryOf(r.callerName, r.requestFile, r.requestDate);
  return true;
}

bool WaitingEntry(const std::string& line, Entry* entry) {
  exchange::WaitingCallerRecord r;
  if (!exchange::ParseRecord(line, &r)) return false;
  *entry = EntryOf(r.callerName, r.waitList, r.processedDate);
  return true;
}

// What tells the two deletions apart.
struct Deletion {
  std::string_view sharedFile, temporaryFile;
  bool deleteWhenEmpty;  // WAITREQF.DAT goes when empty; USEROFRL.DAT stays, size 0
  size_t fieldsPerRecord;
  bool (*entryOf)(const std::string& line, Entry* entry);
  const char* noneFound;
  const char* countText;
  const char* title;
  const char* questionEnd;  // after "Delete " + name
};

const Deletion kRequests = {.sharedFile = exchange::kRequestsFile,
                            .temporaryFile = exchange::kRequestsServerTemp,
                            .deleteWhenEmpty = false,
                            .fieldsPerRecord = exchange::RequestRecord::kFieldCount,
                            .entryOf = RequestEntry,
                            .noneFound = "No Request Found.",
                            .countText = " Requests Found.",
                            .title = "Delete Request:",
                            .questionEnd = " File Request ?"};
const Deletion kWaiting = {.sharedFile = exchange::kWaitingFile,
                           .temporaryFile = exchange::kWaitingTemp,
                           .deleteWhenEmpty = true,
                           .fieldsPerRecord = exchange::WaitingCallerRecord::kFieldCount,
                           .entryOf = WaitingEntry,
                           .noneFound = "No Old Files Found.",
                           .countText = " Record(s) Found.",
                           .title = "Delete Files:",
                           .questionEnd = " Old Files ?"};

// The records of the shared file, after the busy markers are gone; false,
// with "none found" shown, when there are none (an empty file is deleted).
bool ListEntries(Server& server, const Deletion& d, std::vector<Entry>* entries) {
  host::FileSystem& files = server.files;
  if (exchange::DeleteIfEmpty(files, d.sharedFile)) {
    ShowShortMessage(server, d.noneFound);
    return false;
  }
  WaitForServerMarkers(server);
  const int64_t count = exchange::CountFileRecords(files, d.sharedFile, d.fieldsPerRecord);
  ShowCount(server, static_cast<long>(count), d.countText);
  int64_t number = 0;
  exchange::ReadLines(files, d.sharedFile, [&](const std::string& line) {
    Entry entry;
    ++number;
    if (d.entryOf(line, &entry)) {
      entry.line = {number, line};
      entries->push_back(std::move(entry));
    }
    return true;
  });
  // The other side may have emptied the file while the markers were waited for.
  if (!entries->empty()) return true;
  exchange::DeleteIfEmpty(files, d.sharedFile);
  ShowShortMessage(server, d.noneFound);
  return false;
}

// The entry the sysop confirms; nullptr when the sysop gives up.
const Entry* ChooseEntry(Server& server, const Deletion& d, const std::vector<Entry>& entries) {
  std::vector<std::string> lines;
  for (const Entry& e : entries) lines.push_back(e.listLine);
  for (;;) {
    const int chosen = PickOrCancel(server, d.title, lines, 60, {"Cancel Deleting ?", 15, 65});
    if (chosen == 0) return nullptr;
    const Entry& entry = entries[static_cast<size_t>(chosen - 1)];
    const int answer = AskQuestion(server, "Delete " + entry.name + d.questionEnd, 15, 65, "OK", "GO BACK");
    if (answer == 2) continue;
    return answer == 1 ? &entry : nullptr;
  }
}

std::string ErrorOn(int error, std::string_view name) {
  return "Error " + std::to_string(error) + " on " + std::string(name);
}

// Removes the chosen record; false, with the reason shown, when it cannot.
// The markers are waited for again: the sysop may have taken a while.
bool RemoveEntry(Server& server, const Deletion& d, const Entry& entry) {
  WaitForServerMarkers(server);
  const exchange::RewriteResult result =
      RemoveListedLine(server.files, d.sharedFile, d.temporaryFile, entry.line, d.deleteWhenEmpty);
  if (!result.leftover.empty()) LogRemovedLeftover(server, result.leftover);
  if (result.error) {
    LogFailedRewrite(server, std::string(d.sharedFile), result.error);
    ShowShortMessage(server, ErrorOn(result.error, d.sharedFile));
  } else if (result.removed == 0) {
    ShowShortMessage(server, "Record Already Gone.");
  }
  return result.error == 0 && result.removed > 0;
}

bool IsGone(int error) { return error == host::dos_error::kFileNotFound || error == host::dos_error::kPathNotFound; }

void ShowListError(Server& server, int error, const std::string& list) {
  if (IsGone(error)) ShowShortMessage(server, list + " Not Found.");
  else if (error) ShowShortMessage(server, ErrorOn(error, list));
}

// Every listed file is deleted and shown, then the list; under the list's
// lock, so a door folding its working copy back meanwhile finds it gone.
// A listed file that is gone already is shown all the same: it no longer
// waits, which is what the sysop asked for. A line that names no file of the
// caller's waiting directory deletes nothing and counts as such a file.
void DeleteWaitingFiles(Server& server, const std::string& waitList) {
  host::FileSystem& files = server.files;
  const std::string code = exchange::CodeOfListName(waitList);
  const int error = exchange::ReadAndDelete(files, waitList, [&](const std::string& line) {
    const std::string path = text::TrimBoth(line);
    if (path.empty()) return;
    const int deleteError = exchange::IsWaitingFile(files, server.settings.workDir, code, path)
                                ? files.Delete(path)
                                : host::dos_error::kFileNotFound;
    if (deleteError == 0 || IsGone(deleteError)) ShowProgress(server, path);
    else ShowMessageRow(server, "  Processing " + path + " --> Error " + std::to_string(deleteError));
  });
  ShowListError(server, error, waitList);
}

// Where the listed line is now: 0 when no line reads as listed.
int64_t FindListedLine(host::FileSystem& files, std::string_view sharedFile, const ListedLine& listed) {
  int64_t number = 0, firstSame = 0, found = 0;
  exchange::ReadLines(files, sharedFile, [&](const std::string& line) {
    ++number;
    if (line != listed.text) return true;
    if (number == listed.number) found = number;
    else if (firstSame == 0) firstSame = number;
    return found == 0;
  });
  return found ? found : firstSame;
}

}  // namespace

exchange::RewriteResult RemoveListedLine(host::FileSystem& files, std::string_view sharedFile,
                                         std::string_view temporaryFile, const ListedLine& listed,
                                         bool deleteWhenEmpty) {
  // The line is looked for first and then removed only when it is still at
  // the place found; a change in between is looked for again.
  constexpr int kAttempts = 3;
  exchange::RewriteResult result;
  std::string leftover;  // of any attempt
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int64_t at = FindListedLine(files, sharedFile, listed);
    if (at == 0) {
      result = {};
      break;
    }
    int64_t number = 0;
    auto keep = [&](std::string* line) { return ++number != at || *line != listed.text; };
    result = exchange::RewriteFile(files, sharedFile, temporaryFile, keep, deleteWhenEmpty);
    if (!result.leftover.empty()) leftover = result.leftover;
    if (result.error || result.removed > 0) break;
  }
  result.leftover = leftover;
  return result;
}

void DeleteUserRequest(Server& server) {
  std::vector<Entry> entries;
  if (!ListEntries(server, kRequests, &entries)) return;
  const Entry* chosen = ChooseEntry(server, kRequests, entries);
  if (chosen && RemoveEntry(server, kRequests, *chosen)) {
    // A name that is no request list of the work directory names none.
    const bool named = !exchange::CodeOfListName(chosen->file).empty();
    ShowListError(server, named ? exchange::DeleteShared(server.files, chosen->file) : host::dos_error::kFileNotFound,
                  chosen->file);
  }
  DrawDesktop(server);
}

void DeleteOldFiles(Server& server) {
  std::vector<Entry> entries;
  if (!ListEntries(server, kWaiting, &entries)) return;
  const Entry* chosen = ChooseEntry(server, kWaiting, entries);
  if (chosen && RemoveEntry(server, kWaiting, *chosen)) {
    // A name that is no waiting list of the work directory names none.
    if (exchange::CodeOfListName(chosen->file).empty())
      ShowListError(server, host::dos_error::kFileNotFound, chosen->file);
    else
      DeleteWaitingFiles(server, chosen->file);
  }
  DrawDesktop(server);
}

}  // namespace kesl::server
