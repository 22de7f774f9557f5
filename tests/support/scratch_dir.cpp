/*
 * ScratchDir makes a uniquely named directory and deletes it at the end; CurrentDir moves the
 * whole process to a directory and back. CurrentDir tells the host layer after each move. Nested
 * CurrentDir objects must end in reverse order, or the wrong directory is restored.
 */
#include "support/scratch_dir.h"

#include "host/dos_path.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kesl::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kesl-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a closing NUL.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Read-only trees (CD drives in tests) must become writable to go away.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // The iterator enters a directory only at the next increment, so the rights added here come in
    // time to read it. An error in the increment ends the loop.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

fs::path ScratchDir::Write(const std::string& relative, const std::string& bytes) const {
  fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return file;
}

std::string ScratchDir::Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

CurrentDir::CurrentDir(const fs::path& dir) : saved_(fs::current_path()) {
  fs::current_path(dir);
  host::NoteCurrentDirectoryChanged();
}
CurrentDir::~CurrentDir() {
  std::error_code ignored;
  fs::current_path(saved_, ignored);
  host::NoteCurrentDirectoryChanged();
}

}  // namespace kesl::testing
