/*
 * mkstemp creates the file and fills in its name; path_ is set only on success, so the destructor
 * unlinks only a file made here.
 */
#include "host/scratch_file.h"

#include <unistd.h>

#include <cstdlib>

namespace kesl::host {

ScratchFile::ScratchFile(std::string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return;
  close(fd);
  path_ = std::move(path);
}

ScratchFile::~ScratchFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

}  // namespace kesl::host
