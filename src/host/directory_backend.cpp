/*
 * Answers the drive backend's questions straight from the host file system, with host paths used
 * as they come.
 */
#include "host/directory_backend.h"

#include <sys/stat.h>

#include "host/dos_error.h"
#include "host/dos_path.h"

namespace kesl::host {

std::optional<DriveEntry> DirectoryBackend::Stat(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return std::nullopt;
  DriveEntry entry;
  entry.name = hostPath.substr(hostPath.find_last_of('/') + 1);
  entry.directory = S_ISDIR(st.st_mode);
  entry.size = entry.directory ? 0 : static_cast<uint64_t>(st.st_size);
  entry.modified = st.st_mtime;
  return entry;
}

bool DirectoryBackend::Exists(const std::string& hostPath) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link exists here although Stat, which
  // follows it, finds nothing.
  return lstat(hostPath.c_str(), &st) == 0;
}

std::vector<std::string> DirectoryBackend::Names(const std::string& hostDirectory) {
  return ListDirectoryNames(hostDirectory);
}

std::vector<std::string> DirectoryBackend::LongNames(const std::string& hostDirectory) {
  // One empty string per name, meaning no separate long name.
  return std::vector<std::string>(ListDirectoryNames(hostDirectory).size());
}

int DirectoryBackend::OpenForReading(const std::string& hostPath, FileMode mode, File* file) {
  // Modes other than input and binary are refused before the file object is touched.
  if (mode != FileMode::kInput && mode != FileMode::kBinary) return dos_error::kAccessDenied;
  return file->OpenPart(hostPath, mode);
}

}  // namespace kesl::host
