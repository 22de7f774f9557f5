/*
 * Turns a DIR argument into listing lines, handed to a sink in display order. The argument is
 * first reduced to a directory plus either a pattern or one file name; the heading goes out next,
 * then the entries are gathered, sorted and formatted, and the totals close the listing. File
 * facts come from the backend that the resolver picks for a path, so images and host directories
 * share this route. Errors are lines of the listing too, and each ends it early.
 */
#include "host/dir_listing.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "host/ascii.h"
#include "host/dos_wildcard.h"
#include "host/off_drive_entries.h"
#include "host/short_name.h"
#include "host/zone_time.h"

namespace kesl::host {

namespace {

struct Entry {
  std::string shortName;  // upper-case 8.3 name, or "." / ".."
  bool directory = false;
  unsigned long long size = 0;
  std::time_t modified = 0;
};

// Both pad helpers return text that is already wide enough unchanged, so an oversized value shifts
// the columns after it rather than losing digits.
std::string PadRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string PadLeft(const std::string& s, size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string EntryLine(const Entry& entry, const ZoneTime& zone) {
  std::string base = entry.shortName;
  std::string extension;
  // The dot entries are not split, since their first character would be taken for the start of an
  // extension.
  if (base != "." && base != "..") {
    size_t dot = base.find('.');
    if (dot != std::string::npos) {
      extension = base.substr(dot + 1);
      base.resize(dot);
    }
  }
  std::string size = entry.directory ? PadRight("<DIR>", 13) : PadLeft(WithThousandsCommas(entry.size), 13);
  const std::tm tm = zone.At(entry.modified);
  // Twelve-hour clock: hour 0 gives 12 with 'a', 12 gives 12 with 'p', and 13 gives 1 with 'p'.
  int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d  %2d:%02d%c", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100,
                hour, tm.tm_min, tm.tm_hour < 12 ? 'a' : 'p');
  return PadRight(base, 8) + " " + PadRight(extension, 3) + " " + size + " " + stamp;
}

std::string VolumeSerial(const std::string& driveDirectory) {
  // FNV-1a of the drive's directory: the same drive always shows the same number.
  unsigned int hash = 2166136261u;
  // The product wraps modulo 2^32, which unsigned arithmetic guarantees and the hash relies on.
  for (unsigned char c : driveDirectory) hash = (hash ^ c) * 16777619u;
  char text[16];
  // High half, then low half: 0x1A2B3C4D prints as 1A2B-3C4D.
  std::snprintf(text, sizeof text, "%04X-%04X", hash >> 16, hash & 0xFFFF);
  return text;
}

// Returns false with the entry untouched when the backend finds nothing. Directories get size 0,
// so they add nothing to the byte total.
bool StatEntry(const PathResolver& resolver, const std::string& path, Entry* entry) {
  std::optional<DriveEntry> found = resolver.BackendOf(path).Stat(path);
  if (!found) return false;
  entry->directory = found->directory;
  entry->size = entry->directory ? 0 : found->size;
  entry->modified = found->modified;
  return true;
}

// The host path of "." or ".." of a directory: in an image there are no
// such entries to follow, so the directory or its parent stands for them.
std::string DotPath(const PathResolver& resolver, const std::string& directory, const char* dot) {
  if (!resolver.OnImage(directory)) return directory + "/" + dot;
  if (std::string(dot) == ".") return directory;
  return directory.substr(0, directory.find_last_of('/'));
}

}  // namespace

std::string WithThousandsCommas(unsigned long long value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: in 1234567 that is before index
    // 1 (six left) and index 4 (three left). The test i > 0 prevents a leading comma for lengths
    // such as 3 or 6.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::vector<std::string> DirListingLines(std::string_view argument, const PathResolver& resolver) {
  std::vector<std::string> lines;
  // Each line is copied into a string because the view may point into a temporary that ends with
  // the sink call.
  ListDirectory(argument, resolver, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void ListDirectory(std::string_view argument, const PathResolver& resolver, const DirLineSink& sink) {
  std::string arg(argument);
  while (!arg.empty() && arg.back() == ' ') arg.pop_back();
  while (!arg.empty() && arg.front() == ' ') arg.erase(0, 1);

  const HostMap& map = resolver.map();
  const bool namesDrive = arg.size() >= 2 && arg[1] == ':';
  char letter = resolver.CurrentDrive();
  if (namesDrive) {
    letter = UpperAscii(arg[0]);
    const DriveMapping* named = map.Drive(letter);
    if (named == nullptr) return sink(std::string("Invalid drive ") + letter + ":");
    if (!resolver.DriveReady(letter)) {
      sink("");
      return sink(std::string("Not ready reading drive ") + letter);
    }
  }
  // Opens the listing. A letter without a mapping still gets a heading, with no label and the
  // serial number of "/".
  auto volumeLines = [&](char drive) {
    const DriveMapping* mapping = map.Drive(drive);
    const std::string label = mapping ? resolver.BackendOf(mapping->directory).VolumeLabel() : "";
    sink("");
    sink(std::string(" Volume in drive ") + drive + (label.empty() ? " has no label" : " is " + label));
    sink(" Volume Serial Number is " + VolumeSerial(mapping ? mapping->directory : "/"));
  };

  // The directory to list and the pattern its entries must match.
  std::string directory;
  std::string pattern = "*.*";
  std::string singleFile;
  // The argument is tried whole first, so the name of a directory lists its contents instead of
  // the directory as one entry of its parent.
  ResolvedPath whole = resolver.Resolve(arg.empty() ? "." : arg);
  if (whole.error == 0 && whole.exists && resolver.IsDirectoryPath(whole.hostPath)) {
    directory = whole.hostPath;
  } else {
    size_t cut = arg.find_last_of("\\/");
    std::string dirPart;
    std::string last = arg;
    if (cut != std::string::npos) {
      // The separator stays with the directory part: "D:\CD\*.ZIP" splits into "D:\CD\" and
      // "*.ZIP". Without a separator, "D:*.ZIP" splits after the colon.
      dirPart = arg.substr(0, cut + 1);
      last = arg.substr(cut + 1);
    } else if (arg.size() >= 2 && arg[1] == ':') {
      dirPart = arg.substr(0, 2);
      last = arg.substr(2);
    }
    ResolvedPath dir = resolver.Resolve(dirPart.empty() ? "." : dirPart);
    if (dir.error || !dir.exists || !resolver.IsDirectoryPath(dir.hostPath)) {
      volumeLines(letter);
      return sink("Path not found");
    }
    directory = dir.hostPath;
    if (whole.error == 0 && whole.exists && !HasWildcards(last)) {
      // Taken from the resolved host path, not from the argument, because the loop below compares
      // it with the names the backend returns. When it is set, the pattern is not used and the dot
      // entries are skipped.
      singleFile = whole.hostPath.substr(whole.hostPath.find_last_of('/') + 1);
    } else {
      pattern = last;
      // "README" becomes "README.*", while a lone "*" stays as it is.
      if (pattern.find('.') == std::string::npos && pattern != "*") pattern += ".*";
    }
  }

  std::string rest;
  std::optional<char> listedDrive = map.DriveOfHostPath(directory, &rest);
  // A directory on an image counts as a CD even when its drive is not marked as one, so its free
  // space is reported as 0.
  const bool cdrom = listedDrive && (map.Drive(*listedDrive)->cdrom || resolver.OnImage(directory));
  // A root gets no "." and ".." entries. Outside the mapped drives only "/" counts as a root.
  const bool isRoot = listedDrive ? rest.empty() : directory == "/";
  volumeLines(listedDrive.value_or('C'));
  sink(" Directory of " + resolver.DosPathOf(directory));
  sink("");

  std::vector<Entry> entries;
  if (!isRoot && singleFile.empty()) {
    for (const char* dot : {".", ".."}) {
      Entry entry;
      entry.shortName = dot;
      if (MatchDosPattern(pattern, dot) && StatEntry(resolver, DotPath(resolver, directory, dot), &entry))
        entries.push_back(entry);
    }
  }
  // The sort starts after this many entries, which keeps "." and ".." on top; a name beginning
  // with '!' or '#' would otherwise sort ahead of them.
  const size_t dots = entries.size();
  {
    // The Linux names live only as long as the aliases need them; an entry
    // keeps its 8.3 name (short enough to need no heap of its own).
    std::vector<std::string> names = resolver.BackendOf(directory).Names(directory);
    // Aliases are assigned over the complete list before anything is filtered out, so the pattern
    // in use cannot change the alias a file is shown under.
    std::vector<std::string> shortNames = AssignShortNames(names);
    const OffDriveEntries offDrive(resolver, directory);
    entries.reserve(dots + names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i][0] == '.') continue;  // hidden on Linux, hidden in the listing
      if (offDrive.Leaves(names[i])) continue;  // a link off the drive is no entry of it
      if (!singleFile.empty() ? names[i] != singleFile : !MatchDosPattern(pattern, shortNames[i])) continue;
      Entry entry;
      entry.shortName = std::move(shortNames[i]);
      // An entry that cannot be examined, such as one deleted since the names were read, is left
      // out and not counted.
      if (StatEntry(resolver, directory + "/" + names[i], &entry)) entries.push_back(std::move(entry));
    }
  }
  std::sort(entries.begin() + static_cast<std::ptrdiff_t>(dots), entries.end(),
            [](const Entry& a, const Entry& b) { return a.shortName < b.shortName; });

  // Comes after the heading, so an unmatched pattern still shows the volume and directory lines.
  if (entries.empty()) return sink("File not found");
  unsigned long long total = 0;
  const ZoneTime zone(map.timeZone());
  for (const Entry& entry : entries) {
    sink(EntryLine(entry, zone));
    total += entry.size;
  }
  unsigned long long freeBytes = 0;
  struct statvfs vfs;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. If the call
  // fails, the figure stays 0.
  if (!cdrom && statvfs(directory.c_str(), &vfs) == 0)
    freeBytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  // The count includes directories and the dot entries, as in the layout shown in the header.
  sink(PadLeft(std::to_string(entries.size()), 9) + " file(s)" + PadLeft(WithThousandsCommas(total), 15) + " bytes");
  sink(PadLeft(WithThousandsCommas(freeBytes), 32) + " bytes free");
}

}  // namespace kesl::host
