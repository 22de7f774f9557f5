#include "server/served_batch.h"

#include <map>
#include <utility>

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/listed_names.h"
#include "exchange/marker.h"
#include "server/serve_file.h"
#include "server/server_boxes.h"
#include "server/server_log.h"
#include "server/user_base.h"
#include "text/fields.h"

namespace kesl::server {

namespace {

const std::string kServed(exchange::kServedFile);
const std::string kStriking(exchange::kStrikingFile);

// A request list left empty goes, with its caller's line. The test for empty
// and the deletion are one step under the list's lock, so a request a door
// adds meanwhile keeps its list; and only the first of the caller's lines
// goes, so a line a door adds for a new list stays.
void DropEmptyRequestList(Server& server, const std::string& list) {
  WaitForServerMarkers(server);
  host::HeldFile marker;
  exchange::MakeMarker(server.files, exchange::kProcessingMarker, &marker);
  if (marker.removedLeftover()) LogRemovedLeftover(server, std::string(exchange::kProcessingMarker));
  if (!server.files.Exists(list) || !exchange::DeleteIfEmpty(server.files, list)) return;
  const std::string requests(exchange::kRequestsFile);
  bool removed = false;
  const exchange::RewriteResult result =
      exchange::RewriteFile(server.files, requests, exchange::kRequestsServerTemp, [&](std::string* line) {
        exchange::RequestRecord request;
        if (!removed && exchange::ParseRecord(*line, &request) && request.requestFile == list) {
          removed = true;
          return false;
        }
        return true;
      });
  ReportRewrite(server, requests, result);
}

// The served files counted in the user base, then their requests struck
// from the list in one rewrite: for each served file the first request for
// that very file on that disc (a request for another file whose name merely
// ends alike stays).
void CountAndStrike(Server& server, const std::string& list, const std::vector<exchange::ServedFileRecord>& served) {
  ServedTally tally;
  for (const exchange::ServedFileRecord& file : served) tally.Add(file.bytes);
  const std::string code = exchange::CodeOfListName(list);
  if (tally.files > 0) CountServedFiles(server, served.front().callerName, code, tally.files, tally.bytes);
  // A request list gone meanwhile (deleted, or replaced at the door) has nothing left to strike.
  if (!server.files.Exists(list)) return;
  std::map<std::pair<std::string, std::string>, int> toStrike;
  for (const exchange::ServedFileRecord& file : served) ++toStrike[{file.cdNumber, file.discPath}];
  WaitForServerMarkers(server);
  const exchange::RewriteResult result =
      exchange::RewriteFile(server.files, list, exchange::kRequestListTemp, [&](std::string* line) {
        exchange::RequestedFileRecord request;
        if (!exchange::ParseRecord(*line, &request)) return true;
        const auto wanted = toStrike.find({request.cdNumber, DiscPathOf(request.cdPath)});
        if (wanted != toStrike.end() && wanted->second > 0) {
          --wanted->second;
          return false;
        }
        *line = exchange::RecordText(request);
        return true;
      });
  ReportRewrite(server, list, result);
  DropEmptyRequestList(server, list);
}

// SERVED.DAT becomes STRIKING.DAT, or goes: from here on a stopped server's
// note no longer says that the requests are still in the list.
void MarkStriking(Server& server) {
  if (server.files.Rename(kServed, kStriking) != 0) server.files.Delete(kServed);
}

}  // namespace

std::string DiscPathOf(const std::string& cdPath) { return text::TrimRight(cdPath.size() > 3 ? cdPath.substr(3) : ""); }

void ServedBatch::Note(const std::string& list, const std::string& callerName, const std::string& cdNumber,
                       const std::string& discPath, int64_t bytes) {
  if (list != list_) Finish();
  if (list_.empty()) {
    list_ = list;
    // Without its note a batch is still served; a stop then serves it again.
    server_.files.Open(kServed, host::FileMode::kAppend, &note_);
  }
  served_.push_back({list, callerName, cdNumber, discPath, bytes});
  if (note_.is_open() && note_.WriteLine(exchange::RecordText(served_.back())) == 0) note_.Flush();
}

void ServedBatch::Finish() {
  if (list_.empty()) return;
  note_.Close();
  MarkStriking(server_);
  CountAndStrike(server_, list_, served_);
  server_.files.Delete(kStriking);
  list_.clear();
  served_.clear();
}

void FinishLeftoverBatch(Server& server) {
  host::FileSystem& files = server.files;
  if (files.Exists(kStriking)) {
    files.Delete(kStriking);
    LogRemovedLeftover(server, kStriking);
  }
  if (!files.Exists(kServed)) return;
  std::vector<exchange::ServedFileRecord> served;
  exchange::ReadRecords<exchange::ServedFileRecord>(files, kServed, [&](const exchange::ServedFileRecord& file) {
    // One batch is one request list: a line of another is no part of it.
    if (served.empty() || file.requestFile == served.front().requestFile) served.push_back(file);
    return true;
  });
  MarkStriking(server);
  if (!served.empty()) CountAndStrike(server, served.front().requestFile, served);
  files.Delete(kStriking);
  LogRemovedLeftover(server, kServed);
}

}  // namespace kesl::server
