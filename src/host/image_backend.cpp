/*
 * Presents a disc image file as a tree of files and directories, addressed by host paths that
 * continue past the image's own path. Each lookup goes through Current, which checks the image
 * file with stat and parses it again when it has changed, so a swapped image is noticed at the
 * next call. File data is not held here: OpenForReading hands File the byte range within the
 * image.
 */
#include "host/image_backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/dos_error.h"

namespace kesl::host {

ImageBackend::ImageBackend(std::string imagePath, std::function<void(const std::string&)> report)
    : imagePath_(std::move(imagePath)), report_(std::move(report)) {}

// The tree returned belongs to image_ and lasts only until a later call finds the image changed or
// gone.
const IsoTree* ImageBackend::Current() {
  struct stat st;
  if (stat(imagePath_.c_str(), &st) != 0) {
    // A missing image is a drive without a disc; nothing to report.
    image_.reset();
    // No file has this size, so the image is read again when it comes back, even with the same
    // inode and time.
    size_ = -1;
    problem_ = std::string("cannot be read: ") + std::strerror(errno);
    return nullptr;
  }
  // An unchanged image that failed to parse returns its null again here, so its problem is
  // reported once and not at each lookup.
  if (st.st_dev == device_ && st.st_ino == inode_ && st.st_size == size_ &&
      st.st_mtim.tv_sec == changed_.tv_sec && st.st_mtim.tv_nsec == changed_.tv_nsec)
    return image_.get();
  device_ = st.st_dev;
  inode_ = st.st_ino;
  size_ = st.st_size;
  changed_ = st.st_mtim;
  image_.reset();
  problem_.clear();
  int fd = open(imagePath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem_ = std::string("cannot be read: ") + std::strerror(errno);
  } else {
    image_ = IsoTree::Read(fd, &problem_);
    close(fd);
  }
  if (!image_ && report_) report_(imagePath_ + ": " + problem_);
  return image_.get();
}

bool ImageBackend::Ready(std::string* problem) {
  if (Current() != nullptr) return true;
  if (problem) *problem = imagePath_ + ": " + problem_;
  return false;
}

const ImageNode* ImageBackend::NodeOf(const std::string& hostPath) {
  const IsoTree* image = Current();
  if (image == nullptr) return nullptr;
  if (hostPath.compare(0, imagePath_.size(), imagePath_) != 0) return nullptr;
  // For an image /d/a.iso, the path /d/a.iso/X looks up "/X" and the image path itself looks up
  // "", but /d/a.iso2 is refused.
  if (hostPath.size() > imagePath_.size() && hostPath[imagePath_.size()] != '/') return nullptr;
  return image->Find(std::string_view(hostPath).substr(imagePath_.size()));
}

std::optional<DriveEntry> ImageBackend::Stat(const std::string& hostPath) {
  const ImageNode* node = NodeOf(hostPath);
  if (node == nullptr) return std::nullopt;
  DriveEntry entry;
  entry.name = node->name;
  entry.longName = node->longName;
  entry.directory = node->directory;
  entry.size = node->size;
  entry.modified = node->modified;
  return entry;
}

std::vector<std::string> ImageBackend::Names(const std::string& hostDirectory) {
  std::vector<std::string> names;
  const ImageNode* node = NodeOf(hostDirectory);
  if (node == nullptr) return names;
  // Uses image_ directly, as NodeOf has just refreshed it; another call to Current could replace
  // the tree and leave node dangling.
  for (size_t child : node->children) names.push_back(image_->node(child).name);
  return names;
}

std::vector<std::string> ImageBackend::LongNames(const std::string& hostDirectory) {
  std::vector<std::string> names;
  const ImageNode* node = NodeOf(hostDirectory);
  if (node == nullptr) return names;
  for (size_t child : node->children) names.push_back(image_->node(child).longName);
  return names;
}

int ImageBackend::OpenForReading(const std::string& hostPath, FileMode mode, File* file) {
  const ImageNode* node = NodeOf(hostPath);
  if (node == nullptr) return dos_error::kFileNotFound;
  // The missing-file test comes first, so opening an absent name for writing gives file not found,
  // not access denied.
  if (node->directory || (mode != FileMode::kInput && mode != FileMode::kBinary)) return dos_error::kAccessDenied;
  if (!node->readable) return dos_error::kGeneralFailure;  // data outside the image: a damaged disc
  return file->OpenPart(imagePath_, mode, static_cast<int64_t>(node->offset), static_cast<int64_t>(node->size));
}

std::string ImageBackend::VolumeLabel() {
  const IsoTree* image = Current();
  return image ? image->volumeId() : "";
}

}  // namespace kesl::host
