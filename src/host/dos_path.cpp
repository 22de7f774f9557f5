/*
 * Turns DOS paths into host paths and back. Walk chooses a starting directory from the drive
 * letter, the leading separator or the current directory, then goes down one component at a time,
 * matching each against the entries of a host directory or an image. A path that may have passed a
 * symbolic link is checked by LeavesDrive at the end. The current directory, the kind of each
 * drive and the opened images are kept in mutable members, which const methods fill without a
 * lock. A process-wide counter tells resolvers when their copy of the current directory is stale.
 */
#include "host/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "host/ascii.h"
#include "host/dos_error.h"
#include "host/dos_name.h"
#include "host/image_backend.h"
#include "host/short_name.h"

namespace kesl::host {

namespace {

// Works on the text only and stops at the root: "/srv/a" gives "/srv", while "/srv" and "/" both
// give "/".
std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// lstat does not follow links, so a link to nowhere still counts as an entry that holds its name.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The first match wins. With a list sorted by byte value, "GAMES" is found before "games" because
// capitals sort first.
std::string FindIgnoringCase(const std::vector<std::string>& names, std::string_view wanted) {
  for (const std::string& name : names)
    if (EqualIgnoringCase(name, wanted)) return name;
  return "";
}

std::string FindByAlias(const std::vector<std::string>& names, std::string_view wanted) {
  // The aliases are made for the whole list at once and are read by the same index as the names.
  std::vector<std::string> shortNames = AssignShortNames(names);
  for (size_t i = 0; i < names.size(); ++i)
    if (EqualIgnoringCase(shortNames[i], wanted)) return names[i];
  return "";
}

// Where a host path whose directory exists really leads: the path with
// every symbolic link resolved, or, for a missing entry (a link to nowhere
// included), the place in its real directory where a new file would be
// made. "" when that cannot be told (a loop of links).
std::string RealPlace(const std::string& hostPath) {
  // Bounds the loop when links point at each other: with a to b and b to a, realpath fails and
  // each round follows one link, until "" is returned.
  constexpr int kMaxLinks = 40;
  std::string path = hostPath;
  for (int link = 0; link < kMaxLinks; ++link) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) != nullptr) return real;
    // The directory is resolved apart from the name, because a relative link target counts from
    // the real directory that holds the link.
    if (realpath(Parent(path).c_str(), real) == nullptr) return "";
    const std::string directory = real;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    // readlink fails when nothing is there or the entry is no link, so the name itself is the
    // place for a new file.
    if (length < 0) return JoinPath(directory, name);
    // readlink writes no terminating zero, so the length must be passed on.
    const std::string next(target, static_cast<size_t>(length));
    // A link "/d/x" to a missing "../y" becomes "/d/../y"; the next round resolves its parent to
    // "/" and answers "/y".
    path = next.front() == '/' ? next : JoinPath(directory, next);
  }
  return "";
}

// Counts the changes of the current directory made through
// ChangeCurrentDirectory; a resolver reads the directory again when it moved.
std::atomic<unsigned> cwdChanges{1};

// Used for the name of a file that does not exist yet: "README." becomes "README". One dot goes at
// most, so "A.." becomes "A.".
std::string DropTrailingDot(std::string name) {
  if (!name.empty() && name.back() == '.' && name != "." && name != "..") name.pop_back();
  return name;
}

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

bool ChangeCurrentDirectory(const std::string& hostPath) {
  if (chdir(hostPath.c_str()) != 0) return false;
  // The counter moves only after chdir succeeded, so a failed change leaves the resolvers' copies
  // in use.
  NoteCurrentDirectoryChanged();
  return true;
}

void NoteCurrentDirectoryChanged() { ++cwdChanges; }

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i]))
      return false;
  }
  return true;
}

// Leading, trailing and doubled separators leave no trace: "\GAMES\\A\" gives "GAMES" and "A".
// Whether the path began at a root must therefore be found out beforehand, as Walk does.
std::vector<std::string> SplitPathComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::vector<std::string> ListDirectoryNames(const std::string& hostDirectory) {
  std::vector<std::string> names;
  DIR* dir = opendir(hostDirectory.c_str());
  // A directory that cannot be opened looks the same to the caller as an empty one.
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(dir);
  // readdir gives no fixed order. Sorting keeps the choice among names that differ only in case
  // the same from call to call.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the whole search with the component as given, and only when that finds nothing runs it
// again with the name cut to 8.3. A match of the full name, long name or alias thus wins over a
// match of the cut name.
std::string MatchEntryName(const std::vector<std::string>& names, const std::vector<std::string>& longNames,
                           std::string_view component) {
  if (component.empty() || names.empty()) return "";
  auto lookUp = [&](std::string_view wanted) {
    std::string found = FindIgnoringCase(names, wanted);
    // Both sizes bound the index, so the empty list passed for host directories simply skips the
    // long names.
    for (size_t i = 0; found.empty() && i < longNames.size() && i < names.size(); ++i)
      if (!longNames[i].empty() && EqualIgnoringCase(longNames[i], wanted)) found = names[i];
    // Aliases have to be built for the entire directory, so this is done only for a name with "~"
    // in it.
    if (found.empty() && wanted.find('~') != std::string_view::npos) found = FindByAlias(names, wanted);
    return found;
  };
  std::string found = lookUp(component);
  if (found.empty()) {
    std::string cut = CutToEightThree(component);
    // An unchanged name would only repeat the search that just failed.
    if (!cut.empty() && cut != component) found = lookUp(cut);
  }
  return found;
}

std::string MatchDirectoryEntry(const std::string& hostDirectory, std::string_view component) {
  std::string name(component);
  if (name.empty()) return "";
  if (Exists(JoinPath(hostDirectory, name))) return name;  // the common case costs one lstat
  return MatchEntryName(ListDirectoryNames(hostDirectory), {}, name);
}

PathResolver::PathResolver(const HostMap& map)
    : map_(map), report_([](const std::string& problem) { std::fprintf(stderr, "%s\n", problem.c_str()); }) {}

PathResolver::~PathResolver() = default;

void PathResolver::SetProblemReport(std::function<void(const std::string&)> report) { report_ = std::move(report); }

// Opens an image's backend at first use and keeps it under the image's path. Drives mapped to the
// same image share one backend, and the reference stays valid while other images are added, since
// the map holds pointers.
DriveBackend& PathResolver::ImageOf(const std::string& imagePath) const {
  std::unique_ptr<DriveBackend>& backend = images_[imagePath];
  if (!backend)
    backend = std::make_unique<ImageBackend>(imagePath, [this, imagePath](const std::string& problem) {
      // Gathers the letters when the problem occurs, from the map as it is then: an image on D and
      // F gives "Drive D: F: not ready, ...".
      std::string drives;
      for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (const DriveMapping* drive = map_.Drive(letter); drive && drive->directory == imagePath)
          drives += std::string(drives.empty() ? "" : " ") + letter + ":";
      if (report_) report_("Drive " + drives + " not ready, " + problem);
    });
  return *backend;
}

const std::string& PathResolver::Cwd() const {
  // The counter is read before the directory. A change in between leaves the older number stored,
  // so the next call reads again. It starts at 1 and the resolver's number at 0, which makes the
  // first call read too.
  const unsigned changes = cwdChanges.load();
  if (cwdGeneration_ != changes || cwd_.empty()) {
    cwd_ = CurrentDirectory();
    cwdGeneration_ = changes;
  }
  return cwd_;
}

// The letter must be mapped, because the mapping is used without a null check.
bool PathResolver::DriveIsImage(char letter) const {
  const std::string& place = map_.Drive(letter)->directory;
  DriveKind& known = driveKinds_[static_cast<size_t>(UpperAscii(letter) - 'A')];
  // The remembered answer holds only for the place it was found for; a drive mapped elsewhere is
  // asked about anew.
  if (!known.place.empty() && known.place == place) return known.image;
  struct stat st;
  if (stat(place.c_str(), &st) != 0) return false;  // no disc yet: asked again next time
  known = DriveKind{place, S_ISREG(st.st_mode)};
  return known.image;
}

bool PathResolver::OnImage(const std::string& hostPath) const {
  std::string below;
  std::optional<char> letter = map_.DriveOfHostPath(hostPath, &below);
  return letter && DriveIsImage(*letter);
}

DriveBackend& PathResolver::BackendOf(const std::string& hostPath) const {
  if (!OnImage(hostPath)) return directories_;
  std::string below;
  // OnImage has just shown that the path has a drive, so both lookups can be dereferenced.
  return ImageOf(map_.Drive(*map_.DriveOfHostPath(hostPath, &below))->directory);
}

// *problem is written only on the image branch. An unmapped letter or a missing directory gives
// false and leaves it as it was.
bool PathResolver::DriveReady(char letter, std::string* problem) const {
  const DriveMapping* drive = map_.Drive(letter);
  if (drive == nullptr) return false;
  if (OnImage(drive->directory)) return ImageOf(drive->directory).Ready(problem);
  return IsDirectory(drive->directory);
}

std::string PathResolver::MatchEntry(const std::string& hostDirectory, std::string_view component) const {
  if (!OnImage(hostDirectory)) return MatchDirectoryEntry(hostDirectory, component);
  DriveBackend& image = BackendOf(hostDirectory);
  return MatchEntryName(image.Names(hostDirectory), image.LongNames(hostDirectory), component);
}

// *kind is learnt only when the name as written exists in a host directory. A name found in an
// image or through the listing stays kUnknown, and Walk must find out the rest itself.
std::string PathResolver::MatchComponent(const std::string& hostDirectory, std::string_view component,
                                         bool onImage, EntryKind* kind) const {
  *kind = EntryKind::kUnknown;
  if (onImage) {
    DriveBackend& image = BackendOf(hostDirectory);
    return MatchEntryName(image.Names(hostDirectory), image.LongNames(hostDirectory), component);
  }
  if (component.empty()) return "";
  // The name as written costs one lstat, which also tells a link or a directory.
  struct stat st;
  if (lstat(JoinPath(hostDirectory, std::string(component)).c_str(), &st) == 0) {
    *kind = S_ISLNK(st.st_mode) ? EntryKind::kLink : S_ISDIR(st.st_mode) ? EntryKind::kDirectory : EntryKind::kOther;
    return std::string(component);
  }
  return MatchEntryName(ListDirectoryNames(hostDirectory), {}, component);
}

bool PathResolver::IsDirectoryPath(const std::string& hostPath) const {
  if (!OnImage(hostPath)) return IsDirectory(hostPath);
  std::optional<DriveEntry> entry = BackendOf(hostPath).Stat(hostPath);
  return entry && entry->directory;
}

ResolvedPath PathResolver::Resolve(std::string_view dosPath) const { return Walk(dosPath, nullptr); }

ResolvedPath PathResolver::ResolveToOpen(std::string_view dosPath, bool* asWritten) const {
  *asWritten = false;
  return Walk(dosPath, asWritten);
}

// A missing last component is no error: error stays 0 and exists false, so the caller can create
// the file at hostPath. A missing directory on the way returns early with an error and the full
// hostPath, but with drive and readOnly at their defaults.
ResolvedPath PathResolver::Walk(std::string_view dosPath, bool* asWritten) const {
  ResolvedPath result;
  if (dosPath.empty()) {
    result.error = dos_error::kFileNotFound;
    return result;
  }

  std::string base;
  std::string_view rest = dosPath;
  const std::string& cwd = Cwd();
  if (dosPath.size() >= 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0]))) {
    const DriveMapping* drive = map_.Drive(dosPath[0]);
    if (drive == nullptr) {
      result.error = dos_error::kPathNotFound;
      return result;
    }
    rest = dosPath.substr(2);
    bool fromRoot = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    std::string below;
    // "E:FILE" counts from the current directory only when that lies on E, and otherwise from the
    // drive's directory, as no separate current directory is kept for each drive.
    bool cwdOnDrive = map_.DriveOfHostPath(cwd, &below) == drive->letter;
    base = (fromRoot || !cwdOnDrive) ? drive->directory : cwd;
  } else if (dosPath[0] == '/') {
    // Such a path may still enter a mapped drive, which is why the drive is looked up again from
    // the finished path.
    base = "/";
  } else if (dosPath[0] == '\\') {
    std::string below;
    const std::optional<char> cwdDrive = map_.DriveOfHostPath(cwd, &below);
    const DriveMapping* drive = map_.Drive(cwdDrive.value_or('C'));
    // With the current directory off every drive, "\" means the Linux root, even if C is mapped.
    base = (drive && cwdDrive) ? drive->directory : "/";
  } else {
    base = cwd;
  }

  // Whether each drive met on the way is an image, asked once per path.
  signed char image[26];
  // -1 means not asked yet, 0 a directory, 1 an image. This also saves repeated stats for a place
  // that does not exist, which DriveIsImage does not remember.
  std::fill(std::begin(image), std::end(image), -1);
  auto onImage = [&](const std::string& hostPath) {
    std::string below;
    const std::optional<char> letter = map_.DriveOfHostPath(hostPath, &below);
    if (!letter) return false;
    signed char& known = image[*letter - 'A'];
    if (known < 0) known = DriveIsImage(*letter) ? 1 : 0;
    return known == 1;
  };
  auto isDirectory = [&](const std::string& hostPath) {
    if (!onImage(hostPath)) return IsDirectory(hostPath);
    std::optional<DriveEntry> entry = BackendOf(hostPath).Stat(hostPath);
    return entry && entry->directory;
  };

  std::vector<std::string> parts = SplitPathComponents(rest);
  std::string current = base;
  std::string driveRoot;
  std::string below;
  // driveRoot stays empty for a base outside the drives, so ".." can then climb as far as "/".
  if (auto letter = map_.DriveOfHostPath(base, &below)) driveRoot = map_.Drive(*letter)->directory;
  // The base (a drive's directory, "/" or the current directory as the
  // kernel gives it) holds no link of its own; a path whose every component
  // was found to be no link cannot lead off its drive, and needs no check.
  bool mayLeave = false;

  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (part == ".") {
      if (last) result.exists = isDirectory(current);
      continue;
    }
    if (part == "..") {
      // "E:\..\.." stays at the drive's directory. Parent cuts text, so ".." after a link returns
      // to the directory holding the link, not to the parent of its target.
      if (current != driveRoot) current = Parent(current);
      if (last) result.exists = isDirectory(current);
      continue;
    }
    const bool inImage = onImage(current);
    // Directories before the last component are still matched and checked; only the last name goes
    // unexamined.
    if (last && asWritten && !inImage) {
      // The opener's open looks at the name as written: no lookup first.
      current = JoinPath(current, part);
      result.exists = true;
      *asWritten = true;
      break;
    }
    EntryKind kind;
    std::string entry = MatchComponent(current, part, inImage, &kind);
    if (entry.empty()) {
      if (!last) {
        result.error = dos_error::kPathNotFound;
        // Adds the rest unmatched, so that hostPath names the whole wanted path: with E at /srv/e
        // and no NONE there, "E:\NONE\A.TXT" gives "/srv/e/NONE/A.TXT" and error 3.
        for (size_t j = i; j < parts.size(); ++j) current = JoinPath(current, parts[j]);
        result.hostPath = current;
        return result;
      }
      current = JoinPath(current, DropTrailingDot(part));
      result.exists = false;
      break;
    }
    // Only an lstat that showed no link rules one out. An unknown kind, such as a name matched by
    // ignoring case, must count as a possible link.
    if (kind == EntryKind::kUnknown || kind == EntryKind::kLink) mayLeave = true;
    current = JoinPath(current, entry);
    if (last) {
      result.exists = true;
    } else if (kind != EntryKind::kDirectory && !isDirectory(current)) {  // an image file may be a drive
      result.error = dos_error::kPathNotFound;
      // Starts one further than the loop above, because the matched entry is already part of
      // current.
      for (size_t j = i + 1; j < parts.size(); ++j) current = JoinPath(current, parts[j]);
      result.hostPath = current;
      return result;
    }
  }
  // "E:" or "\" alone has no components, so the loop never set exists.
  if (parts.empty()) result.exists = isDirectory(current);

  result.hostPath = current;
  if (auto letter = map_.DriveOfHostPath(current, &below)) {
    result.drive = *letter;
    result.readOnly = map_.Drive(*letter)->cdrom || onImage(current);
    if (mayLeave && LeavesDrive(current)) {
      // A symbolic link that leads off the drive is no entry of it: missing,
      // or a missing directory on the way when one before the last leads off.
      result.exists = false;
      // If LINK leads off the drive, "E:\LINK\A.TXT" gives 3 because its parent is already
      // outside, while "E:\LINK" itself gives 2.
      result.error = LeavesDrive(Parent(current)) ? dos_error::kPathNotFound : dos_error::kFileNotFound;
    }
  }
  return result;
}

bool PathResolver::LeavesDrive(const std::string& hostPath) const {
  std::string below;
  const std::optional<char> letter = map_.DriveOfHostPath(hostPath, &below);
  if (!letter || OnImage(hostPath)) return false;  // an image's entries are no links of the host
  char root[PATH_MAX];
  // The drive's directory may itself be reached through a link, so both sides are resolved before
  // they are compared.
  if (realpath(map_.Drive(*letter)->directory.c_str(), root) == nullptr) return false;
  // RealPlace gives "" for a loop of links, which lies within no directory and so counts as
  // leaving the drive.
  return !LiesWithin(RealPlace(hostPath), root);
}

std::string PathResolver::DosPathOf(const std::string& hostPath) const {
  // Removes "." and ".." by text without following links. A trailing slash survives this and is
  // cut next.
  std::string absolute = std::filesystem::path(hostPath).lexically_normal().string();
  if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  std::string below;
  std::string root = "/";
  char letter = 'C';
  if (auto drive = map_.DriveOfHostPath(absolute, &below)) {
    letter = *drive;
    root = map_.Drive(letter)->directory;
  } else {
    below = absolute.substr(1);
  }
  std::string text = std::string(1, letter) + ":";
  std::string dir = root;
  std::vector<std::string> parts = SplitPathComponents(below);
  if (parts.empty()) return text + "\\";
  for (const std::string& part : parts) {
    std::vector<std::string> names = BackendOf(dir).Names(dir);
    std::vector<std::string> shortNames = AssignShortNames(names);
    std::string shown;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == part) shown = shortNames[i];
    // A component that is not in its directory's listing has no alias, so its name is cut instead.
    if (shown.empty()) shown = CutToEightThree(part);
    for (char& c : shown) c = UpperAscii(c);
    text += "\\" + shown;
    // The walk goes on with the host name, since the next listing needs the real path and not the
    // displayed one.
    dir = JoinPath(dir, part);
  }
  return text;
}

char PathResolver::CurrentDrive() const {
  std::string below;
  return map_.DriveOfHostPath(Cwd(), &below).value_or('C');
}

}  // namespace kesl::host
