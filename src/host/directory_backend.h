// The backend of the host's own directories: a drive mapped to a directory,
// and every path that lies on no image drive.
#pragma once

#include "host/drive_backend.h"

namespace kesl::host {

class DirectoryBackend final : public DriveBackend {
 public:
  std::optional<DriveEntry> Stat(const std::string& hostPath) override;
  bool Exists(const std::string& hostPath) override;
  std::vector<std::string> Names(const std::string& hostDirectory) override;
  std::vector<std::string> LongNames(const std::string& hostDirectory) override;
  int OpenForReading(const std::string& hostPath, FileMode mode, File* file) override;
  std::string VolumeLabel() override { return ""; }
  bool Ready(std::string*) override { return true; }
};

}  // namespace kesl::host
