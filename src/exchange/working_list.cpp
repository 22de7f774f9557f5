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
  // These names are the caller's own: what is left of them comes from a
  // download that was cut off, and is the waiting list's copy of then.
  files.Delete(list.workingCopy);
  files.Delete(list.copyTemp);
  files.Delete(list.foldTemp);
  host::File copy;
  if (int error = files.OpenNew(list.workingCopy, &copy)) return error;
  int error = CopyLines(files, list.waitingList, &copy, 0, &list.copiedLines, INT64_MAX, &list.copiedHash);
  if (!error) error = copy.Sync();
  int closeError = copy.Close();
  if (!error) error = closeError;
  if (error) files.Delete(list.workingCopy);
  return error;
}

int StrikeFromWorkingCopy(host::FileSystem& files, const WorkingList& list, std::string_view path) {
  const std::string struck = text::TrimBoth(path);
  return RewriteFile(files, list.workingCopy, list.copyTemp,
                     [&](std::string* line) { return text::TrimBoth(*line) != struck; })
      .error;
}

int FoldWorkingCopy(host::FileSystem& files, const WorkingList& list) {
  ExchangeLock lock(files, list.waitingList);
  if (lock.error()) return lock.error();
  if (!files.Exists(list.waitingList)) {
    files.Delete(list.workingCopy);
    return host::dos_error::kFileNotFound;
  }
  if (!SameList(files, list)) {
    files.Delete(list.workingCopy);
    return 0;
  }
  files.Delete(list.foldTemp);
  host::File folded;
  if (int error = files.OpenNew(list.foldTemp, &folded)) return error;
  int error = CopyLines(files, list.workingCopy, &folded, 0);
  if (!error) error = CopyLines(files, list.waitingList, &folded, list.copiedLines);
  if (!error) error = folded.Sync();
  int closeError = folded.Close();
  if (!error) error = closeError;
  if (!error) error = files.Replace(list.foldTemp, list.waitingList);
  if (error) {
    files.Delete(list.foldTemp);
    return error;
  }
  files.Delete(list.workingCopy);
  return 0;
}

}  // namespace kesl::exchange
