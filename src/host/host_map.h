// The host map, KESLHOST.CFG: where the DOS drive letters and COM ports of
// the system live on this machine.
//
//   C:    /srv/bbs              ; drive letter -> directory
//   D:    /media/cdrom0  cdrom  ; a CD drive: read-only, DIR reports 0 bytes free
//   COM1: stdio                 ; caller line (see the caller line service)
//   COM2: telnet:fd:6 escape utf8  ; with port options after the line
//   TZ:   UTC                   ; the zone DIR shows file times in (UTC when absent)
//
// Lines are NAME: VALUE; ";" starts a comment. A relative drive directory is
// taken relative to the map file's own directory. A directory holding blanks
// is written in double quotes.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

namespace kesl::host {

// The words that may follow a COM port's line.
struct PortOptions {
  bool escape = false;  // "escape": the Zmodem sender escapes control characters (sz -e)
  bool utf8 = false;    // "utf8": the caller's terminal is UTF-8
};

struct DriveMapping {
  char letter = 0;         // 'A'..'Z'
  std::string directory;   // absolute host directory, no trailing '/' (except "/")
  bool cdrom = false;      // read-only to the system, 0 bytes free in DIR
};

class HostMap {
 public:
  // Name of the map file and the environment variable that may name it.
  static constexpr const char* kFileName = "KESLHOST.CFG";
  static constexpr const char* kEnvironmentVariable = "KESL_HOST";

  // Parses the map file. On failure returns false and sets *error to one
  // line naming the file and the line: "KESLHOST.CFG line 3: ...".
  static bool LoadFile(const std::string& path, HostMap* map, std::string* error);

  // Loads the map a program starts with: the file named by KESL_HOST, else
  // KESLHOST.CFG in the current directory, else an empty map (valid: no
  // drives). A map that was found is exported as KESL_HOST with its absolute
  // path, so children started from another directory resolve the same drives.
  static bool LoadForProgram(HostMap* map, std::string* error);

  // The drive with that letter (either case), or nullptr when unmapped.
  const DriveMapping* Drive(char letter) const;

  // The caller-line entry of COM port n: the mapped value, or /dev/ttyS(n-1).
  std::string ComPort(int n) const;
  // The options given after COM port n's line (none for an unmapped port).
  PortOptions ComPortOptions(int n) const;

  // The mapped drive whose directory holds the absolute host path (the
  // deepest match), with the rest of the path below the drive directory
  // ("" for the drive root, else "A/B"). nullopt outside every drive.
  std::optional<char> DriveOfHostPath(const std::string& absolutePath, std::string* rest) const;

  // The time zone of DIR's file times: the TZ: entry (a zone of the
  // time-zone database, checked when the map is read), else "UTC".
  const std::string& timeZone() const;
  // Whether the map has a TZ: entry.
  bool hasTimeZoneEntry() const { return !timeZone_.empty(); }

  // The map file this map came from ("" for an empty map).
  const std::string& sourceFile() const { return sourceFile_; }

  // For tests and programs that build a map in code.
  void SetDrive(char letter, const std::string& directory, bool cdrom);
  void SetComPort(int n, const std::string& value, PortOptions options = {});
  void SetTimeZone(const std::string& zone);

 private:
  std::array<std::optional<DriveMapping>, 26> drives_;
  std::map<int, std::string> comPorts_;
  std::map<int, PortOptions> portOptions_;
  std::string sourceFile_;
  std::string timeZone_;  // "" when the map has no TZ: entry
};

}  // namespace kesl::host
