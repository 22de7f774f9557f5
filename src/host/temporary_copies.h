// Copies of files that lie inside a disc image, for a Linux program that
// needs a host path (unzip lists an archive, sz sends a file): each copy
// gets the file's own name in a private directory of its own, and every
// copy and directory goes when the object does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace kesl::host {

class TemporaryCopies {
 public:
  explicit TemporaryCopies(FileSystem& files) : files_(files) {}
  ~TemporaryCopies();
  TemporaryCopies(const TemporaryCopies&) = delete;
  TemporaryCopies& operator=(const TemporaryCopies&) = delete;

  // The host path of a new copy of `path` (a DOS or host path of a file)
  // named `name`, in a directory of $TMPDIR (or /tmp); "" when it cannot
  // be made, and nothing is left behind then.
  std::string CopyOf(std::string_view path, const std::string& name);

 private:
  FileSystem& files_;
  std::vector<std::string> directories_;
};

}  // namespace kesl::host
