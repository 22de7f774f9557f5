// The seam between the DOS file services and what holds a drive's files:
// the host's own directories (a drive mapped to a directory, and every path
// off the drives), or an ISO 9660 image read in place (a drive mapped to an
// image file). Paths, DIR, the CD number and the file services ask a backend
// for entries; only the backends know what lies behind them.
//
// Host paths name entries in both: inside an image drive the path is the
// image file's path followed by the entries' ISO names
// ("/srv/discs/games.iso/GAMES/ARCADE.ZIP").
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file.h"

namespace kesl::host {

struct DriveEntry {
  std::string name;      // the entry's name in host paths
  std::string longName;  // another name it answers to (an image's Rock Ridge or Joliet name), or ""
  bool directory = false;
  uint64_t size = 0;         // a file's length
  std::time_t modified = 0;  // date and time of the last change, as recorded
};

class DriveBackend {
 public:
  virtual ~DriveBackend() = default;

  // The entry at a host path, symbolic links followed; nullopt when none.
  virtual std::optional<DriveEntry> Stat(const std::string& hostPath) = 0;
  // True when an entry of that name exists (a link is not followed).
  virtual bool Exists(const std::string& hostPath) = 0;
  // The names of a directory's entries without "." and "..", sorted by
  // byte value; none when it is no directory.
  virtual std::vector<std::string> Names(const std::string& hostDirectory) = 0;
  // The long names of those entries, in the same order ("" for none).
  virtual std::vector<std::string> LongNames(const std::string& hostDirectory) = 0;
  // Opens a file for reading in mode Input or Binary. Returns 0 or the DOS
  // error (2 missing, 5 a directory or a mode that writes).
  virtual int OpenForReading(const std::string& hostPath, FileMode mode, File* file) = 0;
  // The volume label DIR shows for a drive held here, or "" for none.
  virtual std::string VolumeLabel() = 0;
  // False when the backend cannot be read at all (a damaged image); then
  // *problem says why in one line.
  virtual bool Ready(std::string* problem) = 0;
};

}  // namespace kesl::host
