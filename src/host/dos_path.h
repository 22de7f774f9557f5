// DOS paths on Linux. A DOS path ("E:\GAMES\ARCADE.ZIP", "\NODE01",
// "KESL.CFG") resolves to a host path: the drive through the host map, "\"
// (or "/") as separator, the current directory for relative names, a path
// beginning with "/" as the Linux path it is. Every component is matched
// against the existing entries: exactly, then ignoring case, then as the 8.3
// alias that DIR shows, then cut to 8.3 as DOS cuts names. A name that
// matches nothing is kept as written (a new file gets the name as written),
// so replacing a file keeps the existing file's name. A symbolic link on a
// drive that leads outside the drive's directory is a missing file (or a
// missing directory on the way): nothing is read or written through it.
//
// A drive mapped to an ISO 9660 image file is read through the image (see
// drive_backend.h): its host paths continue the image file's path with the
// entries' ISO names, and an entry answers to its Rock Ridge or Joliet name
// as well, as a Linux entry answers to its name besides its 8.3 alias.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/directory_backend.h"
#include "host/drive_backend.h"
#include "host/host_map.h"

namespace kesl::host {

struct ResolvedPath {
  std::string hostPath;   // the host path ("" when the drive is unmapped)
  int error = 0;          // 0, or the DOS error: 3 when a directory on the way is missing,
                          // 2 for a link leading off the drive
  bool exists = false;    // the whole path names an existing entry
  char drive = 0;         // the mapped drive the path lies on, 0 outside every drive
  bool readOnly = false;  // the path lies on a CD drive or in an image
};

class PathResolver {
 public:
  explicit PathResolver(const HostMap& map);
  ~PathResolver();
  PathResolver(const PathResolver&) = delete;
  PathResolver& operator=(const PathResolver&) = delete;

  ResolvedPath Resolve(std::string_view dosPath) const;
  // Resolve for a caller about to open the path: when the last component
  // is a plain name in a host directory, it is taken as written without a
  // look (*asWritten set, exists true). The caller then opens exactly that
  // name, its last component no link (File::OpenExisting), and calls
  // Resolve when that fails, which finds the entry as the file comment says.
  ResolvedPath ResolveToOpen(std::string_view dosPath, bool* asWritten) const;

  // The DOS form of an absolute host path, for display: drive letter, ":\",
  // the 8.3 names of the components. Outside every drive the letter is C.
  std::string DosPathOf(const std::string& hostPath) const;

  // The drive of the current directory ('C' outside every mapped drive).
  char CurrentDrive() const;

  // True when an absolute host path lies on a mapped drive but really
  // leads outside the drive's directory, through a symbolic link on the
  // way or at its end. Resolve gives such a path as missing.
  bool LeavesDrive(const std::string& hostPath) const;

  const HostMap& map() const { return map_; }

  // The backend that holds a host path: the image of the image drive the
  // path lies at or below, else the host's directories.
  DriveBackend& BackendOf(const std::string& hostPath) const;
  // True when a host path lies at or below a drive mapped to an image file.
  bool OnImage(const std::string& hostPath) const;
  // False when drive `letter` is mapped but cannot be read: its directory
  // is missing, or its image is damaged (then *problem says why).
  bool DriveReady(char letter, std::string* problem = nullptr) const;

  // Where the one-line problems of unreadable images go (default: the
  // process's standard error), each once for a state of the image file:
  // "Drive D: not ready, /srv/discs/games.iso: truncated: ...".
  void SetProblemReport(std::function<void(const std::string&)> report);

  // The entry of a host directory that a DOS name component stands for
  // (see the file comment for the order), or "" when none does.
  std::string MatchEntry(const std::string& hostDirectory, std::string_view component) const;
  // True for an existing directory (symbolic links followed).
  bool IsDirectoryPath(const std::string& hostPath) const;

 private:
  // What the lookup of one component learnt of the entry it found.
  enum class EntryKind { kUnknown, kDirectory, kOther, kLink };
  ResolvedPath Walk(std::string_view dosPath, bool* asWritten) const;
  // The directory of drive `letter` is an image file: one stat, once the
  // drive's place exists (it stays what it is: a directory or an image file).
  bool DriveIsImage(char letter) const;
  // MatchEntry, told whether the directory lies in an image; *kind says
  // what the entry is when the lookup learnt it on the way.
  std::string MatchComponent(const std::string& hostDirectory, std::string_view component, bool onImage,
                             EntryKind* kind) const;
  // The current directory, read again only after it changed through
  // ChangeCurrentDirectory (by any resolver of the process).
  const std::string& Cwd() const;
  DriveBackend& ImageOf(const std::string& imagePath) const;

  mutable std::string cwd_;
  mutable unsigned cwdGeneration_ = 0;
  // DriveIsImage's answers, each for the drive's place it was found for.
  struct DriveKind {
    std::string place;
    bool image = false;
  };
  mutable std::array<DriveKind, 26> driveKinds_;

  const HostMap& map_;
  mutable DirectoryBackend directories_;
  mutable std::map<std::string, std::unique_ptr<DriveBackend>> images_;  // by image path
  std::function<void(const std::string&)> report_;
};

// The name of the entry of a host directory that a DOS name component
// stands for, or "" when none does. See the file comment for the order.
std::string MatchDirectoryEntry(const std::string& hostDirectory, std::string_view component);

// The same choice among given names (sorted by byte value) and the long
// names they also answer to ("" for none, in the same order).
std::string MatchEntryName(const std::vector<std::string>& names, const std::vector<std::string>& longNames,
                           std::string_view component);

// The names in a host directory, without "." and "..", sorted by byte value.
std::vector<std::string> ListDirectoryNames(const std::string& hostDirectory);

// Splits a DOS or Linux path at "\" and "/" into its non-empty components.
std::vector<std::string> SplitPathComponents(std::string_view path);

// dir + "/" + name (no doubled "/").
std::string JoinPath(const std::string& dir, const std::string& name);
// The process's current directory ("/" when it cannot be read).
std::string CurrentDirectory();
// Makes a host directory the process's current one (chdir), and has every
// PathResolver read the current directory again; false (errno set) when
// it cannot. Changes of the current directory go through here.
bool ChangeCurrentDirectory(const std::string& hostPath);
// Has every PathResolver read the current directory again, after code that
// cannot use ChangeCurrentDirectory changed it.
void NoteCurrentDirectoryChanged();
// True for an existing directory (symbolic links followed).
bool IsDirectory(const std::string& hostPath);

// ASCII case-insensitive equality, as DOS compares names.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kesl::host
