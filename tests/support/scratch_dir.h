// A scratch directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace kesl::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes a file below the scratch directory, making its parent folders.
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
  // The whole content of a file (small test files only).
  static std::string Read(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
};

// Changes the current directory for the lifetime of the object.
class CurrentDir {
 public:
  explicit CurrentDir(const std::filesystem::path& dir);
  ~CurrentDir();
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace kesl::testing
