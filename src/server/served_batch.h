// One caller's files of one disc served as a batch, as processing by disc
// serves them: each file is noted in SERVED.DAT as soon as it has been
// served (copied or failed); at the end of the batch SERVED.DAT is renamed
// STRIKING.DAT, the files are counted in the user base in one update, their
// requests leave the caller's request list in one rewrite (a list left
// empty goes, with its line in USEROFRL.DAT), and STRIKING.DAT is deleted.
//
// A server stopped in the middle leaves one of the two notes behind.
// SERVED.DAT names served files whose requests are all still in the list:
// FinishLeftoverBatch counts and strikes them. STRIKING.DAT may or may not
// have been counted and struck, so it is only deleted: at worst its files
// are served again, and no request is ever struck that was not served.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/exchange_records.h"
#include "host/file.h"
#include "server/server.h"

namespace kesl::server {

// A request's path on its disc below the root: its cdPath without the
// catalogue's three-character root, trailing blanks removed.
std::string DiscPathOf(const std::string& cdPath);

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

// Finishes the batch a stopped server left in SERVED.DAT, and deletes a
// STRIKING.DAT it left. Called before any processing reads the request lists.
void FinishLeftoverBatch(Server& server);

}  // namespace kesl::server
