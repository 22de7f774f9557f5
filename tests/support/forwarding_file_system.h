// The real file system behind a seam: every call is passed on, and a test
// overrides the one call it wants to fail (a full disk, a rename onto
// another drive).
#pragma once

#include "host/dos_error.h"
#include "host/file_system.h"

namespace kesl::testing {

class ForwardingFileSystem : public host::FileSystem {
 public:
  explicit ForwardingFileSystem(host::FileSystem& real) : real_(real) {}

  host::ResolvedPath Resolve(std::string_view p) override { return real_.Resolve(p); }
  bool Exists(std::string_view p) override { return real_.Exists(p); }
  int64_t Size(std::string_view p) override { return real_.Size(p); }
  int Open(std::string_view p, host::FileMode m, host::File* f, int r) override { return real_.Open(p, m, f, r); }
  int OpenNew(std::string_view p, host::File* f) override { return real_.OpenNew(p, f); }
  int OpenToRead(std::string_view p, host::File* f) override { return real_.OpenToRead(p, f); }
  int Copy(std::string_view a, std::string_view b) override { return real_.Copy(a, b); }
  int MakeDir(std::string_view p) override { return real_.MakeDir(p); }
  bool DirExists(std::string_view p) override { return real_.DirExists(p); }
  int ChangeDir(std::string_view p) override { return real_.ChangeDir(p); }
  int Delete(std::string_view p) override { return real_.Delete(p); }
  int Rename(std::string_view a, std::string_view b) override { return real_.Rename(a, b); }
  int Replace(std::string_view a, std::string_view b) override { return real_.Replace(a, b); }
  int LockShared(std::string_view p, host::File* f) override { return real_.LockShared(p, f); }

 protected:
  host::FileSystem& real_;
};

// Replace fails as a rename onto another drive does.
class ReplaceFails final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Replace(std::string_view, std::string_view) override { return host::dos_error::kNotSameDevice; }
};

}  // namespace kesl::testing
