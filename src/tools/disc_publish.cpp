/*
 * Walks a drive's directory tree and writes from it a list file per directory, an index file
 * naming those lists, and the disc's entry in the shared catalogue. The checks come first, so a
 * refused order writes none of these. After that the order matters: lists before the index that
 * names them, the index before the catalogue entry that names it, and the count in KESL.CFG last.
 * Walk gathers the Directory records, PublishDisc turns them into lines, and existing shared files
 * are changed through the exchange rewrites.
 */
#include "tools/disc_publish.h"

#include <cstdlib>
#include <map>
#include <set>

#include "exchange/cd_number.h"
#include "exchange/exchange_files.h"
#include "exchange/exchange_records.h"
#include "host/ascii.h"
#include "host/directory_entries.h"
#include "host/dos_error.h"
#include "host/short_name.h"
#include "host/zone_time.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/numeric_value.h"
#include "tools/archive_description.h"
#include "tools/disc_descriptions.h"
#include "tools/list_file.h"

namespace kesl::tools {

namespace {

constexpr char kCatalogue[] = "CDLIST.CFG";
constexpr char kCatalogueTemporary[] = "CDLIST.NEW";  // the CD check's own: the two exclude each other
constexpr char kSettings[] = "KESL.CFG";
constexpr char kSettingsTemporary[] = "KESL.NEW";
constexpr int kMaxCatalogue = 42;
// The root is depth 0. Files at depth 32 are still listed, but directories below it are not
// entered, which bounds the recursion.
constexpr int kMaxDepth = 32;
constexpr size_t kTagPathWidth = 30;  // a tag keeps this much of a directory's path

// One directory of the disc under three spellings: hostPath opens its files, path goes into the
// index for the door, title is shown to people.
struct Directory {
  std::string hostPath;
  std::string path;   // from the root, 8.3 names, no leading backslash ("" for the root)
  std::string title;  // from the root, long names where there are some
  std::vector<host::ListedEntry> files;
};

std::string InWork(const PublishOrder& order, const std::string& name) {
  return order.workDir.empty() ? name : order.workDir + "\\" + name;
}

bool HasControl(const std::string& text) {
  // The cast matters: where char is signed, characters above 127 would be negative and count as
  // control characters.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32) return true;
  return false;
}

// Appends a directory before those below it, so the root comes first in *out. The children wait in
// `below` because their paths are built from this directory's, which is moved away before they are
// walked.
void Walk(const host::PathResolver& paths, Directory directory, int depth, std::vector<Directory>* out) {
  std::vector<Directory> below;
  for (host::ListedEntry& entry : host::DirectoryEntries(paths, directory.hostPath)) {
    if (!entry.directory) {
      directory.files.push_back(std::move(entry));
      continue;
    }
    if (depth >= kMaxDepth) continue;
    Directory child;
    child.hostPath = host::JoinPath(directory.hostPath, entry.name);
    child.path = (directory.path.empty() ? "" : directory.path + "\\") + entry.shortName;
    const std::string shown = entry.longName.empty() ? entry.shortName : entry.longName;
    child.title = (directory.title.empty() ? "" : directory.title + "\\") + shown;
    below.push_back(std::move(child));
  }
  out->push_back(std::move(directory));
  for (Directory& child : below) Walk(paths, std::move(child), depth + 1, out);
}

// A list-file name no other directory of the disc has: the directory's
// 8.3 base, cut to leave room for a number when it is taken.
std::string ListNameFor(const Directory& directory, std::set<std::string>* taken) {
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the path is taken
  // whole.
  std::string base = directory.path.empty() ? "ROOT" : directory.path.substr(directory.path.find_last_of('\\') + 1);
  base = base.substr(0, base.find('.'));
  if (base.empty()) base = "DIR";
  std::string name = base + ".LST";
  // The insert both tests and reserves the name. When SHAREWAR.LST is taken the next is
  // SHAREWA1.LST, and at ten SHAREW10.LST. The min leaves at least one letter of the base and
  // keeps the subtraction from wrapping below zero.
  for (int n = 1; !taken->insert(name).second; ++n) {
    std::string number = std::to_string(n);
    name = base.substr(0, 8 - std::min<size_t>(number.size(), 7)) + number + ".LST";
  }
  return name;
}

// The title item of the index: quoted when it holds a comma.
std::string TitleItem(const std::string& title) {
  // A double quote inside the title would end the quoted item early, so it becomes an apostrophe.
  std::string shown = title.empty() ? "(root)" : title;
  for (char& c : shown)
    if (c == '"') c = '\'';
  return shown.find(',') != std::string::npos ? "\"" + shown + "\"" : shown;
}

std::string DateText(const host::ZoneTime& zone, std::time_t when) {
  const std::tm tm = zone.At(when);
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900: 5 March 1997 gives 03-05-97, and the year 2003
  // gives 103 % 100, shown as 03.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", (tm.tm_mon + 1) % 100, tm.tm_mday % 100, tm.tm_year % 100);
  return text;
}

// The type and CD number of an index file's header ("" and 0 when it cannot be read).
std::pair<std::string, int32_t> IndexHeader(host::FileSystem& files, const std::string& path) {
  host::File file;
  if (files.Open(path, host::FileMode::kInput, &file) != 0 || text::AtEnd(file)) return {"", 0};
  // The header is the file's first item. "GAMES*CD*7*C:\LISTS" splits at its stars into four
  // parts, of which the second and third, "CD" and 7, are returned.
  const std::string header = text::ReadItem(file);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t star; (star = header.find('*', start)) != std::string::npos; start = star + 1)
    parts.push_back(header.substr(start, star - start));
  parts.push_back(header.substr(start));
  if (parts.size() < 3) return {"", 0};
  return {text::TrimBoth(parts[1]), static_cast<int32_t>(text::NumericValue(text::TrimBoth(parts[2])))};
}

std::string MakeDirectories(host::FileSystem& files, const std::string& dosPath) {
  std::string sofar;
  size_t at = 0;
  // Makes each prefix in turn: D:\KESL\LISTS gives D:, which is skipped, then D:\KESL and
  // D:\KESL\LISTS. After the last prefix `at` lies past the end and the loop stops.
  while (at <= dosPath.size()) {
    size_t next = dosPath.find('\\', at);
    if (next == std::string::npos) next = dosPath.size();
    sofar = dosPath.substr(0, next);
    at = next + 1;
    if (sofar.empty() || (sofar.size() == 2 && sofar[1] == ':')) continue;
    if (!files.DirExists(sofar) && files.MakeDir(sofar) != 0) return "cannot make the list directory " + sofar;
  }
  return "";
}

int WriteLines(host::FileSystem& files, const std::string& path, const std::vector<std::string>& lines) {
  host::File out;
  if (int error = files.Open(path, host::FileMode::kOutput, &out)) return error;
  for (const std::string& line : lines)
    if (int error = out.WriteLine(line)) return error;
  // Sync and Close are asked for errors as well, so a caller that gets 0 knows that no step of the
  // writing reported one.
  if (int error = out.Sync()) return error;
  return out.Close();
}

std::string Failed(const std::string& what, int error) { return what + " (DOS error " + std::to_string(error) + ")"; }

// A temporary file a stopped program left is removed by the rewrite; the
// sysop is told which.
void NoteLeftover(const exchange::RewriteResult& rewrite, PublishSummary* summary) {
  if (!rewrite.leftover.empty())
    summary->warnings.push_back(rewrite.leftover + " was left over by a program that was stopped; it was removed.");
}

}  // namespace

// A failure ends the run where it is: lists already written stay, and the summary holds the counts
// reached so far.
std::string PublishDisc(host::Host& host, const PublishOrder& given,
                        const std::function<void(size_t done, size_t total)>& progress, PublishSummary* summary) {
  *summary = PublishSummary();
  PublishOrder order = given;
  order.indexFile = host::UpperCaseAscii(order.indexFile);  // the index file is named as the catalogue names it
  host::FileSystem& files = host.files();
  const char letter = host::UpperAscii(order.drive);
  const std::string drive = std::string(1, letter) + ":";

  // Everything is checked before anything is written.
  if (text::TrimBoth(order.name).empty()) return "The disc needs a name (--name).";
  // The name goes unquoted into a comma-separated catalogue line and a star-separated header.
  // "A,B" would make B the fourth field, where the index file's name is looked for.
  if (order.name.find_first_of(",*\"") != std::string::npos || HasControl(order.name))
    return "The disc's name \"" + order.name + "\" holds a comma, a star or a quote, which the catalogue and the "
           "index header cannot keep.";
  if (!host::FitsEightThree(order.indexFile) || order.indexFile.find('.') == std::string::npos)
    return "The index file \"" + order.indexFile + "\" must be a plain 8.3 file name with an extension, such as "
           "CD07.IDX.";
  if (text::TrimBoth(order.listDir).empty() || order.listDir.find_first_of(",*\"") != std::string::npos ||
      HasControl(order.listDir))
    return "The list directory \"" + order.listDir + "\" must be given (--lists) and hold no comma, star or quote.";
  const host::HostMap& map = host.map();
  if (map.Drive(letter) == nullptr)
    return "Drive " + drive + " is not in the host map" +
           (map.sourceFile().empty() ? " (there is none: no KESLHOST.CFG here and no KESL_HOST)" : " " + map.sourceFile()) +
           ".";
  std::string problem;
  if (!host.paths().DriveReady(letter, &problem))
    return "Drive " + drive + " is not ready" + (problem.empty() ? " (its directory is missing)" : ": " + problem) + ".";
  // KESL.CFG is needed only for the last step, but asking now means its absence is found before a
  // list or an index is written.
  if (!files.Exists(InWork(order, kSettings)))
    return "No KESL.CFG in " + (order.workDir.empty() ? std::string("the current directory") : order.workDir) +
           ": run kesl_cd in the door's work directory, or name it with --work.";

  summary->cdNumber = exchange::CdNumberOfDrive(host.commands(), letter);

  // The catalogue: this disc's entry, and no other entry for the same disc.
  int ownEntry = 0;
  int entries = 0;
  std::string conflict;
  if (files.Exists(InWork(order, kCatalogue))) {
    exchange::ReadLines(files, InWork(order, kCatalogue), [&](const std::string& line) {
      std::vector<std::string> items = exchange::SplitFields(line);
      if (items.empty()) return true;
      // A line too short to be used still takes a number, because the rewrite further down counts
      // lines the same way and must arrive at the same entry.
      ++entries;
      if (items.size() < 4) return true;
      if (host::EqualIgnoringCase(items[3], order.indexFile)) {
        // The first entry with this index file is the disc's own; a later one with the same file
        // is neither renamed nor a conflict.
        if (ownEntry == 0) ownEntry = entries;
        return true;
      }
      auto [type, number] = IndexHeader(files, InWork(order, items[3]));
      // An index file that cannot be read has an empty type and raises no conflict, nor does one
      // of type HD, whatever its number. The first conflict found is the one reported.
      if (type != "HD" && !type.empty() && number == summary->cdNumber && conflict.empty())
        conflict = "The disc in drive " + drive + " (CD number " + std::to_string(summary->cdNumber) +
                   ") is already catalogued as entry " + std::to_string(entries) + ", \"" + items[2] +
                   "\", with index file " + items[3] + ": publish it with --index " + items[3] +
                   ", or remove that entry from CDLIST.CFG first.";
      return true;
    });
  }
  if (!conflict.empty()) return conflict;
  // The limit holds for new entries only: with 42 in the catalogue a disc that has its entry
  // already can still be published again.
  if (ownEntry == 0 && entries >= kMaxCatalogue)
    return "CDLIST.CFG holds " + std::to_string(entries) + " discs already, the most the door's CD list shows.";

  // The tree, then its lists.
  const host::ResolvedPath root = host.paths().Resolve(drive + "\\");
  std::vector<Directory> tree;
  Directory top;
  top.hostPath = root.hostPath;
  Walk(host.paths(), std::move(top), 0, &tree);
  // Description files are in this total although they are not listed, which is why they too are
  // counted as done further down.
  size_t total = 0;
  for (const Directory& directory : tree) total += directory.files.size();

  if (std::string failure = MakeDirectories(files, order.listDir); !failure.empty()) return failure + ".";
  const host::ZoneTime zone(map.timeZone());
  std::set<std::string> listNames;
  // This first line is the header that IndexHeader reads back when a later run looks for
  // conflicts.
  std::vector<std::string> index = {order.name + "*CD*" + std::to_string(summary->cdNumber) + "*" + order.listDir};
  size_t done = 0;
  for (const Directory& directory : tree) {
    // The directory's description file, first found of the known names.
    const host::ListedEntry* source = nullptr;
    // Names outside, files inside: FILES.BBS wins over DESCRIPT.ION wherever the two stand in the
    // directory. `source` points into directory.files, which does not change here, so its address
    // can tell the file apart below.
    for (const std::string& name : kDescriptionFiles) {
      for (const host::ListedEntry& file : directory.files)
        if (file.shortName == name) source = &file;
      if (source) break;
    }
    std::map<std::string, std::string> known;
    for (const host::ListedEntry& file : directory.files) {
      // emplace keeps the first claim: a name that two files answer to stays with the file that
      // comes earlier.
      for (const std::string& name : {file.name, file.shortName, file.longName})
        if (!name.empty()) known.emplace(host::UpperCaseAscii(name), file.shortName);
    }
    std::map<std::string, std::vector<std::string>> described;
    if (source) {
      host::File in;
      // A description file that does not open leaves `described` empty, and the archives' own
      // descriptions are then used.
      if (files.Open(host::JoinPath(directory.hostPath, source->name), host::FileMode::kInput, &in) == 0)
        described = ReadDescriptions(in, known);
    }

    std::vector<std::string> lines;
    size_t listed = 0;
    for (const host::ListedEntry& file : directory.files) {
      if (&file == source) continue;
      std::vector<std::string> description;
      if (auto it = described.find(file.shortName); it != described.end()) {
        description = it->second;
        ++summary->fromDescriptionFiles;
      } else if (IsArchiveName(file.shortName)) {
        description = DizLines(ReadFileIdDiz(files, host::JoinPath(directory.hostPath, file.name)));
        if (!description.empty()) ++summary->fromArchives;
      }
      if (description.empty()) ++summary->undescribed;
      for (std::string& line : ListEntryLines(file.shortName, file.size, DateText(zone, file.modified), description))
        lines.push_back(std::move(line));
      // Counted apart from lines.size(), as one file may take several lines.
      ++listed;
      ++summary->files;
      if (progress) progress(++done, total);
    }
    if (source && progress) progress(++done, total);
    // A directory with nothing to list gets no list file and no index line. Leaving before
    // ListNameFor also keeps it from using up a name.
    if (listed == 0) continue;

    const std::string listName = ListNameFor(directory, &listNames);
    // The heading is given the number of files listed, so it is built after the entries and then
    // put in front of them.
    std::vector<std::string> header = ListHeaderLines(order.name, directory.title.empty() ? "(root)" : directory.title, listed);
    lines.insert(lines.begin(), header.begin(), header.end());
    if (int error = WriteLines(files, order.listDir + "\\" + listName, lines))
      return Failed("The list file " + order.listDir + "\\" + listName + " could not be written", error);
    // The root gives "ROOT.LST,,(root)": its path is empty, but its comma stays so that the title
    // remains the third item.
    index.push_back(listName + "," + directory.path + "," + TitleItem(directory.title));
    ++summary->directories;
    // Drive, colon, backslash and path count together: a path of 27 characters makes 30 and fits,
    // one of 28 draws the warning. The directory is published either way.
    if (drive.size() + 1 + directory.path.size() > kTagPathWidth)
      summary->warnings.push_back("The path " + drive + "\\" + directory.path + " is longer than the " +
                                  std::to_string(kTagPathWidth) + " characters a tag keeps: its files can be listed "
                                  "but not downloaded.");
  }

  // The index file takes its place in one step: a door reading it meanwhile finds the old one or the new one.
  const std::string indexPath = InWork(order, order.indexFile);
  // CD07.IDX is first written as CD07.$$$ in the same directory. The index in use is not touched
  // before Replace, so a failed write costs only the temporary file.
  const std::string indexTemporary = InWork(order, order.indexFile.substr(0, order.indexFile.find('.')) + ".$$$");
  if (int error = WriteLines(files, indexTemporary, index)) {
    files.Delete(indexTemporary);
    return Failed("The index file " + indexPath + " could not be written", error);
  }
  if (int error = files.Replace(indexTemporary, indexPath)) {
    files.Delete(indexTemporary);
    return Failed("The index file " + indexPath + " could not be written", error);
  }

  // The catalogue entry, renamed where it stands or added at the end.
  const std::string entryLine = "#:\\,RL," + order.name + "," + order.indexFile + ",0,0";
  int lineNumber = 0;
  summary->entryAdded = ownEntry == 0;
  // The number the entry has once the catalogue is written: a new disc after 6 entries becomes 7,
  // a renamed one keeps its own.
  summary->catalogueEntry = ownEntry == 0 ? entries + 1 : ownEntry;
  int error = 0;
  // Without a catalogue there is no line to rename or carry over, so the entry is simply appended.
  if (!files.Exists(InWork(order, kCatalogue))) {
    error = exchange::AppendLine(files, InWork(order, kCatalogue), entryLine);
  } else {
    exchange::RewriteResult rewrite = exchange::RewriteFileAppending(
                files, InWork(order, kCatalogue), InWork(order, kCatalogueTemporary),
                [&](std::string* line) {
                  std::vector<std::string> items = exchange::SplitFields(*line);
                  // Counts as the first pass did. For a new disc ownEntry is 0; lines without
                  // fields at the top match that number, but lacking four items they pass
                  // unchanged.
                  if (!items.empty()) ++lineNumber;
                  if (lineNumber == ownEntry && items.size() >= 4 && !items.empty()) {
                    // Only the name is replaced; the other fields are joined back as they were
                    // split.
                    items[2] = order.name;
                    std::string joined;
                    for (size_t i = 0; i < items.size(); ++i) joined += (i ? "," : "") + items[i];
                    *line = joined;
                  }
                  return true;
                },
                ownEntry == 0 ? std::vector<std::string>{entryLine} : std::vector<std::string>{});
    NoteLeftover(rewrite, summary);
    error = rewrite.error;
  }
  if (error == host::dos_error::kFileExists)
    return "CDLIST.CFG is being rewritten by a door's CD check (CDLIST.NEW is there): try again in a moment.";
  if (error) return Failed("CDLIST.CFG could not be rewritten", error);

  // KESL.CFG line 3 counts the catalogue's entries: the door reads no more.
  int settingsLine = 0;
  int counted = 0;
  // Looks before rewriting, so KESL.CFG is left alone when its count already covers the entry: a
  // count of 9 covers entry 7, a count of 6 does not.
  exchange::ReadLines(files, InWork(order, kSettings), [&](const std::string& line) {
    if (++settingsLine == 3) counted = static_cast<int>(text::NumericValue(line.substr(0, 2)));
    return settingsLine < 3;
  });
  if (counted >= summary->catalogueEntry) return "";
  settingsLine = 0;
  const exchange::RewriteResult settings =
      exchange::RewriteFile(files, InWork(order, kSettings), InWork(order, kSettingsTemporary), [&](std::string* line) {
        if (++settingsLine == 3) {
          // The count is taken again from the line being rewritten, as it may have changed since
          // the look above. It is only raised, never lowered, and the new number replaces the
          // whole line.
          const int count = static_cast<int>(text::NumericValue(line->substr(0, 2)));
          if (count < summary->catalogueEntry) *line = std::to_string(summary->catalogueEntry);
        }
        return true;
      });
  NoteLeftover(settings, summary);
  error = settings.error;
  if (error) return Failed("KESL.CFG (its line 3, the number of discs) could not be rewritten", error);
  return "";
}

}  // namespace kesl::tools
