#include "tools/listed_names.h"

#include "host/ascii.h"
#include "text/fields.h"

namespace kesl::tools {

namespace {

constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kDirColumn = 13;  // "<DIR>" from column 14

}  // namespace

bool IsProgramOrArchive(std::string_view extension) {
  if (extension.size() != 3) return false;
  const std::string wanted = host::UpperCaseAscii(extension);
  for (std::size_t at = 0; at + 3 <= kSkippedExtensions.size(); at += 3)
    if (kSkippedExtensions.substr(at, 3) == wanted) return true;
  return false;
}

std::string ListedFileName(std::string_view line) {
  if (line.size() > kDirColumn && line.substr(kDirColumn, 5) == "<DIR>") return "";
  std::string_view columns = line.substr(0, kNameColumns);
  std::size_t blank = columns.find(' ');
  if (blank == std::string_view::npos || blank == 0) return "";
  std::string name(columns.substr(0, blank));
  std::string extension = text::TrimBoth(columns.substr(columns.size() < 3 ? 0 : columns.size() - 3));
  if (IsProgramOrArchive(extension)) return "";
  return extension.empty() ? name : name + "." + extension;
}

}  // namespace kesl::tools
