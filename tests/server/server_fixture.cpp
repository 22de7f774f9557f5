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

std::string ScreenText(const ToolkitFixture& f) {
  std::string screen;
  for (int row = 1; row <= host::ScreenModel::kRows; ++row) screen += f.Text(row, 1, host::ScreenModel::kCols) + "\n";
  return screen;
}

host::LocalInput ScreenWatch::Next() {
  screens.push_back(ScreenText(f_));
  if (atKey) atKey(screens.size());
  return f_.events().Next();
}

bool ScreenWatch::Shown(size_t n, const std::string& text) const {
  return n >= 1 && n <= screens.size() && screens[n - 1].find(text) != std::string::npos;
}

}  // namespace kesl::testing
