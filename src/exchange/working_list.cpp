#include "exchange/working_list.h"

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

// Appends the lines of `source` after the first `skip` to `target`; counts them in *lines.
int CopyLines(host::FileSystem& files, std::string_view source, host::File& target, int64_t skip,
              int64_t* lines = nullptr) {
  host::File file;
  if (int error = files.Open(source, host::FileMode::kInput, &file)) return error;
  std::string line;
  int64_t seen = 0;
  while (text::ReadLine(file, &line)) {
    if (seen++ < skip) continue;
    if (int error = target.WriteLine(line)) return error;
  }
  if (lines) *lines = seen;
  return 0;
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
  int error = CopyLines(files, list.waitingList, copy, 0, &list.copiedLines);
  if (!error) error = copy.Sync();
  int closeError = copy.Close();
  if (!error) error = closeError;
  if (error) files.Delete(list.workingCopy);
  return error;
}

int StrikeFromWorkingCopy(host::FileSystem& files, const WorkingList& list, std::string_view path) {
  const std::string struck = text::TrimRight(std::string(path));
  return RewriteFile(files, list.workingCopy, list.copyTemp,
                     [&](std::string* line) { return text::TrimRight(*line) != struck; })
      .error;
}

int FoldWorkingCopy(host::FileSystem& files, const WorkingList& list) {
  ExchangeLock lock(files, list.waitingList);
  if (lock.error()) return lock.error();
  if (!files.Exists(list.waitingList)) {
    files.Delete(list.workingCopy);
    return host::dos_error::kFileNotFound;
  }
  files.Delete(list.foldTemp);
  host::File folded;
  if (int error = files.OpenNew(list.foldTemp, &folded)) return error;
  int error = CopyLines(files, list.workingCopy, folded, 0);
  if (!error) error = CopyLines(files, list.waitingList, folded, list.copiedLines);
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
