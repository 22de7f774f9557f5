/*
 * Keeps a fuzz target's file work inside one directory and notices when it gets out. The
 * constructor builds the fence and records a snapshot of what lies beside the work directory;
 * later checks compare a new snapshot with that first one. GuardedFileSystem works from the other
 * side: it resolves each path and aborts before the real call is made if the path lies outside.
 * Both rest on work_ being a canonical path, since Inside compares resolved names as text.
 */
#include "support/scratch_area.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/dos_path.h"
#include "support/fuzz_check.h"

namespace kesl::fuzz {

namespace fs = std::filesystem;

namespace {

std::string TemporaryBase() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out), "cannot write a scratch file");
}

// The files a name that leaves the work directory would reach first.
constexpr const char* kSentinels[] = {"KESL.CFG", "KESLHOST.CFG", "CDLIST.CFG", "DOOR.SYS", "outside/KESL.CFG",
                                      "outside/USEROFRL.DAT", "outside/GAME.ZIP"};

}  // namespace

// mkdtemp replaces the X's in pattern itself, so pattern holds the real name afterwards. It is
// made canonical because Inside resolves symbolic links: a temporary directory reached through a
// link would otherwise never match. The snapshot comes after the sentinels, so that they belong to
// the baseline.
ScratchArea::ScratchArea(std::string_view name) {
  std::string pattern = TemporaryBase() + "/kesl-fuzz-" + std::string(name) + "-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr, "no scratch directory");
  fence_ = fs::weakly_canonical(pattern).string();
  work_ = fence_ + "/work";
  fs::create_directory(work_);
  for (const char* sentinel : kSentinels) WriteFile(fs::path(fence_) / sentinel, std::string("sentinel ") + sentinel + "\r\n");
  outside_ = Snapshot();
  fs::current_path(work_);
  host::NoteCurrentDirectoryChanged();
}

// The process leaves the work directory before it is removed. Errors are dropped, as a destructor
// has nobody to report them to.
ScratchArea::~ScratchArea() {
  std::error_code ec;
  fs::current_path("/", ec);
  host::NoteCurrentDirectoryChanged();
  fs::remove_all(fence_, ec);
}

// The input before may have changed the current directory, so it is set before the removal and
// again after it. The directory itself stays; only its entries go.
void ScratchArea::ClearWork() const {
  std::error_code ec;
  fs::current_path(work_, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(work_, ec)) {
    // Entries the target made read-only come out too.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
    fs::remove_all(entry.path(), ec);
  }
  Check(fs::is_empty(work_, ec), "the work directory cannot be emptied");
  fs::current_path(work_, ec);
  host::NoteCurrentDirectoryChanged();
  Check(!ec, "the work directory cannot be made current");
}

void ScratchArea::Write(std::string_view relative, std::string_view bytes) const {
  WriteFile(fs::path(work_) / relative, bytes);
}

std::string ScratchArea::Read(std::string_view relative) const { return Contents(fs::path(work_) / relative); }

// The prefix is compared with its "/", so that for a work directory /t/work the path /t/work/A is
// inside and /t/workshop is not. Where the links cannot be resolved, ".." is still folded away by
// name alone.
bool ScratchArea::Inside(const std::string& hostPath) const {
  if (hostPath.empty()) return true;  // an unmapped drive: nothing can be reached
  std::error_code ec;
  fs::path absolute = fs::absolute(hostPath, ec);
  std::string resolved = fs::weakly_canonical(absolute, ec).string();
  if (ec) resolved = absolute.lexically_normal().string();
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  return resolved == work_ || resolved.compare(0, work_.size() + 1, work_ + "/") == 0;
}

// Maps each path, relative to the fence, to its type and permissions and, for a regular file, its
// write time and contents. A file rewritten with the same bytes can therefore still show as
// changed.
std::map<std::string, std::string> ScratchArea::Snapshot() const {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  fs::recursive_directory_iterator it(fence_, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // The work directory is neither listed nor entered: the target may change it freely.
    if (path == work_) {
      it.disable_recursion_pending();
      continue;
    }
    std::string key = path.lexically_relative(fence_).string();
    // The status of a link itself, not of its target, so a file replaced by a link shows as
    // another type.
    fs::file_status status = fs::symlink_status(path, ec);
    std::string value = std::to_string(static_cast<int>(status.type())) + " " +
                        std::to_string(static_cast<unsigned>(status.permissions()));
    if (status.type() == fs::file_type::regular) {
      auto stamp = fs::last_write_time(path, ec).time_since_epoch().count();
      value += " " + std::to_string(stamp) + " " + Contents(path);
    }
    entries[key] = value;
  }
  Check(!ec, "the fence cannot be listed");
  return entries;
}

// The first loop finds what was removed or changed, the second what was added.
void ScratchArea::CheckOutsideUntouched() const {
  std::error_code ec;
  Check(fs::is_directory(work_, ec), "the work directory is gone");
  std::map<std::string, std::string> now = Snapshot();
  for (const auto& [path, value] : outside_) {
    auto it = now.find(path);
    Check(it != now.end(), "a file outside the work directory was removed: " + path);
    Check(it->second == value, "a file outside the work directory was changed: " + path);
  }
  for (const auto& [path, value] : now)
    Check(outside_.count(path) == 1, "a file outside the work directory was made: " + path);
}

// Directories and devices count as missing, so only a regular file is opened.
std::string ReadHostFile(const std::string& hostPath) {
  std::error_code ec;
  return hostPath.empty() || !fs::is_regular_file(hostPath, ec) ? std::string() : Contents(hostPath);
}

bool GuardedFileSystem::Exists(std::string_view path) {
  Read(path, "Exists");
  return real_.Exists(path);
}

int64_t GuardedFileSystem::Size(std::string_view path) {
  Read(path, "Size");
  return real_.Size(path);
}

// Every mode but input counts as a change, even if nothing is written afterwards.
int GuardedFileSystem::Open(std::string_view path, host::FileMode mode, host::File* file, int recordLength) {
  if (mode == host::FileMode::kInput) Read(path, "Open for input");
  else Change(path, "Open for writing");
  return real_.Open(path, mode, file, recordLength);
}

int GuardedFileSystem::OpenNew(std::string_view path, host::File* file) {
  Change(path, "OpenNew");
  return real_.OpenNew(path, file);
}

int GuardedFileSystem::OpenToRead(std::string_view path, host::File* file) {
  Read(path, "OpenToRead");
  return real_.OpenToRead(path, file);
}

// With readsMayLeave the source may lie outside, the target still may not.
int GuardedFileSystem::Copy(std::string_view source, std::string_view target) {
  Read(source, "Copy from");
  Change(target, "Copy to");
  return real_.Copy(source, target);
}

int GuardedFileSystem::MakeDir(std::string_view path) {
  Change(path, "MakeDir");
  return real_.MakeDir(path);
}

bool GuardedFileSystem::DirExists(std::string_view path) {
  Read(path, "DirExists");
  return real_.DirExists(path);
}

int GuardedFileSystem::ChangeDir(std::string_view path) {
  Read(path, "ChangeDir");
  return real_.ChangeDir(path);
}

int GuardedFileSystem::Delete(std::string_view path) {
  Change(path, "Delete");
  return real_.Delete(path);
}

// Both names are held to the work directory, since the old one disappears.
int GuardedFileSystem::Rename(std::string_view from, std::string_view to) {
  Change(from, "Rename from");
  Change(to, "Rename to");
  return real_.Rename(from, to);
}

int GuardedFileSystem::Replace(std::string_view from, std::string_view to) {
  Change(from, "Replace from");
  Change(to, "Replace to");
  return real_.Replace(from, to);
}

int GuardedFileSystem::LockShared(std::string_view path, host::File* lock) {
  Change(path, "LockShared");  // the lock file is made beside the shared file
  return real_.LockShared(path, lock);
}

// The path is resolved by the same file system that then serves the call, so the check sees the
// host path behind the DOS name. A path that resolves to no host path passes and is left to the
// real call to answer.
void GuardedFileSystem::Read(std::string_view path, std::string_view call) {
  if (readsMayLeave_) return;
  Check(area_.Inside(real_.Resolve(path).hostPath),
        std::string(call) + " reaches outside the work directory: " + std::string(path));
}

// Unlike Read, this has no exemption: readsMayLeave_ does not loosen it.
void GuardedFileSystem::Change(std::string_view path, std::string_view call) {
  Check(area_.Inside(real_.Resolve(path).hostPath),
        std::string(call) + " reaches outside the work directory: " + std::string(path));
}

}  // namespace kesl::fuzz
