/*
 * Works on shared files under an ExchangeLock that is declared ahead of the files it covers, so
 * that even on an early return the files are destroyed before the lock is let go. RewriteFile,
 * RewriteFileNoting and RewriteFileAppending are thin calls of Rewrite, which opens both files in
 * StartRewrite, filters the lines in CopySurvivors, adds the appended ones and only then touches
 * the shared file. RewriteHeldFile uses the same two helpers but trades the caller's held file for
 * the new one. CountFileRecords takes its lock through ReadLines.
 */
#include "exchange/exchange_files.h"

#include "exchange/exchange_lock.h"
#include "host/dos_error.h"
#include "text/items.h"

namespace kesl::exchange {

int AppendLine(host::FileSystem& files, std::string_view sharedFile, std::string_view line) {
  ExchangeLock lock(files, sharedFile);
  if (lock.error()) return lock.error();
  host::File file;
  if (int error = files.Open(sharedFile, host::FileMode::kAppend, &file)) return error;
  int error = file.WriteLine(line);
  // The file is closed even after a failed write. The write's error is reported first, and an
  // error that shows only at the close still reaches the caller.
  int closeError = file.Close();
  return error ? error : closeError;
}

int AppendLines(host::FileSystem& files, std::string_view sharedFile, const std::vector<std::string>& lines) {
  // With nothing to append there is no lock and no open, so a missing file is not made.
  if (lines.empty()) return 0;
  ExchangeLock lock(files, sharedFile);
  if (lock.error()) return lock.error();
  host::File file;
  if (int error = files.Open(sharedFile, host::FileMode::kAppend, &file)) return error;
  int error = 0;
  // The error test in the condition keeps a later line from being written after one that failed.
  for (size_t k = 0; k < lines.size() && !error; ++k) error = file.WriteLine(lines[k]);
  int closeError = file.Close();
  return error ? error : closeError;
}

int ReadLines(host::FileSystem& files, std::string_view sharedFile,
              const std::function<bool(const std::string& line)>& visit) {
  ExchangeLock lock(files, sharedFile);
  if (lock.error()) return lock.error();
  host::File file;
  if (int error = files.Open(sharedFile, host::FileMode::kInput, &file)) return error;
  std::string line;
  while (text::ReadLine(file, &line)) {
    // Stopping early is a success as well: the result is still 0, so a caller that needs to know
    // must note it in visit.
    if (!visit(line)) break;
  }
  return 0;
}

namespace {

// Copies the surviving lines of `source` to `target` (synced when it takes
// the shared file's place); 0 or the write error.
int CopySurvivors(host::File& source, host::File& target, const std::function<bool(std::string* line)>& keep,
                  RewriteResult* result) {
  std::string line;
  while (text::ReadLine(source, &line)) {
    // keep works on the line itself, so whatever it changes is what gets written. kept goes up
    // only after the write succeeded.
    if (!keep(&line)) {
      ++result->removed;
      continue;
    }
    if (int error = target.WriteLine(line)) return error;
    ++result->kept;
  }
  // A flush error counts like a write error, so the callers give up before the shared file is
  // replaced.
  return target.Flush();
}

// Opens `sharedFile` and makes the held temporary file; 0 or the error.
int StartRewrite(host::FileSystem& files, std::string_view sharedFile, std::string_view temporaryFile,
                 host::File* source, host::HeldFile* target, RewriteResult* result) {
  // The shared file is opened first, so a missing one ends the rewrite before a temporary file is
  // made.
  if (int error = files.Open(sharedFile, host::FileMode::kInput, source)) return error;
  int error = target->Make(files, temporaryFile);
  // Noted before the error is returned, so the caller can log the removal even when Make failed.
  if (target->removedLeftover()) result->leftover = std::string(temporaryFile);
  return error;
}

}  // namespace

namespace {

RewriteResult Rewrite(host::FileSystem& files, std::string_view sharedFile, std::string_view temporaryFile,
                      const std::function<bool(std::string* line)>& keep, bool deleteWhenEmpty,
                      const std::vector<std::string>& appended, const std::function<void()>& beforeReplace = {}) {
  RewriteResult result;
  ExchangeLock lock(files, sharedFile);
  if ((result.error = lock.error())) return result;
  host::File source;
  host::HeldFile target;  // deleted on every way out unless put in place
  if ((result.error = StartRewrite(files, sharedFile, temporaryFile, &source, &target, &result))) return result;
  result.error = CopySurvivors(source, target.file(), keep, &result);
  // Appended lines count as kept: dropping 2 of 3 lines and appending 1 gives kept 2 and removed
  // 2.
  for (size_t i = 0; i < appended.size() && !result.error; ++i) {
    result.error = target.file().WriteLine(appended[i]);
    if (!result.error) ++result.kept;
  }
  source.Close();
  if (result.error) return result;
  // kept is 0 for a file that was empty from the start as well as for one whose lines were all
  // dropped. target is not put in place here, so its temporary file goes on return, and
  // beforeReplace is not called.
  if (deleteWhenEmpty && result.kept == 0) {
    result.error = files.Delete(sharedFile);
    return result;
  }
  if (beforeReplace) beforeReplace();
  if ((result.error = target.PutInPlaceOf(sharedFile))) return result;
  // Lets go of the new file while the lock is still held; RewriteHeldFile keeps its hold instead.
  result.error = target.Release();
  return result;
}

}  // namespace

RewriteResult RewriteFile(host::FileSystem& files, std::string_view sharedFile, std::string_view temporaryFile,
                          const std::function<bool(std::string* line)>& keep, bool deleteWhenEmpty) {
  return Rewrite(files, sharedFile, temporaryFile, keep, deleteWhenEmpty, {});
}

RewriteResult RewriteFileNoting(host::FileSystem& files, std::string_view sharedFile, std::string_view temporaryFile,
                                const std::function<bool(std::string* line)>& keep,
                                const std::function<void()>& beforeReplace) {
  return Rewrite(files, sharedFile, temporaryFile, keep, false, {}, beforeReplace);
}

RewriteResult RewriteFileAppending(host::FileSystem& files, std::string_view sharedFile,
                                   std::string_view temporaryFile, const std::function<bool(std::string* line)>& keep,
                                   const std::vector<std::string>& appended) {
  return Rewrite(files, sharedFile, temporaryFile, keep, false, appended);
}

RewriteResult RewriteHeldFile(host::FileSystem& files, host::HeldFile& held, std::string_view temporaryFile,
                              const std::function<bool(std::string* line)>& keep) {
  RewriteResult result;
  // Without a held file there is no path to rewrite, so this ends before a lock is taken.
  if (!held.held()) {
    result.error = host::dos_error::kFileNotFound;
    return result;
  }
  // Copied, because held is released and replaced further down.
  const std::string sharedFile = held.path();
  ExchangeLock lock(files, sharedFile);
  if ((result.error = lock.error())) return result;
  host::File source;
  host::HeldFile target;
  if ((result.error = StartRewrite(files, sharedFile, temporaryFile, &source, &target, &result))) return result;
  result.error = CopySurvivors(source, target.file(), keep, &result);
  source.Close();
  // held is not touched until the new file has the name, which is what leaves the caller with the
  // old file after a failure. A failed copy skips PutInPlaceOf.
  if (result.error || (result.error = target.PutInPlaceOf(sharedFile))) return result;
  held.Release();  // the old file, no longer under the name
  held = std::move(target);
  return result;
}

int64_t CountFileRecords(host::FileSystem& files, std::string_view sharedFile, size_t fieldsPerRecord) {
  int64_t fields = 0;
  // A missing file leaves fields at 0, which CountRecords turns into 0 records. Lines of 4 and 3
  // fields add up to 7, which counts as 2 records of 4.
  ReadLines(files, sharedFile, [&](const std::string& line) {
    fields += static_cast<int64_t>(SplitFields(line).size());
    return true;
  });
  return CountRecords(fields, fieldsPerRecord);
}

int DeleteShared(host::FileSystem& files, std::string_view sharedFile) {
  ExchangeLock lock(files, sharedFile);
  if (lock.error()) return lock.error();
  return files.Delete(sharedFile);
}

bool DeleteIfEmpty(host::FileSystem& files, std::string_view sharedFile) {
  ExchangeLock lock(files, sharedFile);
  if (lock.error()) return false;
  // Existence, size and deletion are settled under one hold of the lock, so no append made under
  // it can land between the size test and the deletion. False can mean a file with content, a lock
  // that was not taken or a failed deletion.
  if (!files.Exists(sharedFile)) return true;
  if (files.Size(sharedFile) != 0) return false;
  return files.Delete(sharedFile) == 0;
}

int ReadAndDelete(host::FileSystem& files, std::string_view sharedFile,
                  const std::function<void(const std::string& line)>& visit) {
  ExchangeLock lock(files, sharedFile);
  if (lock.error()) return lock.error();
  host::File file;
  if (int error = files.Open(sharedFile, host::FileMode::kInput, &file)) return error;
  std::string line;
  while (text::ReadLine(file, &line)) visit(line);
  // Reached only after every line was visited, so an error from the deletion does not mean that
  // the lines went unseen.
  file.Close();
  return files.Delete(sharedFile);
}

}  // namespace kesl::exchange
