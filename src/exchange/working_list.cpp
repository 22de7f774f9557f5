/*
 * Carries a caller's waiting list through a download: a held copy is made, struck line by line and
 * folded back over the list. StartWorkingCopy records the line count and hash by which
 * FoldWorkingCopy later recognises the list and finds the lines added since, so one WorkingList
 * must pass through all the calls. The start and the fold take the waiting list's lock; striking
 * rewrites just the held copy and takes none here.
 */
#include "exchange/working_list.h"

#include <cstdint>

#include "exchange/exchange_files.h"
#include "exchange/exchange_lock.h"
#include "exchange/exchange_names.h"
#include "host/dos_error.h"
#include "text/fields.h"
#include "text/items.h"

namespace kesl::exchange {

namespace {

std::string InDirectory(std::string_view directory, const std::string& name) {
  return directory.empty() ? name : std::string(directory) + "\\" + name;
}

// FNV-1a over the lines, each with its end.
void HashLine(uint64_t& hash, const std::string& line) {
  // Unsigned bytes keep CP437 letters above 127 from being sign-extended into the hash's high bits
  // where char is signed. The line end counts too, so the lines "AB", "C" and "A", "BC" are hashed
  // as different bytes.
  for (unsigned char c : line + "\n") hash = (hash ^ c) * 1099511628211u;
}
constexpr uint64_t kHashStart = 14695981039346656037u;

// Appends the lines of `source` after the first `skip` to `target`
// (nullptr: nothing written); counts all lines in *lines and hashes the
// first `hashed` of them into *hash.
int CopyLines(host::FileSystem& files, std::string_view source, host::File* target, int64_t skip,
              int64_t* lines = nullptr, int64_t hashed = 0, uint64_t* hash = nullptr) {
  host::File file;
  if (int error = files.Open(source, host::FileMode::kInput, &file)) return error;
  std::string line;
  int64_t seen = 0;
  if (hash) *hash = kHashStart;
  while (text::ReadLine(file, &line)) {
    if (hash && seen < hashed) HashLine(*hash, line);
    // seen goes up for every line, skipped or not, so *lines is the full count even with no
    // target.
    if (seen++ < skip || !target) continue;
    if (int error = target->WriteLine(line)) return error;
  }
  if (lines) *lines = seen;
  return 0;
}

// True when the waiting list still begins with the lines the working copy was made from.
bool SameList(host::FileSystem& files, const WorkingList& list) {
  int64_t lines = 0;
  uint64_t hash = 0;
  if (CopyLines(files, list.waitingList, nullptr, 0, &lines, list.copiedLines, &hash) != 0) return false;
  // Lines appended since do not disturb the hash, which covers the first copiedLines lines; a list
  // that has become shorter fails the count.
  return lines >= list.copiedLines && hash == list.copiedHash;
}

}  // namespace

WorkingList WorkingListOf(std::string_view directory, std::string_view code) {
  WorkingList list;
  list.waitingList = InDirectory(directory, WaitingListName(code));
  list.workingCopy = InDirectory(directory, WorkingListName(code));
  list.copyTemp = InDirectory(directory, WorkingListTemp(code));
  list.foldTemp = InDirectory(directory, WaitingListTemp(code));
  return list;
}

int StartWorkingCopy(host::FileSystem& files, WorkingList& list) {
  ExchangeLock lock(files, list.waitingList);
  if (lock.error()) return lock.error();
  // All three names are tested before the copy is made, so a temporary file held elsewhere ends
  // the start with no copy to undo.
  for (const std::string* name : {&list.workingCopy, &list.copyTemp, &list.foldTemp}) {
    host::LeftoverTest found = host::RemoveLeftover(files, *name);
    if (found == host::LeftoverTest::kHeld) return host::dos_error::kFileExists;
    if (found == host::LeftoverTest::kRemoved) list.removedLeftovers.push_back(*name);
  }
  if (int error = list.copy.Make(files, list.workingCopy)) return error;
  if (list.copy.removedLeftover()) list.removedLeftovers.push_back(list.workingCopy);
  int error = CopyLines(files, list.waitingList, &list.copy.file(), 0, &list.copiedLines, INT64_MAX,
                        &list.copiedHash);
  if (!error) error = list.copy.file().Sync();
  if (error) list.copy.Delete();
  return error;
}

int StrikeFromWorkingCopy(host::FileSystem& files, WorkingList& list, std::string_view path) {
  const std::string struck = text::TrimBoth(path);
  // Lines for which the test is true stay, so duplicates of the path all go in the same pass.
  RewriteResult result = RewriteHeldFile(files, list.copy, list.copyTemp,
                                         [&](std::string* line) { return text::TrimBoth(*line) != struck; });
  if (!result.leftover.empty()) list.removedLeftovers.push_back(result.leftover);
  return result.error;
}

int FoldWorkingCopy(host::FileSystem& files, WorkingList& list) {
  ExchangeLock lock(files, list.waitingList);
  if (lock.error()) {
    list.copy.Delete();
    return lock.error();
  }
  if (!files.Exists(list.waitingList)) {
    list.copy.Delete();
    return host::dos_error::kFileNotFound;
  }
  if (!SameList(files, list)) {
    list.copy.Delete();
    return 0;
  }
  host::HeldFile folded;  // deleted on every way out unless put in place
  int error = folded.Make(files, list.foldTemp);
  if (folded.removedLeftover()) list.removedLeftovers.push_back(list.foldTemp);
  if (!error) error = CopyLines(files, list.workingCopy, &folded.file(), 0);
  // Skipping copiedLines leaves just the added lines. With 5 lines copied, 2 struck and 1 added,
  // the copy gives 3 lines and this pass the sixth, 4 in all. The lock is held from the tests
  // above to the replace, so a writer that takes it cannot add a line in between.
  if (!error) error = CopyLines(files, list.waitingList, &folded.file(), list.copiedLines);
  if (!error) error = folded.PutInPlaceOf(list.waitingList);
  if (!error) error = folded.Release();
  list.copy.Delete();
  return error;
}

}  // namespace kesl::exchange
