#include "server/server_fixture.h"

#include <filesystem>

namespace kesl::testing {

std::string ServerFixture::Read(const std::string& name) const {
  return Exists(name) ? ScratchDir::Read(dir_.path() / name) : "";
}

bool ServerFixture::Exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }

void ServerFixture::WriteProgram(const std::string& name, const std::string& body) const {
  dir_.Write(name, "#!/bin/sh\n" + body + "\n");
  std::filesystem::permissions(dir_.path() / name, std::filesystem::perms::owner_all);
}

}  // namespace kesl::testing
