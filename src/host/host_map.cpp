/*
 * Reads the drive, port and time zone map into a HostMap and answers lookups on it. LoadForProgram
 * picks the file and hands it to LoadFile, which cuts the comment off each line, splits name from
 * value at a colon, breaks the value into words and checks them before storing. Parsing fills a
 * local map that is moved to the caller only after the last line has passed, so a failed load
 * leaves the caller's map as it was. The lookups compare against directories in the form
 * NormalDirectory gives them.
 */
#include "host/host_map.h"

#include "host/ascii.h"
#include "host/zone_time.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kesl::host {

namespace fs = std::filesystem;

namespace {

// Each double quote flips the state, so a semicolon inside quotes is kept: "/a;b" ; x loses only
// the part from the second semicolon on.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) return line.substr(0, i);
  }
  return line;
}

// Splits a value into words; a double-quoted word may hold blanks.
bool SplitWords(const std::string& value, std::vector<std::string>* words) {
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    if (i >= value.size()) break;
    std::string word;
    // A quote counts only at the start of a word; later in a word it is an ordinary character. An
    // empty pair of quotes still yields a word, an empty one.
    if (value[i] == '"') {
      size_t close = value.find('"', i + 1);
      if (close == std::string::npos) return false;
      word = value.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < value.size() && value[i] != ' ' && value[i] != '\t') word += value[i++];
    }
    words->push_back(word);
  }
  return true;
}

std::string NormalDirectory(const fs::path& base, const std::string& directory) {
  fs::path dir(directory);
  if (dir.is_relative()) dir = base / dir;
  // Symbolic links resolved, so the drive of the current directory is found.
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(dir, ec);
  // When links cannot be resolved, the path is only tidied as text. Trailing slashes then go,
  // except for "/" itself, because DriveOfHostPath expects the character after the directory to be
  // the separator.
  std::string text = (ec ? dir.lexically_normal() : canonical).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

bool HostMap::LoadFile(const std::string& path, HostMap* map, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  HostMap result;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  result.sourceFile_ = absolute.lexically_normal().string();
  fs::path base = absolute.parent_path();

  std::string line;
  int number = 0;
  // Captures the line number by reference, so the message names the line being read when it is
  // called.
  auto fail = [&](const std::string& what) {
    *error = path + " line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::string content = TrimBlanks(WithoutComment(line));
    if (content.empty()) continue;
    // Only the first colon separates, so "COM2: telnet:fd:6" keeps telnet:fd:6 whole as its value.
    size_t colon = content.find(':');
    if (colon == std::string::npos || colon == 0)
      return fail("expected NAME: VALUE, found \"" + content + "\"");
    std::string name = UpperCaseAscii(TrimBlanks(content.substr(0, colon)));
    std::vector<std::string> words;
    if (!SplitWords(content.substr(colon + 1), &words)) return fail("unclosed double quote");
    if (words.empty()) return fail("no value for " + name + ":");

    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
      bool cdrom = false;
      // An unquoted directory with a blank also arrives as two words; it is refused below because
      // the second is not CDROM.
      if (words.size() == 2 && UpperCaseAscii(words[1]) == "CDROM") {
        cdrom = true;
      } else if (words.size() != 1) {
        return fail("drive " + name + ": takes a directory and optionally the word cdrom");
      }
      // Duplicates must be caught here, since SetDrive overwrites an earlier mapping silently.
      if (result.drives_[name[0] - 'A'])
        return fail("drive " + name + ": is mapped twice");
      result.SetDrive(name[0], NormalDirectory(base, words[0]), cdrom);
    } else if (name.size() > 3 && name.compare(0, 3, "COM") == 0 &&
               name.find_first_not_of("0123456789", 3) == std::string::npos && name.size() <= 5) {
      // The length test lets through one or two digits, so stoi cannot overflow. COM01 and COM1
      // give the same port and count as a duplicate.
      int port = std::stoi(name.substr(3));
      if (port < 1) return fail("COM port numbers start at 1");
      PortOptions options;
      for (size_t i = 1; i < words.size(); ++i) {
        std::string option = UpperCaseAscii(words[i]);
        if (option == "ESCAPE") options.escape = true;
        else if (option == "UTF8") options.utf8 = true;
        else return fail(name + ": takes a line and the options escape and utf8, not \"" + words[i] + "\"");
      }
      if (result.comPorts_.count(port)) return fail(name + ": is mapped twice");
      result.SetComPort(port, words[0], options);
    } else if (name == "TZ") {
      if (words.size() != 1) return fail("TZ: takes one time zone");
      if (!result.timeZone_.empty()) return fail("TZ: is given twice");
      if (!KnownTimeZone(words[0]))
        return fail("TZ: unknown time zone \"" + words[0] + "\" (UTC, or a zone such as Europe/Berlin)");
      result.timeZone_ = words[0];
    } else {
      return fail("unknown name \"" + name + ":\" (a drive letter A: to Z:, a port COM1: and up, or TZ:)");
    }
  }
  *map = std::move(result);
  return true;
}

bool HostMap::LoadForProgram(HostMap* map, std::string* error) {
  std::string path;
  // An empty variable counts as unset. One that names an unreadable file makes the load fail; the
  // current directory is not tried instead.
  if (const char* named = std::getenv(kEnvironmentVariable); named && *named) {
    path = named;
  } else if (std::error_code ec; fs::is_regular_file(kFileName, ec)) {
    path = kFileName;
  } else {
    *map = HostMap();
    return true;
  }
  if (!LoadFile(path, map, error)) return false;
  // Overwrites even a value already set, turning a relative name into an absolute one, so a later
  // load finds the same file after a change of directory.
  setenv(kEnvironmentVariable, map->sourceFile_.c_str(), 1);
  return true;
}

const DriveMapping* HostMap::Drive(char letter) const {
  // Characters other than letters fall outside 0 to 25 and give nullptr. The pointer returned
  // leads into this map, so it must not be kept across a reload.
  int index = UpperAscii(letter) - 'A';
  if (index < 0 || index >= 26 || !drives_[index]) return nullptr;
  return &*drives_[index];
}

// The default is a static string because the caller gets a reference, which must outlive the call.
const std::string& HostMap::timeZone() const {
  static const std::string utc = kDefaultTimeZone;
  return timeZone_.empty() ? utc : timeZone_;
}

std::string HostMap::ComPort(int n) const {
  auto it = comPorts_.find(n);
  if (it != comPorts_.end()) return it->second;
  return "/dev/ttyS" + std::to_string(n - 1);
}

// With C: on /srv and D: on /srv/bbs, the path /srv/bbs/A gives D and the rest "A", while
// /srv/bbs2 gives C and "bbs2": a match must end at a slash or at the end of the path.
std::optional<char> HostMap::DriveOfHostPath(const std::string& absolutePath, std::string* rest) const {
  std::optional<char> best;
  size_t bestLength = 0;
  for (const auto& drive : drives_) {
    if (!drive) continue;
    const std::string& dir = drive->directory;
    bool inside = false;
    if (dir == "/") {
      inside = !absolutePath.empty() && absolutePath[0] == '/';
    } else if (absolutePath.compare(0, dir.size(), dir) == 0) {
      inside = absolutePath.size() == dir.size() || absolutePath[dir.size()] == '/';
    }
    // The comparison is strict, so of two drives on the same directory the lower letter wins.
    if (inside && (!best || dir.size() > bestLength)) {
      best = drive->letter;
      bestLength = dir.size();
    }
  }
  if (best && rest) {
    std::string tail = bestLength == 1 ? absolutePath.substr(1) : absolutePath.substr(bestLength);
    while (!tail.empty() && tail.front() == '/') tail.erase(0, 1);
    while (!tail.empty() && tail.back() == '/') tail.pop_back();
    *rest = tail;
  }
  return best;
}

// The letter must be A to Z in either case, as the index is not checked. The directory is stored
// as given, so callers pass it absolute and without a trailing slash.
void HostMap::SetDrive(char letter, const std::string& directory, bool cdrom) {
  char upper = UpperAscii(letter);
  drives_[upper - 'A'] = DriveMapping{upper, directory, cdrom};
}

// Line and options are written together, so mapping a port again without options clears the old
// ones.
void HostMap::SetComPort(int n, const std::string& value, PortOptions options) {
  comPorts_[n] = value;
  portOptions_[n] = options;
}

PortOptions HostMap::ComPortOptions(int n) const {
  auto it = portOptions_.find(n);
  return it != portOptions_.end() ? it->second : PortOptions{};
}

void HostMap::SetTimeZone(const std::string& zone) { timeZone_ = zone; }

}  // namespace kesl::host
