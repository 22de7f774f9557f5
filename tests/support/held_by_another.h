// A busy marker or temporary file that another program, still running,
// holds while it works: the file with its content and an exclusive lock on
// it, as host::HeldFile takes it. flock locks of two opens exclude each
// other even inside one process, so the test's own process can stand for
// the other program.
#pragma once

#include <filesystem>
#include <string_view>

#include "host/file.h"

namespace kesl::testing {

class HeldByAnother {
 public:
  // Writes `content` to the file (made or replaced, folders made) and holds it.
  HeldByAnother(const std::filesystem::path& file, std::string_view content);
  // The other program ends: the lock goes, the file stays where it is.
  void Release() { file_.Close(); }

 private:
  host::File file_;
};

}  // namespace kesl::testing
