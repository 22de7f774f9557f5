#include "server/served_batch.h"

#include <map>
#include <utility>

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/listed_names.h"
#include "exchange/marker.h"
#include "server/cd_drive.h"
#include "server/serve_file.h"
#include "server/server_boxes.h"
#include "server/server_log.h"
#include "server/user_base.h"

namespace kesl::server {

namespace {

const std::string kServed(exchange::kServedFile);
const std::string kCounted(exchange::kCountedFile);
const std::string kStriking(exchange::kStrikingFile);

// The note of the batch moves on a step (SERVED.DAT, COUNTED.DAT,
// STRIKING.DAT), or goes when it cannot: a note never says that less is
// done than is.
void MoveNote(Server& server, const std::string& from, const std::string& to) {
  if (server.files.Exists(from) && server.files.Rename(from, to) != 0) server.files.Delete(from);
}

// A request list left empty goes, with its caller's line. The test for empty
// and the deletion are one step under the list's lock, so a request a door
// adds meanwhile keeps its list; and only the first of the caller's lines
// goes, so a line a door adds for a new list stays. With `goneToo` the line
// of a list already gone goes as well (a stopped server's drop finished).
void DropEmptyRequestList(Server& server, const std::string& list, bool goneToo = false) {
  WaitForServerMarkers(server);
  host::HeldFile marker;
  exchange::MakeMarker(server.files, exchange::kProcessingMarker, &marker);
  if (marker.removedLeftover()) LogRemovedLeftover(server, std::string(exchange::kProcessingMarker));
  if (server.files.Exists(list) ? !exchange::DeleteIfEmpty(server.files, list) : !goneToo) return;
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

// The served files counted in the user base, in one update; the note is
// COUNTED.DAT from just before the new user base takes the old one's place.
void Count(Server& server, const std::string& list, const std::vector<exchange::ServedFileRecord>& served,
           const std::string& note) {
  ServedTally tally;
  for (const exchange::ServedFileRecord& file : served) tally.Add(file.bytes);
  auto counted = [&] { MoveNote(server, note, kCounted); };
  if (tally.files > 0)
    CountServedFiles(server, served.front().callerName, exchange::CodeOfListName(list), tally.files, tally.bytes,
                     counted);
  counted();
}

// The served requests struck from the list in one rewrite: for each served
// file the first request for that very file on that disc (a request for
// another file whose name merely ends alike stays). The note is
// STRIKING.DAT from just before the new list takes the old one's place.
// Then a list left empty goes.
void Strike(Server& server, const std::string& list, const std::vector<exchange::ServedFileRecord>& served) {
  auto striking = [&] { MoveNote(server, kCounted, kStriking); };
  // A request list gone meanwhile (deleted, or replaced at the door) has nothing left to strike.
  if (server.files.Exists(list)) {
    std::map<std::pair<std::string, std::string>, int> toStrike;
    for (const exchange::ServedFileRecord& file : served) ++toStrike[{file.cdNumber, file.discPath}];
    WaitForServerMarkers(server);
    const exchange::RewriteResult result = exchange::RewriteFileNoting(
        server.files, list, exchange::kRequestListTemp,
        [&](std::string* line) {
          exchange::RequestedFileRecord request;
          if (!exchange::ParseRecord(*line, &request)) return true;
          const auto wanted = toStrike.find({request.cdNumber, DiscPathOf(request.cdPath)});
          if (wanted != toStrike.end() && wanted->second > 0) {
            --wanted->second;
            return false;
          }
          *line = exchange::RecordText(request);
          return true;
        },
        striking);
    ReportRewrite(server, list, result);
  }
  striking();
  DropEmptyRequestList(server, list);
}

}  // namespace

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
  Count(server_, list_, served_, kServed);
  Strike(server_, list_, served_);
  server_.files.Delete(kStriking);
  list_.clear();
  served_.clear();
}

void FinishLeftoverBatch(Server& server) {
  host::FileSystem& files = server.files;
  for (const std::string& note : {kStriking, kCounted, kServed}) {
    if (!files.Exists(note)) continue;
    std::vector<exchange::ServedFileRecord> served;
    exchange::ReadRecords<exchange::ServedFileRecord>(files, note, [&](const exchange::ServedFileRecord& file) {
      // One batch is one request list: a line of another is no part of it.
      if (served.empty() || file.requestFile == served.front().requestFile) served.push_back(file);
      return true;
    });
    LogRemovedLeftover(server, note);
    const std::string list = served.empty() ? "" : served.front().requestFile;
    if (exchange::CodeOfListName(list).empty()) {
      files.Delete(note);
      continue;
    }
    // A rewrite's temporary file still there was not put in place: that step is to be done.
    const bool counted = note != kServed && (note != kCounted || !files.Exists(exchange::kUserBaseTemp));
    const bool struck = note == kStriking && !files.Exists(exchange::kRequestListTemp);
    if (!counted) Count(server, list, served, note);
    if (!struck) {
      MoveNote(server, note, kCounted);
      Strike(server, list, served);
    } else {
      DropEmptyRequestList(server, list, true);
    }
    if (files.Exists(kStriking)) files.Delete(kStriking);
  }
}

}  // namespace kesl::server
