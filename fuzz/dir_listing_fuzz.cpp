// The DIR listing and the CD number. The input describes a disc: entries
// (a kind byte, a name, a size and a time) made in the work directory's
// DISC, which is the CD drive D:, then a listing file's bytes. The root's
// listing has the volume lines, one line per visible entry in the MS-DOS 6
// columns with unique 8.3 names in order, sizes with thousands commas, the
// count and byte total of its entries and 0 bytes free; it is the same
// every time, a subdirectory's starts with "." and "..", a pattern lists
// some of the entries. "DIR D:\ > file" writes the listing, and the CD
// number of that file is the sum of the character codes of its lines after
// the fourth, as it is for any listing file. The times are in the host
// map's zone whatever the process's own zone is.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "exchange/cd_number.h"
#include "host/byte_input.h"
#include "host/command_interpreter.h"
#include "host/dir_listing.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/items.h"

namespace {

using namespace kesl;
using fuzz::Check;
namespace fs = std::filesystem;

struct Fixture {
  Fixture() {
    fuzz::SetTargetName("dir_listing_fuzz");
    map.SetDrive('C', area.work(), false);
    map.SetDrive('D', area.work() + "/DISC", true);
  }
  fuzz::ScratchArea area{"dir"};
  host::HostMap map;
  host::PathResolver resolver{map};
  host::DosFileSystem real{resolver};
  fuzz::GuardedFileSystem files{real, area};
  host::CommandInterpreter commands{resolver, files};
};

// Makes the disc's entries; returns how many the root shows (dot names are hidden).
struct Disc {
  int visibleInRoot = 0;
  unsigned long long rootBytes = 0;
  bool subdirectory = false;
};

Disc MakeDisc(const fuzz::ScratchArea& area, fuzz::ByteCursor& in) {
  Disc disc;
  // Sizes up to some 8 GB: a size column holds up to 9,999,999,999.
  const fs::path root = area.work() + "/DISC";
  fs::create_directory(root);
  std::set<std::string> made;
  for (int n = 0; n < 14 && !in.AtEnd(); ++n) {
    const unsigned kind = in.Next();
    std::string name(in.Take(1 + in.Next() % 14));
    // No "/" or NUL can be in a name; "*" and "?" would make a name of the patterns below.
    std::erase_if(name, [](char ch) { return ch == '/' || ch == '\0' || ch == '*' || ch == '?'; });
    const unsigned long long size = (in.Next() << 16 | in.Next() << 8 | in.Next()) * (kind & 0x40 ? 499ull : 1ull);
    const long long seconds = 631152000 + (static_cast<long long>(in.Next() << 16 | in.Next() << 8 | in.Next()) * 53);
    if (name.empty() || name == "." || name == ".." || !made.insert(name).second) continue;
    const bool inSub = (kind & 3) == 2;
    if (inSub && !disc.subdirectory && made.insert("SUB").second) {
      std::error_code ec;
      disc.subdirectory = fs::create_directory(root / "SUB", ec);
      if (disc.subdirectory) ++disc.visibleInRoot;
    }
    const fs::path path = (inSub && disc.subdirectory ? root / "SUB" : root) / name;
    std::error_code ec;
    if ((kind & 3) == 1) {
      fs::create_directory(path, ec);
    } else {
      { std::ofstream(path, std::ios::binary); }
      fs::resize_file(path, size, ec);
    }
    if (ec || !fs::exists(path)) continue;
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{seconds}}), ec);
    if (path.parent_path() == root && name[0] != '.') {
      ++disc.visibleInRoot;
      if ((kind & 3) != 1) disc.rootBytes += size;
    }
  }
  return disc;
}

bool Digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// One entry line: 8.3 name, size or <DIR>, date and time in their columns; its bytes.
unsigned long long CheckEntryLine(const std::string& line) {
  Check(line.size() == 43, "an entry line is not 43 columns: " + line);
  Check(line[8] == ' ' && line[12] == ' ' && line[26] == ' ' && line.compare(35, 2, "  ") == 0,
        "an entry line's columns are not apart: " + line);
  const std::string size = line.substr(13, 13);
  unsigned long long bytes = 0;
  if (size.starts_with("<DIR>")) {
    Check(size == "<DIR>        ", "a directory's size column is not <DIR>");
  } else {
    Check(size.back() != ' ', "a size is not right-aligned: " + size);
    const std::string digits = size.substr(size.find_first_not_of(' '));
    std::string plain = digits;
    std::erase(plain, ',');
    Check(Digits(plain) && plain.size() <= 20, "a size is not a number: " + size);
    bytes = std::stoull(plain);
    Check(host::WithThousandsCommas(bytes) == digits, "a size is not written with thousands commas: " + size);
  }
  const std::string date = line.substr(27, 8);
  Check(Digits(date.substr(0, 2)) && date[2] == '-' && Digits(date.substr(3, 2)) && date[5] == '-' &&
            Digits(date.substr(6, 2)),
        "a date is not MM-DD-YY: " + date);
  const std::string time = line.substr(37, 6);
  Check((time[0] == ' ' || time[0] == '1') && Digits(time.substr(1, 1)) && time[2] == ':' &&
            Digits(time.substr(3, 2)) && (time[5] == 'a' || time[5] == 'p'),
        "a time is not h:mm with a or p: " + time);
  return bytes;
}

std::string NameOf(const std::string& line) {
  std::string base = line.substr(0, 8), ext = line.substr(9, 3);
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? base : base + "." + ext;
}

int32_t ListingSum(const std::vector<std::string>& lines) {
  uint32_t sum = 0;
  for (size_t i = 4; i < lines.size(); ++i)
    for (unsigned char c : lines[i]) sum += c;
  return static_cast<int32_t>(sum);
}

// The listing under another zone of the process: the map's zone decides, not the environment's.
std::vector<std::string> ListingUnder(const char* processZone, const host::PathResolver& resolver) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  setenv("TZ", processZone, 1);
  tzset();
  std::vector<std::string> lines = host::DirListingLines("D:\\", resolver);
  if (saved) setenv("TZ", before.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  return lines;
}

void CheckRoot(Fixture& f, const Disc& disc) {
  const std::vector<std::string> lines = host::DirListingLines("D:\\", f.resolver);
  Check(lines.size() >= 6, "a listing without its volume lines");
  Check(lines[0].empty() && lines[1] == " Volume in drive D has no label" &&
            lines[2].starts_with(" Volume Serial Number is ") && lines[2].size() == 34 && lines[2][29] == '-' &&
            lines[3] == " Directory of D:\\" && lines[4].empty(),
        "the volume lines are not the drive's");
  if (disc.visibleInRoot == 0) {
    Check(lines.size() == 6 && lines[5] == "File not found", "an empty disc does not list as not found");
  } else {
    Check(static_cast<int>(lines.size()) == 5 + disc.visibleInRoot + 2, "the root does not list its visible entries");
    unsigned long long total = 0;
    std::set<std::string> names;
    std::string previous;
    for (int i = 0; i < disc.visibleInRoot; ++i) {
      const std::string& line = lines[5 + i];
      total += CheckEntryLine(line);
      const std::string name = NameOf(line);
      Check(!name.empty() && names.insert(name).second, "two entries show the same 8.3 name");
      Check(previous < name, "the entries are not in the order of their 8.3 names");
      previous = name;
    }
    Check(total == disc.rootBytes, "the sizes listed are not the files' sizes");
    std::string count = std::to_string(disc.visibleInRoot), bytes = host::WithThousandsCommas(total);
    Check(lines[lines.size() - 2] == std::string(9 - std::min<size_t>(9, count.size()), ' ') + count + " file(s)" +
                                         std::string(15 - std::min<size_t>(15, bytes.size()), ' ') + bytes + " bytes",
          "the count line is not the entries' count and bytes");
    Check(lines.back() == std::string(31, ' ') + "0 bytes free", "a CD drive does not show 0 bytes free");
  }
  Check(host::DirListingLines("D:\\", f.resolver) == lines, "the same disc lists differently");
  for (const char* zone : {"America/New_York", "Asia/Kolkata", "UTC"})
    Check(ListingUnder(zone, f.resolver) == lines, std::string("the listing changes with the process's zone ") + zone);

  // Through the interpreter into a listing file, and its CD number.
  f.area.Write("LIST.DAT", "an old listing that is replaced\r\n");
  exchange::ListDriveRoot(f.commands, "D:\\", "C:\\LIST.DAT");
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  Check(f.area.Read("LIST.DAT") == expected, "DIR > file does not write the listing");
  Check(exchange::CdNumberOfListingFile(f.files, "C:\\LIST.DAT") == ListingSum(lines),
        "the CD number is not the sum of the listing after its fourth line");

  // A pattern lists some of the root's entries, each as in the whole listing.
  for (const char* pattern : {"D:\\*.*", "D:\\*", "D:\\A*.Z?P", "D:\\?", "D:\\*."}) {
    std::vector<std::string> some = host::DirListingLines(pattern, f.resolver);
    for (size_t i = 5; i + 2 < some.size(); ++i)
      Check(std::find(lines.begin(), lines.end(), some[i]) != lines.end(),
            std::string("a pattern lists an entry the root does not: ") + pattern + " " + some[i]);
  }
  if (disc.subdirectory) {
    std::vector<std::string> sub = host::DirListingLines("D:\\SUB", f.resolver);
    Check(sub.size() >= 9 && NameOf(sub[5]) == "." && NameOf(sub[6]) == "..", "a subdirectory does not list . and ..");
    Check(sub[3] == " Directory of D:\\SUB", "a subdirectory's listing names another directory");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.area.ClearWork();
  std::vector<std::string> parts = fuzz::SplitInput(fuzz::AsText(data, size), '\xff', 2);
  fuzz::ByteCursor in(parts[0]);
  // The map's zone for DIR's times: none (UTC) or one of the database.
  static const char* const kZones[] = {"", "UTC", "Europe/Berlin", "Pacific/Chatham"};
  fixture.map.SetTimeZone(kZones[in.Next() % 4]);
  const Disc disc = MakeDisc(fixture.area, in);
  CheckRoot(fixture, disc);

  // Any listing file: the sum of its lines after the fourth (a text read ends at a Ctrl-Z).
  host::StringByteInput again(parts[1].substr(0, parts[1].find('\x1a')));
  std::vector<std::string> lines;
  for (std::string line; text::ReadLine(again, &line);) lines.push_back(line);
  fixture.area.Write("OTHER.DAT", parts[1]);
  Check(exchange::CdNumberOfListingFile(fixture.files, "OTHER.DAT") == ListingSum(lines),
        "the CD number of a listing file is not the sum of its lines after the fourth");
  fixture.area.CheckOutsideUntouched();
  return 0;
}
