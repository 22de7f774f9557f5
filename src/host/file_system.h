// The file services of every program, on DOS names: exists, size, open,
// copy, make and test directories, delete, rename, replace. Failures come
// back as DOS error numbers (0 for success). A CD drive is read-only: every
// change there is refused with 5 (access denied), as DOS refuses it.
//
// Files of an image drive are read in place from the image; changes there
// are refused as on any CD drive. FileSystem is the seam: DosFileSystem is the real one; a test wraps it to
// make one call fail (a full disk, a file that vanishes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/dos_path.h"
#include "host/file.h"

namespace kesl::host {

// A replacement under way (FileSystem::ReplaceSoon): Finish waits until it
// has ended and tells how; destroying it waits too.
class PendingReplace {
 public:
  virtual ~PendingReplace() = default;
  // 0, or the DOS error that stopped the replacement (`to` then as it was).
  virtual int Finish() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual ResolvedPath Resolve(std::string_view path) = 0;

  // True when the file can be opened for reading; a directory counts as missing.
  virtual bool Exists(std::string_view path) = 0;
  // The file's length in bytes; 0 when it cannot be opened.
  virtual int64_t Size(std::string_view path) = 0;
  virtual int Open(std::string_view path, FileMode mode, File* file,
                   int recordLength = File::kDefaultRecordLength) = 0;
  // Makes a new file, failing with 80 when the name exists (see File::OpenNew).
  virtual int OpenNew(std::string_view path, File* file) = 0;
  // Opens an existing file for binary reading only, on any drive (an
  // archive read where it lies): nothing is made, nothing can be written.
  virtual int OpenToRead(std::string_view path, File* file) = 0;

  // Creates or truncates the target and copies the source into it (a host
  // file by the kernel, see kernel_copy.h; a file of an image drive in
  // blocks of 2048 bytes); the target gets the source's date and time. 2 when the
  // source is missing or a name is empty; after a failure the target may
  // hold a partial copy. A file is never copied onto itself (5).
  virtual int Copy(std::string_view source, std::string_view target) = 0;

  virtual int MakeDir(std::string_view path) = 0;  // 5 when it exists
  virtual bool DirExists(std::string_view path) = 0;
  // Makes the directory the current one (CHDIR); 3 when it is not there.
  virtual int ChangeDir(std::string_view path) = 0;
  virtual int Delete(std::string_view path) = 0;   // 2 when missing, 5 for a directory
  // Renames within the file system; refuses an existing target with 5, as DOS does.
  virtual int Rename(std::string_view from, std::string_view to) = 0;
  // Puts `from` in the place of `to` in one atomic step (replacing it when it
  // exists, keeping its name): a reader never finds `to` missing or half-written.
  // `from` is synced to the disk first (its writer need not sync it), and
  // nothing is renamed when that fails.
  virtual int Replace(std::string_view from, std::string_view to) = 0;
  // Replace with its wait for the disk taken off the caller: the names are
  // looked up now, the sync and the rename go on while the caller works on,
  // and Finish tells the result. Nothing else may touch `from` or `to`
  // until then. The file system's own answer: Replace at once.
  virtual std::unique_ptr<PendingReplace> ReplaceSoon(std::string_view from, std::string_view to);

  // Waits (blocked in flock, no polling) until *lock holds the exclusive
  // lock of the shared file `path` (see shared_lock.h). 0, or the DOS error
  // that kept it from being taken (3 when the directory is missing, 5 when
  // the lock file cannot be made); *lock is left as it was then.
  virtual int LockShared(std::string_view path, File* lock) = 0;
};

class DosFileSystem final : public FileSystem {
 public:
  explicit DosFileSystem(const PathResolver& resolver) : resolver_(resolver) {}

  ResolvedPath Resolve(std::string_view path) override { return resolver_.Resolve(path); }
  bool Exists(std::string_view path) override;
  int64_t Size(std::string_view path) override;
  int Open(std::string_view path, FileMode mode, File* file,
           int recordLength = File::kDefaultRecordLength) override;
  int OpenNew(std::string_view path, File* file) override;
  int OpenToRead(std::string_view path, File* file) override;
  int Copy(std::string_view source, std::string_view target) override;
  int MakeDir(std::string_view path) override;
  bool DirExists(std::string_view path) override;
  int ChangeDir(std::string_view path) override;
  int Delete(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Replace(std::string_view from, std::string_view to) override;
  std::unique_ptr<PendingReplace> ReplaceSoon(std::string_view from, std::string_view to) override;
  int LockShared(std::string_view path, File* lock) override;

  static constexpr size_t kCopyBlock = 2048;

 private:
  int CopyFromImage(const std::string& source, const std::string& target);
  // Opens an existing host file by the name as written, the one open
  // answering for the lookup of the last component; true when opened, else
  // *resolved holds the path looked up as Resolve looks it up.
  bool OpenAsWritten(std::string_view path, FileMode mode, int recordLength, bool readOnly, File* file,
                     ResolvedPath* resolved);
  // The host paths of a replacement of `to` by `from`; 0 or the DOS error
  // that refuses it.
  int ReplacementPaths(std::string_view from, std::string_view to, std::string* source, std::string* target);

  const PathResolver& resolver_;
};

}  // namespace kesl::host
