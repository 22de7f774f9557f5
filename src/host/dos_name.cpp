/*
 * Judges names and paths by their text alone and never looks at the disk. JoinPlainName builds on
 * the DOS name check, and LiesDirectlyIn builds on LiesWithin, which compares host paths.
 */
#include "host/dos_name.h"

namespace kesl::host {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view WithoutTrailingSlash(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

bool IsPlainDosName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // refused as control characters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '>':
      case '<':
      case '|':
      case ' ':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool IsPlainDosPath(std::string_view path) {
  // "E:\GAMES" becomes "\GAMES", whose empty first component is skipped below. In "E:F:" the
  // second colon stays and is refused.
  if (path.size() >= 2 && path[1] == ':' && !IsSeparator(path[0])) path.remove_prefix(2);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view component = path.substr(start, end - start);
    if (!component.empty() && !IsPlainDosName(component)) return false;
    start = end + 1;
  }
  return true;
}

std::string JoinPlainName(std::string_view directory, std::string_view name) {
  if (!IsPlainDosName(name)) return "";
  std::string path(directory);
  if (!path.empty() && !IsSeparator(path.back())) path += '\\';
  return path + std::string(name);
}

bool LiesDirectlyIn(std::string_view path, std::string_view directory) {
  path = WithoutTrailingSlash(path);
  directory = WithoutTrailingSlash(directory);
  if (directory.empty() || !LiesWithin(path, directory) || path.size() == directory.size()) return false;
  // The root is its own separator, so one byte goes; otherwise "/a/b" in "/a" drops three bytes
  // and leaves "b".
  const std::string_view rest = path.substr(directory == "/" ? 1 : directory.size() + 1);
  return !rest.empty() && rest.find('/') == std::string_view::npos && rest != "." && rest != "..";
}

bool LiesWithin(std::string_view path, std::string_view directory) {
  path = WithoutTrailingSlash(path);
  directory = WithoutTrailingSlash(directory);
  if (directory.empty() || path.substr(0, directory.size()) != directory) return false;
  if (path.size() == directory.size() || directory == "/") return true;
  // Without this test "/srv/discs2" would count as lying below "/srv/discs".
  return path[directory.size()] == '/';
}

}  // namespace kesl::host
