/*
 * Carries out file operations on DOS paths by turning them into host paths and then making host
 * calls. Opening calls first try the path as written through OpenAsWritten and fall back to the
 * full lookup; the others start with Resolve. PathError is checked before a host path is used,
 * then the existence and read-only flags that the operation cares about. Files on a disc image are
 * read through their DriveBackend. A replacement syncs the new content and then renames it, at
 * once or on a thread whose result Finish collects.
 */
#include "host/file_system.h"

#include "host/kernel_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "host/dos_error.h"
#include "host/shared_lock.h"

namespace kesl::host {

namespace {

// Append, Random and Binary all count as writing, even if the caller only means to read. Open
// therefore refuses Binary on a read-only path, where OpenToRead does not.
bool Writes(FileMode mode) { return mode != FileMode::kInput; }

// Error for a path that cannot be used: the resolver's error, else none.
int PathError(const ResolvedPath& path) {
  // The resolver's own error goes first, as it says more than an empty host path, which is
  // reported as a missing file.
  if (path.error) return path.error;
  if (path.hostPath.empty()) return dos_error::kFileNotFound;
  return 0;
}

// To be called right after the failed call, before another one can change errno.
int Errno() { return DosErrorFromErrno(errno); }

// The new content reaches the disk before it takes the old name: the one
// sync of a replacement, so a crash finds the old content or the new,
// whole. The directory is not synced: the rename reaches the disk with the
// file system's next commit, and until then a crash keeps the old.
int ReplaceHostFile(const std::string& source, const std::string& target) {
  // A read-only descriptor is enough: fsync writes out the file's data whichever descriptor wrote
  // them.
  int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Errno();
  // The error is taken before close, which may set errno anew.
  const int synced = fsync(fd) == 0 ? 0 : Errno();
  close(fd);
  if (synced) return synced;
  // rename swaps the name in one step, so a reader opening target gets the old file or the new
  // one, not a gap between them.
  if (rename(source.c_str(), target.c_str()) != 0) return Errno();
  return 0;
}

// A replacement that has ended already.
class EndedReplace final : public PendingReplace {
 public:
  // Holds a result known beforehand, so callers deal with one type whether or not a thread was
  // started.
  explicit EndedReplace(int error) : error_(error) {}
  int Finish() override { return error_; }

 private:
  int error_;
};

// The sync and rename of a replacement on a thread of their own; the host
// paths were looked up by the caller, so the thread touches nothing else.
class ThreadedReplace final : public PendingReplace {
 public:
  // The thread owns its copies of both paths but writes its result through this, so the object
  // must stay in place until the join.
  ThreadedReplace(std::string source, std::string target)
      : thread_([this, source = std::move(source), target = std::move(target)] {
          error_ = ReplaceHostFile(source, target);
        }) {}
  // Waits for the work to end. Destroying a std::thread that is still joinable would end the
  // program.
  ~ThreadedReplace() override { Finish(); }
  int Finish() override {
    // After the first join the thread is no longer joinable, so a second Finish, such as the
    // destructor's, just returns the same result.
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  // Must be declared before thread_: members are built in this order, so the 0 is in place before
  // the thread can store its result.
  int error_ = 0;  // written by the thread, read after the join
  std::thread thread_;
};

}  // namespace

// The quick way for a path whose spelling already matches. True means file is open; false means it
// is not and resolved holds the full lookup, from which the caller goes on and finds the error to
// report.
bool DosFileSystem::OpenAsWritten(std::string_view path, FileMode mode, int recordLength, bool readOnly, File* file,
                                  ResolvedPath* resolved) {
  bool asWritten = false;
  *resolved = resolver_.ResolveToOpen(path, &asWritten);
  if (!asWritten) return false;  // already looked up in full
  // A writing open of a read-only path is not tried here. Like any other failure it leads to the
  // full lookup, and the caller then refuses it.
  if (!PathError(*resolved) && !(Writes(mode) && !readOnly && resolved->readOnly) &&
      file->OpenExisting(resolved->hostPath, mode, recordLength, readOnly))
    return true;
  *resolved = Resolve(path);
  return false;
}

// Answered by opening the file for reading, so a name that is found but cannot be opened counts as
// missing.
bool DosFileSystem::Exists(std::string_view path) {
  File file;
  ResolvedPath resolved;
  if (OpenAsWritten(path, FileMode::kInput, File::kDefaultRecordLength, true, &file, &resolved)) return true;
  if (PathError(resolved) || !resolved.exists) return false;
  return resolver_.BackendOf(resolved.hostPath).OpenForReading(resolved.hostPath, FileMode::kInput, &file) == 0;
}

// Every failure gives 0, so a missing file looks the same as an empty one.
int64_t DosFileSystem::Size(std::string_view path) {
  File file;
  ResolvedPath resolved;
  if (OpenAsWritten(path, FileMode::kInput, File::kDefaultRecordLength, true, &file, &resolved)) return file.Size();
  if (PathError(resolved) || !resolved.exists) return 0;
  if (resolver_.BackendOf(resolved.hostPath).OpenForReading(resolved.hostPath, FileMode::kInput, &file) != 0)
    return 0;
  return file.Size();
}

int DosFileSystem::Open(std::string_view path, FileMode mode, File* file, int recordLength) {
  ResolvedPath resolved;
  if (OpenAsWritten(path, mode, recordLength, false, file, &resolved)) {
    // The open stored the host path as the name; SourceName is to give the path the caller used.
    file->set_name(std::string(path));
    return 0;
  }
  if (int error = PathError(resolved)) return error;
  // Checked before any open, since opening for Output would already empty the file.
  if (Writes(mode) && resolved.readOnly) return dos_error::kAccessDenied;
  // A missing file is no error yet: File::Open makes it in the writing modes and otherwise returns
  // the fitting error itself. On an image the backend does the opening, and recordLength is not
  // passed on.
  int error = resolver_.OnImage(resolved.hostPath)
                  ? resolver_.BackendOf(resolved.hostPath).OpenForReading(resolved.hostPath, mode, file)
                  : file->Open(resolved.hostPath, mode, recordLength);
  if (error == 0) file->set_name(std::string(path));
  return error;
}

int DosFileSystem::OpenToRead(std::string_view path, File* file) {
  ResolvedPath resolved;
  // Binary mode, so a Ctrl-Z in the data does not end the reading; readOnly keeps the host open
  // from asking for write access.
  if (OpenAsWritten(path, FileMode::kBinary, File::kDefaultRecordLength, true, file, &resolved)) {
    file->set_name(std::string(path));
    return 0;
  }
  if (int error = PathError(resolved)) return error;
  if (!resolved.exists) return dos_error::kFileNotFound;
  int error = resolver_.BackendOf(resolved.hostPath).OpenForReading(resolved.hostPath, FileMode::kBinary, file);
  if (error == 0) file->set_name(std::string(path));
  return error;
}

int DosFileSystem::OpenNew(std::string_view path, File* file) {
  ResolvedPath resolved = Resolve(path);
  if (int error = PathError(resolved)) return error;
  if (resolved.readOnly) return dos_error::kAccessDenied;
  // Gives the error early for a name already found. One that appears after this lookup is still
  // caught by the exclusive open in File::OpenNew.
  if (resolved.exists) return dos_error::kFileExists;
  return file->OpenNew(resolved.hostPath);
}

int DosFileSystem::Copy(std::string_view source, std::string_view target) {
  if (source.empty() || target.empty()) return dos_error::kFileNotFound;
  ResolvedPath from = Resolve(source);
  if (int error = PathError(from)) return error;
  if (!from.exists) return dos_error::kFileNotFound;
  ResolvedPath to = Resolve(target);
  if (int error = PathError(to)) return error;
  if (to.readOnly) return dos_error::kAccessDenied;
  if (resolver_.OnImage(from.hostPath)) return CopyFromImage(from.hostPath, to.hostPath);

  // The source is opened and examined before the target is touched, so a bad source leaves the
  // target's old content alone.
  int in = open(from.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Errno();
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    return dos_error::kAccessDenied;
  }
  // Truncating the target must never destroy the source.
  struct stat targetStat;
  // Compares device and inode, not names, so another spelling, a link or a second path to the
  // source is recognised too.
  if (stat(to.hostPath.c_str(), &targetStat) == 0 && targetStat.st_dev == st.st_dev &&
      targetStat.st_ino == st.st_ino) {
    close(in);
    return dos_error::kAccessDenied;
  }
  int out = open(to.hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    // With O_CREAT a missing file is made, so ENOENT here points to a missing directory on the
    // way, error 3.
    int error = errno == ENOENT ? dos_error::kPathNotFound : Errno();
    close(in);
    return error;
  }

  // By the kernel: shared blocks or copy_file_range, read and write where neither works.
  int error = KernelCopy(in, 0, out, 0, -1);
  if (error == 0) {
    // Access time first, then modification time, as futimens expects. They are set after the copy,
    // because writing would change the modification time again.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (futimens(out, times) != 0) error = Errno();
  }
  // A delayed write error may show only at this close, so it counts. The source was only read, and
  // its close is not checked.
  if (close(out) != 0 && error == 0) error = Errno();
  close(in);
  return error;
}

int DosFileSystem::CopyFromImage(const std::string& source, const std::string& target) {
  DriveBackend& image = resolver_.BackendOf(source);
  const std::optional<DriveEntry> entry = image.Stat(source);
  // Asked for before the copy, since the entry supplies the modification time given to the target
  // at the end.
  if (!entry) return dos_error::kFileNotFound;
  File in;
  if (int error = image.OpenForReading(source, FileMode::kBinary, &in)) return error;
  int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) return errno == ENOENT ? dos_error::kPathNotFound : Errno();
  int error = 0;
  char block[kCopyBlock];
  int64_t copied = 0;
  for (size_t n; error == 0 && (n = in.Read(block, sizeof block)) > 0;) {
    // write may take only part of the block; done marks how far it got. An interrupted call leaves
    // error at 0 and is repeated, while another failure ends both loops.
    for (size_t done = 0; done < n && error == 0;) {
      ssize_t w = write(out, block + done, n - done);
      if (w < 0) {
        if (errno != EINTR) error = Errno();
        continue;
      }
      done += static_cast<size_t>(w);
    }
    copied += static_cast<int64_t>(n);
  }
  // A file that ends before its recorded length lies on a damaged disc.
  if (error == 0 && copied != in.Size()) error = dos_error::kGeneralFailure;
  if (error == 0) {
    // The entry's modification time serves for both times, in whole seconds.
    struct timespec times[2] = {{entry->modified, 0}, {entry->modified, 0}};
    if (futimens(out, times) != 0) error = Errno();
  }
  if (close(out) != 0 && error == 0) error = Errno();
  return error;
}

int DosFileSystem::MakeDir(std::string_view path) {
  ResolvedPath resolved = Resolve(path);
  if (int error = PathError(resolved)) return error;
  if (resolved.exists || resolved.readOnly) return dos_error::kAccessDenied;
  // EEXIST means the name was made after the lookup; it gets the same error 5 as a name the lookup
  // had found.
  if (mkdir(resolved.hostPath.c_str(), 0777) != 0) return errno == EEXIST ? dos_error::kAccessDenied : Errno();
  return 0;
}

int DosFileSystem::ChangeDir(std::string_view path) {
  ResolvedPath resolved = Resolve(path);
  if (int error = PathError(resolved)) return error;
  // A directory inside a disc image is no directory of the host to enter.
  if (!resolved.exists || !IsDirectory(resolved.hostPath)) return dos_error::kPathNotFound;
  // This changes the directory of the whole process, so relative host paths in every thread follow
  // it.
  if (!ChangeCurrentDirectory(resolved.hostPath)) return Errno();
  return 0;
}

bool DosFileSystem::DirExists(std::string_view path) {
  ResolvedPath resolved = Resolve(path);
  if (PathError(resolved) || !resolved.exists) return false;
  // Asks the resolver instead of the host, so unlike ChangeDir it is not limited to directories of
  // the host.
  return resolver_.IsDirectoryPath(resolved.hostPath);
}

int DosFileSystem::Delete(std::string_view path) {
  ResolvedPath resolved = Resolve(path);
  if (int error = PathError(resolved)) return error;
  if (!resolved.exists) return dos_error::kFileNotFound;
  if (resolved.readOnly) return dos_error::kAccessDenied;
  struct stat st;
  // lstat looks at the entry itself: a link to a directory is not taken for one, and unlink then
  // removes the link and leaves the directory.
  if (lstat(resolved.hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dos_error::kAccessDenied;
  if (unlink(resolved.hostPath.c_str()) != 0) return Errno();
  return 0;
}

int DosFileSystem::Rename(std::string_view from, std::string_view to) {
  ResolvedPath source = Resolve(from);
  if (int error = PathError(source)) return error;
  if (!source.exists) return dos_error::kFileNotFound;
  ResolvedPath target = Resolve(to);
  if (int error = PathError(target)) return error;
  if (source.readOnly || target.readOnly) return dos_error::kAccessDenied;
  if (target.exists) {
    // Only a change of case of the same entry is allowed onto an existing name.
    struct stat a, b;
    if (stat(source.hostPath.c_str(), &a) != 0 || stat(target.hostPath.c_str(), &b) != 0 ||
        a.st_ino != b.st_ino || a.st_dev != b.st_dev)
      return dos_error::kAccessDenied;
    return 0;
  }
  // RENAME_NOREPLACE makes the kernel refuse a target that has appeared since the lookup, which
  // would otherwise be overwritten.
  if (renameat2(AT_FDCWD, source.hostPath.c_str(), AT_FDCWD, target.hostPath.c_str(), RENAME_NOREPLACE) != 0) {
    // These errors mean that the kernel or the file system does not know the flag, so plain rename
    // is used.
    if (errno == EINVAL || errno == ENOSYS) {
      if (rename(source.hostPath.c_str(), target.hostPath.c_str()) != 0) return Errno();
      return 0;
    }
    return errno == EEXIST ? dos_error::kAccessDenied : Errno();
  }
  return 0;
}

// Checks shared by both ways of replacing. Unlike in Rename, the target may exist or not. Both
// strings are set only when 0 is returned.
int DosFileSystem::ReplacementPaths(std::string_view from, std::string_view to, std::string* source,
                                    std::string* target) {
  ResolvedPath resolvedSource = Resolve(from);
  if (int error = PathError(resolvedSource)) return error;
  if (!resolvedSource.exists) return dos_error::kFileNotFound;
  ResolvedPath resolvedTarget = Resolve(to);
  if (int error = PathError(resolvedTarget)) return error;
  if (resolvedSource.readOnly || resolvedTarget.readOnly) return dos_error::kAccessDenied;
  *source = resolvedSource.hostPath;
  *target = resolvedTarget.hostPath;
  return 0;
}

int DosFileSystem::Replace(std::string_view from, std::string_view to) {
  std::string source;
  std::string target;
  if (int error = ReplacementPaths(from, to, &source, &target)) return error;
  return ReplaceHostFile(source, target);
}

// The lookup is finished on the caller's thread, so its errors are known at once and a later
// change of directory by DOS path does not alter what was looked up.
std::unique_ptr<PendingReplace> DosFileSystem::ReplaceSoon(std::string_view from, std::string_view to) {
  std::string source;
  std::string target;
  if (int error = ReplacementPaths(from, to, &source, &target)) return std::make_unique<EndedReplace>(error);
  try {
    // Both strings are passed as copies, so they are still whole if starting the thread throws and
    // the work is done below instead.
    return std::make_unique<ThreadedReplace>(source, target);
  } catch (const std::system_error&) {
    return std::make_unique<EndedReplace>(ReplaceHostFile(source, target));  // no thread to be had: at once
  }
}

// The default for file systems without a way of their own: Replace is complete before this
// returns, and Finish only hands out its result.
std::unique_ptr<PendingReplace> FileSystem::ReplaceSoon(std::string_view from, std::string_view to) {
  return std::make_unique<EndedReplace>(Replace(from, to));
}

int DosFileSystem::LockShared(std::string_view path, File* lock) { return LockSharedFile(Resolve(path), lock); }

}  // namespace kesl::host
