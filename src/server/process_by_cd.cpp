#include "server/process_by_cd.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "exchange/listed_names.h"
#include "host/ascii.h"
#include "host/dos_name.h"
#include "exchange/marker.h"
#include "host/matching_files.h"
#include "screen/list_dialog.h"
#include "screen/message_box.h"
#include "server/cd_drive.h"
#include "server/desktop.h"
#include "server/serve_file.h"
#include "server/served_batch.h"
#include "server/server_log.h"
#include "server/server_boxes.h"
#include "server/user_base.h"
#include "text/dates.h"
#include "text/fields.h"

namespace kesl::server {

namespace {

const std::string kRequests(exchange::kRequestsFile);
const std::string kPendingCds(exchange::kPendingCdsFile);

std::string CodeOf(const std::string& listName) { return exchange::CodeOfListName(listName); }
// The job file of a disc; "" (no file) for a CD number that could lead off the work directory.
std::string JobFileOf(const std::string& cdNumber) {
  return host::JoinPlainName("", text::TrimBoth(cdNumber) + ".DAT");
}

// Holds the processing marker while a step reads or removes requests; a
// leftover of a stopped server is removed and logged.
class ProcessingMarker {
 public:
  explicit ProcessingMarker(Server& server) {
    exchange::MakeMarker(server.files, exchange::kProcessingMarker, &marker_);
    if (marker_.removedLeftover()) LogRemovedLeftover(server, std::string(exchange::kProcessingMarker));
  }

 private:
  host::HeldFile marker_;  // deleted with the marker object
};

template <typename Record>
std::vector<Record> AllRecords(Server& server, const std::string& file) {
  std::vector<Record> records;
  exchange::ReadRecords<Record>(server.files, file, [&](const Record& record) {
    records.push_back(record);
    return true;
  });
  return records;
}

// The job files and the disc list a stopped server left: their jobs would
// be served again (they are gathered afresh from the request lists).
void RemoveLeftoverJobs(Server& server) {
  if (!server.files.Exists(kPendingCds)) return;
  for (const exchange::PendingCdRecord& cd : AllRecords<exchange::PendingCdRecord>(server, kPendingCds))
    if (!JobFileOf(cd.cdNumber).empty()) exchange::DeleteShared(server.files, JobFileOf(cd.cdNumber));
  exchange::DeleteShared(server.files, kPendingCds);
}

// Gathers the requests: every requested file of every pending request list
// into the job file of its disc, each disc once in REQ_CDS.DAT; each file
// written with one append. Gives the callers' names by request list.
std::map<std::string, std::string> GatherRequests(Server& server, int64_t count) {
  ProcessingMarker marker(server);
  std::map<std::string, std::string> callers;
  std::vector<exchange::RequestRecord> requests = AllRecords<exchange::RequestRecord>(server, kRequests);
  if (static_cast<int64_t>(requests.size()) > count) requests.resize(static_cast<size_t>(count));
  std::set<std::string> discs;
  std::vector<std::string> pending;                   // the new lines of REQ_CDS.DAT
  std::map<std::string, std::vector<std::string>> jobs;  // the lines of each job file
  for (const exchange::RequestRecord& request : requests) {
    const std::string& list = request.requestFile;
    // A name that is no request list of the work directory names none.
    if (CodeOf(list).empty() || !server.files.Exists(list)) {
      ShowShortMessage(server, "Can't find " + list);
      continue;
    }
    callers[list] = request.callerName;
    UpdateUserBase(server, request.callerName, CodeOf(list), 0);
    exchange::ReadRecords<exchange::RequestedFileRecord>(
        server.files, list, [&](const exchange::RequestedFileRecord& file) {
          const std::string jobFile = JobFileOf(file.cdNumber);
          if (jobFile.empty()) return true;  // no disc has such a number
          if (discs.insert(file.cdNumber).second)
            pending.push_back(exchange::RecordText(exchange::PendingCdRecord{file.cdNumber, file.cdTitle}));
          jobs[jobFile].push_back(
              exchange::RecordText(exchange::CdJobRecord{file.cdNumber, list, PathOnDrive(server, file.cdPath)}));
          return true;
        });
  }
  exchange::AppendLines(server.files, kPendingCds, pending);
  for (const auto& [jobFile, lines] : jobs) exchange::AppendLines(server.files, jobFile, lines);
  return callers;
}

// The sysop picks the disc to serve next; the disc chosen, or false when the sysop stops.
bool ChooseDisc(Server& server, exchange::PendingCdRecord* chosen) {
  for (;;) {
    const std::vector<exchange::PendingCdRecord> discs = AllRecords<exchange::PendingCdRecord>(server, kPendingCds);
    ShowCount(server, static_cast<long>(exchange::CountFileRecords(server.files, kPendingCds, 2)),
              "  CD Title(s) Found.");
    std::vector<std::string> lines;
    for (const exchange::PendingCdRecord& disc : discs)
      lines.push_back(text::PadOrCut(disc.cdTitle, 16) + disc.cdNumber);
    const int k = PickOrCancel(server, "CD Title(s):", lines, 15, kCancelProcessing);
    if (k == 0) return false;
    *chosen = discs[static_cast<size_t>(k - 1)];
    // The disc is named by its title's first 14 characters; its number is taken whole.
    chosen->cdTitle = text::TrimRight(text::Cut(chosen->cdTitle, 14));
    const int answer = AskQuestion(server, "Process '" + chosen->cdTitle + "-CD' for All Users ?", 15, 65, "YES",
                                   "GO BACK");
    if (answer == 2) continue;
    return answer == 1;
  }
}

enum class DiscOutcome { kServed, kStopped };

// Every job of the disc served; kStopped for a wrong disc or a waiting
// directory that cannot be made. The jobs of one request list are
// served as one batch: struck from the list together when the batch ends
// (the jobs of a list are gathered one after the other).
DiscOutcome ServeDisc(Server& server, const exchange::PendingCdRecord& disc,
                      const std::map<std::string, std::string>& callers) {
  if (ComputeCdNumber(server) != static_cast<int32_t>(std::strtol(disc.cdNumber.c_str(), nullptr, 10))) {
    ShowWrongDisc(server, disc.cdTitle);
    return DiscOutcome::kStopped;
  }
  ServedBatch batch(server);
  for (const exchange::CdJobRecord& job : AllRecords<exchange::CdJobRecord>(server, JobFileOf(disc.cdNumber))) {
    const std::string code = CodeOf(job.requestFile);
    // Gathered from no request list, or not from the drive chosen: nothing to serve.
    if (code.empty() || job.sourcePath.compare(0, server.cdRoot.size(), server.cdRoot) != 0) continue;
    const std::string list = code + ".OLR";
    if (list != batch.list()) batch.Finish();
    if (!EnsureWaitingDirectory(server, WaitingDirectory(server, code))) {
      batch.Finish();
      return DiscOutcome::kStopped;
    }
    const auto caller = callers.find(list);
    int64_t bytes = 0;
    if (!ServeFile(server, code, job.sourcePath, &bytes)) bytes = 0;
    batch.Note(list, caller == callers.end() ? "" : caller->second, job.cdNumber,
               job.sourcePath.substr(server.cdRoot.size()), bytes);
  }
  batch.Finish();
  return DiscOutcome::kServed;
}

// The disc's job file and line gone; true when no request is left.
bool FinishDisc(Server& server, const exchange::PendingCdRecord& disc) {
  exchange::DeleteShared(server.files, JobFileOf(disc.cdNumber));
  const exchange::RewriteResult result =
      exchange::RewriteFile(server.files, kPendingCds, exchange::kPendingCdsTemp, [&](std::string* line) {
        exchange::PendingCdRecord cd;
        return !exchange::ParseRecord(*line, &cd) || cd.cdNumber != disc.cdNumber;
      });
  ReportRewrite(server, kPendingCds, result);
  WaitForServerMarkers(server);
  bool allServed = false;
  {
    ProcessingMarker marker(server);
    if (exchange::DeleteIfEmpty(server.files, kRequests)) {
      exchange::DeleteShared(server.files, kPendingCds);
      allServed = true;
    }
  }
  ShowShortMessage(server, allServed ? "All Requests Processed." : "More Requests Found.");
  return allServed;
}

// At the end of the run: the job files of the discs not served, and the
// disc list.
void CleanUp(Server& server) {
  for (const exchange::PendingCdRecord& disc : AllRecords<exchange::PendingCdRecord>(server, kPendingCds))
    exchange::DeleteShared(server.files, JobFileOf(disc.cdNumber));
  exchange::DeleteShared(server.files, kPendingCds);
}

// Every waiting list in the work directory gets its caller's line
// in WAITREQF.DAT, when the caller is in the user base.
void ListWaitingCallers(Server& server) {
  server.files.ChangeDir(server.settings.workDir);
  if (CountMatchingFiles(server, "*.OK") == 0) return;
  WaitForServerMarkers(server);
  const std::string waiting(exchange::kWaitingFile);
  std::set<std::string> listed;
  for (const exchange::WaitingCallerRecord& r : AllRecords<exchange::WaitingCallerRecord>(server, waiting))
    listed.insert(host::UpperCaseAscii(r.waitList));
  std::map<std::string, std::string> names;
  const std::string userBase(exchange::kUserBaseFile);
  for (const exchange::UserBaseRecord& r : AllRecords<exchange::UserBaseRecord>(server, userBase))
    names.emplace(r.callerCode, r.callerName);
  host::DateTime now = server.clock.Now();
  const std::string today = text::DateText(now.year, now.month, now.day);
  for (const std::string& list : host::MatchingFiles(server.files, "", "*.OK")) {
    const std::string name = host::UpperCaseAscii(text::TrimBoth(list));
    if (listed.count(name)) continue;
    const auto caller = names.find(CodeOf(name));
    if (caller == names.end()) continue;
    exchange::AppendRecord(server.files, waiting, exchange::WaitingCallerRecord{caller->second, name, today});
  }
}

}  // namespace

int CountMatchingFiles(Server& server, std::string_view pattern) {
  return static_cast<int>(host::MatchingFiles(server.files, "", pattern).size());
}

void ProcessByCd(Server& server) {
  FinishLeftoverBatch(server);
  RemoveLeftoverJobs(server);
  const std::optional<std::string> drive = AskCdDrive(server);
  if (!drive) return DrawDesktop(server);
  server.cdRoot = *drive;
  host::FileSystem& files = server.files;
  if (!files.Exists(kRequests)) return ShowShortMessage(server, "No Request Found.");
  WaitForServerMarkers(server);
  if (files.Size(kRequests) == 0) {
    files.Delete(kRequests);
    return ShowShortMessage(server, "No Request Found.");
  }

  int64_t count = 0;
  {
    ProcessingMarker marker(server);
    count = exchange::CountFileRecords(files, kRequests, exchange::RequestRecord::kFieldCount);
  }
  ShowCount(server, static_cast<long>(count), " User Request(s) Found.");
  const std::map<std::string, std::string> callers = GatherRequests(server, count);

  bool allServed = false;
  exchange::PendingCdRecord disc;
  while (!allServed && ChooseDisc(server, &disc)) {
    if (ServeDisc(server, disc, callers) == DiscOutcome::kStopped) break;
    allServed = FinishDisc(server, disc);
  }
  if (!allServed) CleanUp(server);
  ListWaitingCallers(server);
  DrawDesktop(server);
}

}  // namespace kesl::server
