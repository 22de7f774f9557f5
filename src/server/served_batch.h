// One caller's files of one disc served as a batch, as processing by disc
// serves them: each file is noted in SERVED.DAT as soon as it has been
// served (copied or failed); at the end of the batch the files are counted
// in the user base in one update and their requests leave the caller's
// request list in one rewrite (a list left empty goes, with its line in
// USEROFRL.DAT). Just before the new user base takes its place the note is
// renamed COUNTED.DAT, just before the new list does STRIKING.DAT; it is
// deleted when the batch is done.
//
// A server stopped in the middle leaves its note behind, and
// FinishLeftoverBatch ends the batch from the step the note names: a step
// whose rewrite left its temporary file (USERBASE.NEW, TEMP.OLR) was not
// put in place and is done again. So no request is struck that was not
// served, none served is served again but one whose copy the stop cut
// short, and none is counted twice: as with one rewrite per file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/exchange_records.h"
#include "host/file.h"
#include "server/server.h"

namespace kesl::server {

class ServedBatch {
 public:
  explicit ServedBatch(Server& server) : server_(server) {}
  ~ServedBatch() = default;  // an unfinished batch stays noted, as a stopped server leaves it
  ServedBatch(const ServedBatch&) = delete;
  ServedBatch& operator=(const ServedBatch&) = delete;

  // The request list of the batch under way; "" when none is.
  const std::string& list() const { return list_; }

  // Notes one served request of `list` (the first note starts the batch):
  // its disc, its path below the disc's root, and the copy's size (0 for a
  // failed copy, which is struck but not counted).
  void Note(const std::string& list, const std::string& callerName, const std::string& cdNumber,
            const std::string& discPath, int64_t bytes);

  // Counts and strikes the noted requests, and ends the batch.
  void Finish();

 private:
  Server& server_;
  std::string list_;
  host::File note_;  // SERVED.DAT, open while the batch lasts
  std::vector<exchange::ServedFileRecord> served_;
};

// Finishes the batch a stopped server left noted (the note is logged in
// KESL_FRS.ERR as a file left over). Called before any processing reads the
// request lists.
void FinishLeftoverBatch(Server& server);

}  // namespace kesl::server
