// The host map, KESLHOST.CFG. A map that loads holds absolute drive
// directories without a trailing "/", finds each drive again from its
// directory, names a known time zone, and writes back as text that loads
// into the same map; a map that does not load names the file and a line it
// has. Loading changes no file.
#include <cstdint>
#include <string>

#include "host/host_map.h"
#include "host/zone_time.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"

namespace {

using namespace kesl;
using fuzz::Check;

constexpr int kLastPort = 99;  // "COM" and at most two digits

// The map as a map file, or "" when a value cannot be written as text that
// reads back (a directory holding a double quote).
std::string MapText(const host::HostMap& map, bool* writable) {
  std::string text;
  *writable = true;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const host::DriveMapping* drive = map.Drive(letter);
    if (!drive) continue;
    if (drive->directory.find('"') != std::string::npos) *writable = false;
    text += std::string(1, letter) + ": \"" + drive->directory + "\"" + (drive->cdrom ? " cdrom" : "") + "\r\n";
  }
  for (int port = 1; port <= kLastPort; ++port) {
    const std::string value = map.ComPort(port);
    if (value == "/dev/ttyS" + std::to_string(port - 1)) continue;
    if (value.find('"') != std::string::npos) *writable = false;
    const host::PortOptions options = map.ComPortOptions(port);
    text += "COM" + std::to_string(port) + ": \"" + value + "\"" + (options.escape ? " escape" : "") +
            (options.utf8 ? " UTF8" : "") + "\n";
  }
  if (map.hasTimeZoneEntry()) text += "TZ: " + map.timeZone() + "\n";
  return text;
}

void CheckSameMap(const host::HostMap& a, const host::HostMap& b) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const host::DriveMapping* x = a.Drive(letter);
    const host::DriveMapping* y = b.Drive(letter);
    Check((x == nullptr) == (y == nullptr), std::string("drive ") + letter + " is lost in the round trip");
    if (!x) continue;
    Check(x->letter == y->letter && x->directory == y->directory && x->cdrom == y->cdrom,
          std::string("drive ") + letter + " changes in the round trip");
  }
  for (int port = 1; port <= kLastPort; ++port) {
    const host::PortOptions x = a.ComPortOptions(port), y = b.ComPortOptions(port);
    Check(a.ComPort(port) == b.ComPort(port) && x.escape == y.escape && x.utf8 == y.utf8,
          "COM" + std::to_string(port) + " changes in the round trip");
  }
  Check(a.timeZone() == b.timeZone() && a.hasTimeZoneEntry() == b.hasTimeZoneEntry(),
        "the time zone changes in the round trip");
}

void CheckDrives(const host::HostMap& map) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const host::DriveMapping* drive = map.Drive(letter);
    Check(drive == map.Drive(static_cast<char>(letter - 'A' + 'a')), "a drive letter depends on its case");
    if (!drive) continue;
    const std::string& dir = drive->directory;
    Check(drive->letter == letter, "a drive carries another letter");
    Check(!dir.empty() && dir[0] == '/', "a drive directory is not absolute: " + dir);
    Check(dir == "/" || dir.back() != '/', "a drive directory ends in /: " + dir);
    // The drive is found again from its directory and from a path below it.
    std::string rest = "x";
    std::optional<char> found = map.DriveOfHostPath(dir, &rest);
    Check(found && map.Drive(*found)->directory == dir && rest.empty(), "a drive is not found from its directory");
    found = map.DriveOfHostPath(dir + (dir == "/" ? "" : "/") + "SUB/FILE.TXT", &rest);
    Check(found && map.Drive(*found)->directory.size() >= dir.size(), "the deepest drive is not chosen");
    if (map.Drive(*found)->directory == dir) Check(rest == "SUB/FILE.TXT", "the rest below a drive is wrong: " + rest);
  }
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (size_t at = 0; at < text.size(); ++lines) {
    size_t end = text.find('\n', at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchArea area("hostmap");
  fuzz::SetTargetName("host_map_fuzz");
  area.ClearWork();
  const std::string text(fuzz::AsText(data, size));
  area.Write("KESLHOST.CFG", text);
  area.Write("DISCS/GAMES/README.TXT", "a drive directory\r\n");

  host::HostMap map;
  std::string error;
  const bool loaded = host::HostMap::LoadFile("KESLHOST.CFG", &map, &error);
  area.CheckOutsideUntouched();
  Check(area.Read("KESLHOST.CFG") == text, "loading changed the map file");
  if (!loaded) {
    const std::string prefix = "KESLHOST.CFG line ";
    Check(error.compare(0, prefix.size(), prefix) == 0, "the error does not name the file and a line: " + error);
    const int line = std::atoi(error.c_str() + prefix.size());
    Check(line >= 1 && line <= LineCount(text), "the error names a line the file does not have: " + error);
    return 0;
  }
  Check(map.sourceFile() == area.work() + "/KESLHOST.CFG", "the map does not know its file");
  CheckDrives(map);
  Check(host::KnownTimeZone(map.timeZone()), "a map that loads names an unknown time zone");

  bool writable = true;
  const std::string again = MapText(map, &writable);
  if (!writable) return 0;
  area.Write("AGAIN.CFG", again);
  host::HostMap reread;
  Check(host::HostMap::LoadFile("AGAIN.CFG", &reread, &error), "the map written back does not load: " + error);
  CheckSameMap(map, reread);
  return 0;
}
