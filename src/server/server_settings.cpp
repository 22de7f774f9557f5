#include "server/server_settings.h"

#include <vector>

#include "text/fields.h"
#include "text/items.h"

namespace kesl::server {

namespace {
constexpr char kSettingsFile[] = "KESL.CFG";
constexpr int kSettingsLines = 13;
constexpr size_t kSettingWidth = 25;

std::string Setting(const std::string& line) { return text::TrimRight(line.substr(0, kSettingWidth)); }
}  // namespace

bool ReadServerSettings(Server& server, std::string* problem) {
  host::File file;
  if (server.files.Open(kSettingsFile, host::FileMode::kInput, &file) != 0) {
    *problem = std::string(kSettingsFile) + " is not in this directory.";
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < kSettingsLines && text::ReadLine(file, &line)) lines.push_back(line);
  file.Close();
  if (static_cast<int>(lines.size()) < kSettingsLines) {
    *problem = std::string(kSettingsFile) + " has " + std::to_string(lines.size()) + " lines; " +
               std::to_string(kSettingsLines) + " are needed.";
    return false;
  }
  server.settings.workDir = Setting(lines[3]);
  server.settings.commentFile = Setting(lines[6]);
  // A work directory cut at its width that is no directory (a long Linux
  // path, say) is told as such, not left to fail as a bare path error.
  if (text::TrimRight(lines[3]).size() > kSettingWidth && !server.files.DirExists(server.settings.workDir)) {
    *problem = std::string(kSettingsFile) + " line 4 is cut to \"" + server.settings.workDir +
               "\":|give the directory a drive letter in KESLHOST.CFG (C:\\KESL).";
    return false;
  }
  return true;
}

}  // namespace kesl::server
