#include "server/process_by_user.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "exchange/listed_names.h"
#include "screen/list_dialog.h"
#include "screen/message_box.h"
#include "server/cd_drive.h"
#include "server/desktop.h"
#include "server/serve_file.h"
#include "server/served_batch.h"
#include "server/server_boxes.h"
#include "server/server_log.h"
#include "server/user_base.h"
#include "text/dates.h"
#include "text/fields.h"
#include "text/items.h"

namespace kesl::server {

namespace {

// The paths of the disc being served, one per line, in the work directory.
constexpr char kCurrentFiles[] = "CURRENT.FIL";

struct ListedCaller {
  exchange::RequestRecord record;
  int64_t lineNumber = 0;  // in USEROFRL.DAT, from 1
  std::string lineText;
};

std::string CallerLine(const exchange::RequestRecord& r) {
  return text::PadOrCut(r.callerName, 20) + "  File: " + text::PadOrCut(r.requestFile, 12) + "  Date: " + r.requestDate;
}

std::string FileLine(const Server& server, const exchange::RequestedFileRecord& r) {
  return "CD: " + text::PadOrCut(r.cdTitle, 16) + "  File: " + text::PadOrCut(PathOnDrive(server, r.cdPath), 36) +
         text::TrimRight(r.cdNumber);
}

// The request's CD number read as a decimal number; false when it is none.
bool RequestedNumber(const std::string& field, int64_t* number) {
  const std::string digits = text::TrimBoth(field);
  return std::from_chars(digits.data(), digits.data() + digits.size(), *number).ec == std::errc();
}

// Whether a request is for the disc of CD number `disc`: the disc in the
// drive, whose number was checked. Titles alone do not tell discs apart
// ("SHAREWARE VOL 1" and "SHAREWARE VOL 2" share their first 14 characters).
bool ForDisc(const exchange::RequestedFileRecord& record, int64_t disc) {
  int64_t number = 0;
  return RequestedNumber(record.cdNumber, &number) && number == disc;
}

// Whether a line of the request list is served with the disc of CD number
// `disc`. A line that is no request cannot be served and goes with it.
bool ServedWithDisc(const std::string& line, int64_t disc) {
  exchange::RequestedFileRecord record;
  return !exchange::ParseRecord(line, &record) || ForDisc(record, disc);
}

// The caller chosen from the list; false when the sysop stops.
bool ChooseCaller(Server& server, const std::vector<ListedCaller>& callers, const std::vector<std::string>& lines,
                  const ListedCaller** chosen) {
  for (;;) {
    const int choice = PickOrCancel(server, "Process User:", lines, 60, kCancelProcessing);
    if (choice == 0) return false;
    const ListedCaller& listed = callers[static_cast<size_t>(choice - 1)];
    server.caller.name = text::TrimRight(listed.record.callerName);
    server.caller.requestList = listed.record.requestFile;
    server.caller.code = exchange::CodeOfListName(listed.record.requestFile);
    const int answer =
        AskQuestion(server, "Process File Request for " + server.caller.name + " ?", 10, 70, "OK", "GO BACK");
    if (answer == 2) continue;
    *chosen = &listed;
    return answer == 1;
  }
}

// Removes the caller's line from USEROFRL.DAT: the remembered line when it
// is still there unchanged, else (a door changed the file meanwhile) the
// first line equal to it.
void RemoveRequestLine(Server& server, const ListedCaller& listed) {
  auto remove = [&](auto drop) {
    int64_t number = 0;
    bool removed = false;
    const exchange::RewriteResult result = exchange::RewriteFile(
        server.files, exchange::kRequestsFile, exchange::kRequestsServerTemp,
        [&](std::string* line) {
          if (removed || !drop(++number, *line)) return true;
          removed = true;
          return false;
        },
        true);
    // A failed rewrite is reported once, and not tried again.
    return !ReportRewrite(server, std::string(exchange::kRequestsFile), result) || removed;
  };
  if (remove([&](int64_t n, const std::string& line) { return n == listed.lineNumber && line == listed.lineText; }))
    return;
  remove([&](int64_t, const std::string& line) { return line == listed.lineText; });
}

// The disc of a line of the file list, chosen and confirmed; false when the
// sysop stops.
bool ChooseDisc(Server& server, const std::vector<exchange::RequestedFileRecord>& records,
                const std::vector<std::string>& lines, std::string* title, std::string* number) {
  for (;;) {
    const int choice = PickOrCancel(server, "File Request:", lines, 60, kCancelProcessing);
    if (choice == 0) return false;
    *title = text::TrimmedColumns(lines[static_cast<size_t>(choice - 1)], 5, 14);
    *number = records[static_cast<size_t>(choice - 1)].cdNumber;
    const int answer = AskQuestion(server, "Process '" + *title + "-CD' for " + server.caller.name + " ?", 15, 65,
                                   "YES", "GO BACK");
    if (answer == 2) continue;
    return answer == 1;
  }
}

// Writes the paths of the requests for the disc of CD number `disc` to
// CURRENT.FIL and counts the lines of the request list looked at into
// *looked. 0 or the DOS error that kept CURRENT.FIL from being written.
int CollectDiscFiles(Server& server, int64_t disc, int64_t* looked) {
  host::File current;
  if (int error = server.files.Open(kCurrentFiles, host::FileMode::kOutput, &current)) return error;
  *looked = 0;
  exchange::ReadLines(server.files, server.caller.requestList, [&](const std::string& line) {
    ++*looked;
    exchange::RequestedFileRecord record;
    if (exchange::ParseRecord(line, &record) && ForDisc(record, disc))
      current.WriteLine(PathOnDrive(server, record.cdPath));
    return true;
  });
  return current.Close();
}

// Serves the files of CURRENT.FIL and counts them in the user base, in one
// update, before they leave the request list (so a server stopped between
// the two serves them again and counts them again, never loses a count).
void ServeDiscFiles(Server& server) {
  host::File current;
  if (server.files.Open(kCurrentFiles, host::FileMode::kInput, &current) != 0) return;
  ServedTally tally;
  for (std::string path; text::ReadLine(current, &path);) {
    int64_t bytes = 0;
    if (!path.empty() && ServeFile(server, server.caller.code, path, &bytes)) tally.Add(bytes);
  }
  current.Close();
  if (tally.files > 0) CountServedFiles(server, server.caller.name, server.caller.code, tally.files, tally.bytes);
}

// The caller's line in WAITREQF.DAT unless the caller has one: the whole
// name, or the same waiting list.
void AddWaitingLine(Server& server) {
  const std::string waitList = exchange::WaitingListName(server.caller.code);
  bool listed = false;
  exchange::ReadRecords<exchange::WaitingCallerRecord>(
      server.files, exchange::kWaitingFile, [&](const exchange::WaitingCallerRecord& r) {
        listed = text::TrimRight(r.callerName) == server.caller.name || r.waitList == waitList;
        return !listed;
      });
  if (listed) return;
  const host::DateTime now = server.clock.Now();
  exchange::AppendRecord(server.files, exchange::kWaitingFile,
                         exchange::WaitingCallerRecord{server.caller.name, waitList,
                                                       text::DateText(now.year, now.month, now.day)});
}

}  // namespace

bool ServeCallerRequests(Server& server) {
  host::FileSystem& files = server.files;
  const std::string& list = server.caller.requestList;
  for (;;) {
    // A name that is no request list of the work directory names none: it is dropped as a missing one.
    if (server.caller.code.empty()) {
      ShowShortMessage(server, "Can't find " + list);
      return true;
    }
    const int64_t count = exchange::CountFileRecords(files, list, exchange::RequestedFileRecord::kFieldCount);
    // A list without a single request has nothing to serve: it goes, as a missing one.
    if (count == 0) exchange::DeleteShared(files, list);
    if (!files.Exists(list)) {
      ShowShortMessage(server, "Can't find " + list);
      return true;
    }
    const std::optional<std::string> drive = AskCdDrive(server);
    if (!drive) return false;
    server.cdRoot = *drive;
    ShowCount(server, static_cast<long>(count), " Record(s) Found.");
    std::vector<exchange::RequestedFileRecord> records;
    std::vector<std::string> lines;
    exchange::ReadRecords<exchange::RequestedFileRecord>(files, list, [&](const exchange::RequestedFileRecord& r) {
      records.push_back(r);
      lines.push_back(FileLine(server, r));
      return true;
    });

    std::string title, number;
    if (!ChooseDisc(server, records, lines, &title, &number)) return false;
    int64_t wanted = 0;
    if (!RequestedNumber(number, &wanted) || ComputeCdNumber(server) != wanted) {
      ShowWrongDisc(server, title);
      return false;
    }
    const std::string directory = WaitingDirectory(server, server.caller.code);
    if (!EnsureWaitingDirectory(server, directory)) return false;

    int64_t looked = 0;
    if (int error = CollectDiscFiles(server, wanted, &looked)) {
      ShowServingBox(server, std::string(kCurrentFiles) + " ERROR: " + std::to_string(error));
      return false;
    }
    ServeDiscFiles(server);
    // The served requests leave the list in one atomic rewrite; requests a
    // door appended meanwhile (past the lines looked at) stay.
    int64_t lineNumber = 0;
    const exchange::RewriteResult rest = exchange::RewriteFile(
        files, list, exchange::kRequestListTemp,
        [&](std::string* line) { return ++lineNumber > looked || !ServedWithDisc(*line, wanted); }, true);
    files.Delete(kCurrentFiles);
    if (!rest.leftover.empty()) LogRemovedLeftover(server, rest.leftover);
    if (rest.error != 0 && rest.error != 2) {
      LogFailedRewrite(server, list, rest.error);
      ShowServingBox(server, list + " ERROR: " + std::to_string(rest.error));
      return false;
    }
    if (rest.error == 0 && rest.kept > 0) {
      ShowServingBox(server, "More Requests Found !");
      DrawDesktop(server);
      continue;
    }
    ShowServingBox(server, "All Requests Processed in:||" + directory);
    AddWaitingLine(server);
    return true;
  }
}

void ProcessByUser(Server& server) {
  FinishLeftoverBatch(server);
  host::FileSystem& files = server.files;
  const std::string requests(exchange::kRequestsFile);
  exchange::DeleteIfEmpty(files, requests);
  if (!files.Exists(requests)) return ShowShortMessage(server, "No Request Found.");

  ShowCount(server,
            static_cast<long>(exchange::CountFileRecords(files, requests, exchange::RequestRecord::kFieldCount)),
            " Request(s) Found.");
  std::vector<ListedCaller> callers;
  std::vector<std::string> lines;
  int64_t number = 0;
  exchange::ReadLines(files, requests, [&](const std::string& line) {
    ++number;
    ListedCaller listed;
    if (exchange::ParseRecord(line, &listed.record)) {
      listed.lineNumber = number;
      listed.lineText = line;
      lines.push_back(CallerLine(listed.record));
      callers.push_back(std::move(listed));
    }
    return true;
  });

  const ListedCaller* chosen = nullptr;
  if (ChooseCaller(server, callers, lines, &chosen)) {
    if (!server.caller.code.empty()) UpdateUserBase(server, server.caller.name, server.caller.code, 0);
    if (ServeCallerRequests(server)) RemoveRequestLine(server, *chosen);
  }
  exchange::DeleteIfEmpty(files, requests);
  DrawDesktop(server);
}

}  // namespace kesl::server
