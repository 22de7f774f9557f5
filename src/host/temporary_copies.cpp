/*
 * Puts each copy in a fresh directory and records that directory, so that the destructor can
 * remove it with its contents. A returned path is therefore good only while the object lives.
 */
#include "host/temporary_copies.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kesl::host {

TemporaryCopies::~TemporaryCopies() {
  for (const std::string& directory : directories_) {
    // With an error_code, a file system error does not throw out of the destructor, and the
    // remaining directories are still tried.
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }
}

std::string TemporaryCopies::CopyOf(std::string_view path, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return "";
  const char* tmp = std::getenv("TMPDIR");
  std::string directory = std::string(tmp && *tmp ? tmp : "/tmp") + "/kesl-disc-XXXXXX";
  // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
  // buffer.
  if (mkdtemp(directory.data()) == nullptr) return "";
  directories_.push_back(directory);
  const std::string copy = directory + "/" + name;
  if (files_.Copy(path, copy) != 0) {
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    directories_.pop_back();
    return "";
  }
  return copy;
}

}  // namespace kesl::host
