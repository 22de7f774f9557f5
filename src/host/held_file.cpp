#include "host/held_file.h"

#include <utility>

#include "host/dos_error.h"

namespace kesl::host {

namespace {

// A name taken by a leftover, or given up by a tester meanwhile, is tried
// again this often before Make gives up.
constexpr int kMakeAttempts = 4;

}  // namespace

HeldFile::~HeldFile() { Delete(); }

HeldFile::HeldFile(HeldFile&& other) noexcept { *this = std::move(other); }

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    Delete();
    files_ = std::exchange(other.files_, nullptr);
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
    removedLeftover_ = std::exchange(other.removedLeftover_, false);
    pending_ = std::move(other.pending_);
    pendingTarget_ = std::move(other.pendingTarget_);
  }
  return *this;
}

int HeldFile::Make(FileSystem& files, std::string_view path) {
  Delete();
  removedLeftover_ = false;
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    File file;
    int error = files.OpenNew(path, &file);
    if (error == dos_error::kFileExists) {
      LeftoverTest found = RemoveLeftover(files, path);
      if (found == LeftoverTest::kHeld) return error;
      if (found == LeftoverTest::kRemoved) removedLeftover_ = true;
      if (found == LeftoverTest::kMissing && files.DirExists(path)) return dos_error::kAccessDenied;
      continue;  // the name is free again: make it
    }
    if (error) return error;
    if ((error = file.Lock())) {
      file.Close();
      files.Delete(path);
      return error;
    }
    // Between the make and the lock a tester may have removed the file as a
    // leftover (and another maker may have made the name since).
    ResolvedPath resolved = files.Resolve(path);
    if (resolved.error == 0 && !resolved.hostPath.empty() && file.IsAt(resolved.hostPath)) {
      files_ = &files;
      path_ = std::string(path);
      file_ = std::move(file);
      return 0;
    }
  }
  return dos_error::kFileExists;
}

int HeldFile::Delete() {
  if (!files_) return 0;
  if (pending_ && FinishPutInPlace() == 0) return Release();  // it is the target now
  int error = files_->Delete(path_);
  file_.Close();
  files_ = nullptr;
  return error;
}

int HeldFile::PutInPlaceOf(std::string_view target) {
  if (!files_) return dos_error::kInvalidHandle;
  if (int error = file_.Flush()) return error;
  if (int error = files_->Replace(path_, target)) return error;
  path_ = std::string(target);
  return 0;
}

int HeldFile::StartPutInPlace(std::string_view target) {
  if (!files_ || pending_) return dos_error::kInvalidHandle;
  if (int error = file_.Flush()) return error;
  pendingTarget_ = std::string(target);
  pending_ = files_->ReplaceSoon(path_, target);
  return 0;
}

int HeldFile::FinishPutInPlace() {
  if (!pending_) return dos_error::kInvalidHandle;
  const int error = pending_->Finish();
  pending_.reset();
  if (error == 0) path_ = std::move(pendingTarget_);
  return error;
}

int HeldFile::Release() {
  if (!files_) return 0;
  const int replaceError = pending_ ? FinishPutInPlace() : 0;
  files_ = nullptr;
  const int closeError = file_.Close();
  return replaceError ? replaceError : closeError;
}

LeftoverTest RemoveLeftover(FileSystem& files, std::string_view path) {
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    ResolvedPath resolved = files.Resolve(path);
    if (resolved.error || resolved.hostPath.empty() || !resolved.exists) return LeftoverTest::kMissing;
    File file;
    if (file.Open(resolved.hostPath, FileMode::kInput) != 0) return LeftoverTest::kMissing;
    if (!file.TryLock()) return LeftoverTest::kHeld;
    // Locked: nobody else holds this file now. Unless the name has passed to
    // another file meanwhile (then look again), it is a leftover.
    if (!file.IsAt(resolved.hostPath)) continue;
    return files.Delete(path) == 0 ? LeftoverTest::kRemoved : LeftoverTest::kHeld;
  }
  return LeftoverTest::kHeld;
}

}  // namespace kesl::host
