// A new empty file of the program's own in $TMPDIR (or /tmp), for a child
// to write and the program to read back; removed when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace kesl::host {

class ScratchFile {
 public:
  // Makes `prefix`-XXXXXX (a unique name); path() is "" when it cannot.
  explicit ScratchFile(std::string_view prefix);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The host path of the file; "" when none was made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kesl::host
