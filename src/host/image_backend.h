// The backend of an image drive: one ISO 9660 image file, read in place.
// The image's tree is read when the drive is first used and again whenever
// the file has changed since (another disc image put in its place), so a
// drive pointed at a new image needs no restart. An image that cannot be
// read (damaged, truncated, no image at all) makes the drive not ready:
// every path on it is missing, and the problem is reported once for that
// state of the file.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "host/drive_backend.h"
#include "host/iso_tree.h"

namespace kesl::host {

class ImageBackend final : public DriveBackend {
 public:
  // `imagePath` is the image file; `report` gets the one-line problem of an
  // image that cannot be read.
  ImageBackend(std::string imagePath, std::function<void(const std::string&)> report);

  std::optional<DriveEntry> Stat(const std::string& hostPath) override;
  bool Exists(const std::string& hostPath) override { return Stat(hostPath).has_value(); }
  std::vector<std::string> Names(const std::string& hostDirectory) override;
  std::vector<std::string> LongNames(const std::string& hostDirectory) override;
  int OpenForReading(const std::string& hostPath, FileMode mode, File* file) override;
  std::string VolumeLabel() override;
  bool Ready(std::string* problem) override;

  const std::string& imagePath() const { return imagePath_; }

 private:
  // The image as the file now is; nullptr when it cannot be read.
  const IsoTree* Current();
  // The node of a host path inside the image, or nullptr.
  const ImageNode* NodeOf(const std::string& hostPath);

  std::string imagePath_;
  std::function<void(const std::string&)> report_;
  // What the image was read from: the file's identity and change time.
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t size_ = -1;
  struct timespec changed_ = {};
  std::unique_ptr<IsoTree> image_;
  std::string problem_;  // why the file as identified above cannot be read
};

}  // namespace kesl::host
