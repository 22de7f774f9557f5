// Reading, appending to and rewriting the shared exchange files. Every
// operation holds the file's ExchangeLock from its first access to its
// last, so an append can never land in a file that is being replaced.
// Files are streamed line by line, never held whole. Names are DOS names as
// the FileSystem takes them; results are 0 or a DOS error number.
//
// A rewrite writes the surviving lines to a temporary file that it makes
// in one atomic step and holds while it works (host::HeldFile): a
// temporary file of that name held by another program is that program's
// busy marker, and the rewrite gives up; one that nobody holds was left by
// a program that was stopped, and is removed. The finished temporary file
// is flushed to the disk and renamed over the old file, so a reader finds
// either the old file or the new one, whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_records.h"
#include "host/file_system.h"
#include "host/held_file.h"

namespace kesl::exchange {

// Appends `line` and CR LF, making the file when it is missing.
int AppendLine(host::FileSystem& files, std::string_view sharedFile, std::string_view line);

// Appends every line of `lines`, each with CR LF, under one hold of the
// lock and one open; 0 or the error (the lines written before it stay).
int AppendLines(host::FileSystem& files, std::string_view sharedFile, const std::vector<std::string>& lines);

template <typename Record>
int AppendRecord(host::FileSystem& files, std::string_view sharedFile, const Record& record) {
  return AppendLine(files, sharedFile, RecordText(record));
}

// Calls visit(line) for each line of the file in order, without its line
// end, until visit returns false. 2 when the file is missing. The lock is
// held while visit runs: visit must not take the same file's lock.
int ReadLines(host::FileSystem& files, std::string_view sharedFile,
              const std::function<bool(const std::string& line)>& visit);

// As ReadLines, for every line that is a Record; other lines are skipped.
template <typename Record>
int ReadRecords(host::FileSystem& files, std::string_view sharedFile,
                const std::function<bool(const Record& record)>& visit) {
  return ReadLines(files, sharedFile, [&](const std::string& line) {
    Record record;
    return !ParseRecord(line, &record) || visit(record);
  });
}

struct RewriteResult {
  int error = 0;        // 0, or the DOS error that stopped the rewrite
  int64_t kept = 0;     // lines in the new file
  int64_t removed = 0;  // lines dropped
  // The temporary file's name when a leftover of a stopped program had it
  // and was removed for this rewrite (the caller logs it); "" otherwise.
  std::string leftover;
};

// Rewrites `sharedFile` through `temporaryFile`: keep(&line) is called for
// each line in order; it returns false to drop the line and may change the
// line it keeps. With deleteWhenEmpty a file left with no line is deleted
// instead of replaced. On any failure the temporary file is removed (unless
// another living program holds it, error 80) and the old file is left as
// it was. A missing shared file is error 2.
RewriteResult RewriteFile(host::FileSystem& files, std::string_view sharedFile, std::string_view temporaryFile,
                          const std::function<bool(std::string* line)>& keep, bool deleteWhenEmpty = false);

// As RewriteFile (never deleting an emptied file), calling beforeReplace()
// once the new file is on the disk, just before it takes the old one's place;
// it is not called when the rewrite fails before that.
RewriteResult RewriteFileNoting(host::FileSystem& files, std::string_view sharedFile, std::string_view temporaryFile,
                                const std::function<bool(std::string* line)>& keep,
                                const std::function<void()>& beforeReplace);

// As RewriteFile, for a file that this program holds itself (a working
// copy, `held`): the new file takes its place and is held on in it. On a
// failure `held` still holds the old file, unchanged.
RewriteResult RewriteHeldFile(host::FileSystem& files, host::HeldFile& held, std::string_view temporaryFile,
                              const std::function<bool(std::string* line)>& keep);

// As RewriteFile, with `appended` written after the kept lines, in the same
// step (a catalogue entry updated where it stands or added at the end).
RewriteResult RewriteFileAppending(host::FileSystem& files, std::string_view sharedFile,
                                   std::string_view temporaryFile, const std::function<bool(std::string* line)>& keep,
                                   const std::vector<std::string>& appended);

// How many records of fieldsPerRecord fields the file holds, counted by its
// fields (CountRecords); 0 when it is missing.
int64_t CountFileRecords(host::FileSystem& files, std::string_view sharedFile, size_t fieldsPerRecord);

// Deletes the shared file under its lock. 0, or 2 when it was not there.
int DeleteShared(host::FileSystem& files, std::string_view sharedFile);

// Deletes the shared file under its lock when it holds nothing (size 0);
// true when it was deleted or was not there.
bool DeleteIfEmpty(host::FileSystem& files, std::string_view sharedFile);

// Calls visit(line) for each line of the file and then deletes it, all
// under one hold of the lock, so no line appended meanwhile is lost with
// the file unseen. 2 when the file is missing.
int ReadAndDelete(host::FileSystem& files, std::string_view sharedFile,
                  const std::function<void(const std::string& line)>& visit);

}  // namespace kesl::exchange
