// The one place on disk a fuzz target may change. Each process makes a
// fence directory holding the work directory (current while the target
// runs) and, beside it, sentinel files that a path leaving the work
// directory (".." or an absolute name) would reach first. After each input
// the target checks that nothing in the fence outside the work directory
// was added, removed or changed.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "host/dos_path.h"
#include "host/file_system.h"
#include "host/host_map.h"

namespace kesl::fuzz {

class ScratchArea {
 public:
  // Makes <tmp>/kesl-fuzz-<name>-XXXXXX with work/ and the sentinels, and
  // makes work/ the current directory. Aborts when it cannot.
  explicit ScratchArea(std::string_view name);
  ~ScratchArea();
  ScratchArea(const ScratchArea&) = delete;
  ScratchArea& operator=(const ScratchArea&) = delete;

  // Absolute paths, without a trailing "/".
  const std::string& fence() const { return fence_; }
  const std::string& work() const { return work_; }

  // Removes everything below the work directory and makes it current again.
  void ClearWork() const;
  // Writes a file below the work directory (parents made); aborts on failure.
  void Write(std::string_view relative, std::string_view bytes) const;
  // A file below the work directory, whole; "" when missing.
  std::string Read(std::string_view relative) const;

  // True when the host path lies in the work directory (symbolic links and
  // ".." resolved as far as the path exists).
  bool Inside(const std::string& hostPath) const;
  // Aborts when anything in the fence outside the work directory changed.
  void CheckOutsideUntouched() const;

 private:
  std::map<std::string, std::string> Snapshot() const;

  std::string fence_;
  std::string work_;
  std::map<std::string, std::string> outside_;
};

// A host file, whole; "" when it cannot be read.
std::string ReadHostFile(const std::string& hostPath);

// The real file services, refusing (with an abort) every change to a path
// outside the scratch area's work directory. With readsMayLeave false, reads
// (Exists, Size, Open for input, OpenToRead) are held to it too.
class GuardedFileSystem final : public host::FileSystem {
 public:
  GuardedFileSystem(host::FileSystem& real, const ScratchArea& area, bool readsMayLeave = false)
      : real_(real), area_(area), readsMayLeave_(readsMayLeave) {}

  host::ResolvedPath Resolve(std::string_view path) override { return real_.Resolve(path); }
  bool Exists(std::string_view path) override;
  int64_t Size(std::string_view path) override;
  int Open(std::string_view path, host::FileMode mode, host::File* file, int recordLength) override;
  int OpenNew(std::string_view path, host::File* file) override;
  int OpenToRead(std::string_view path, host::File* file) override;
  int Copy(std::string_view source, std::string_view target) override;
  int MakeDir(std::string_view path) override;
  bool DirExists(std::string_view path) override;
  int ChangeDir(std::string_view path) override;
  int Delete(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Replace(std::string_view from, std::string_view to) override;
  int LockShared(std::string_view path, host::File* lock) override;

 private:
  void Read(std::string_view path, std::string_view call);
  void Change(std::string_view path, std::string_view call);

  host::FileSystem& real_;
  const ScratchArea& area_;
  bool readsMayLeave_;
};

// The file services of a target that reads through the host file system:
// its own scratch area (named `area`), an empty host map, and the real file
// system guarded to that area. Made once per process.
struct GuardedFiles {
  GuardedFiles(std::string_view target, std::string_view areaName) : area(areaName) {
    SetTargetName(target);
  }
  ScratchArea area;
  host::HostMap map;
  host::PathResolver resolver{map};
  host::DosFileSystem real{resolver};
  GuardedFileSystem files{real, area};
};

}  // namespace kesl::fuzz
