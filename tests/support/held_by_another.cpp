/*
 * Opens, writes, flushes and locks in one chain that stops at the first failure; the flush puts
 * the content in the file before the lock shows.
 */
#include "support/held_by_another.h"

#include <stdexcept>

namespace kesl::testing {

HeldByAnother::HeldByAnother(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::create_directories(file.parent_path());
  if (file_.Open(file.string(), host::FileMode::kOutput) != 0 || file_.Write(content) != 0 || file_.Flush() != 0 ||
      file_.Lock() != 0)
    throw std::runtime_error("cannot hold " + file.string());
}

}  // namespace kesl::testing
