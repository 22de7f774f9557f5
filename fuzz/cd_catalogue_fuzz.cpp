// The CD catalogue CDLIST.CFG, the discs' index files and the CD check.
// Three parts, cut at NUL bytes: two control bytes (drives to check, discs
// in the catalogue), CDLIST.CFG, and GAMES.IDX, the index file. Entry k of
// the catalogue is its items 6k-5 to 6k, or input past end; an index file's
// header is its first item and splits into name, type, number and list
// directory at its first three stars; directory d of an index is its items
// 3d-1 to 3d+1. The CD check ends with a catalogue of the same entries, each
// keeping its index file and spare items, named from its index header and
// on-line at a drive or off-line; it leaves no listing file and changes
// nothing outside the work directory.
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

#include "door/cd_catalogue.h"
#include "door/cd_check.h"
#include "host/byte_input.h"
#include "host/dos_path.h"
#include "host/file.h"
#include "host/run_time_error.h"
#include "support/door_harness.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace {

using namespace kesl;
using fuzz::Check;
namespace fs = std::filesystem;

constexpr char kIndex[] = "GAMES.IDX";

// The items of a text, as far as they can be read (a text read ends at a Ctrl-Z).
std::vector<std::string> Items(const std::string& bytes, bool* endsInBlanks) {
  host::StringByteInput input(bytes.substr(0, bytes.find('\x1a')));
  std::vector<std::string> items;
  *endsInBlanks = false;
  while (!text::AtEnd(input)) {
    try {
      items.push_back(text::ReadItem(input));
    } catch (const host::RunTimeError&) {
      *endsInBlanks = true;
      break;
    }
  }
  return items;
}

// The name and type parts of an index header.
std::pair<std::string, std::string> NameAndType(const std::string& header) {
  const size_t first = header.find('*');
  if (first == std::string::npos) return {"", ""};
  const size_t second = header.find('*', first + 1);
  if (second == std::string::npos) return {header.substr(0, first), ""};
  return {header.substr(0, first), text::TrimBoth(header.substr(first + 1, second - first - 1))};
}

// A value written as an item and read back: a comma needs the quotes that keep it.
std::string ReadBack(const std::string& value) {
  return value.find(',') != std::string::npos ? value : text::TrimBoth(value);
}

bool IsInputPastEnd(const host::RunTimeError& error) { return error.number == host::run_time::kInputPastEnd; }

// Three disc trees with fixed times, so that their CD numbers stay the same.
void MakeDiscs(const fuzz::ScratchArea& area) {
  area.Write("DISCS/ONE/README.TXT", "disc one\r\n");
  area.Write("DISCS/TWO/GAMES/A.ZIP", "zip");
  area.Write("DISCS/THREE/GAMES/A.ZIP", "zip");
  area.Write("DISCS/THREE/FILES.BBS", "A.ZIP a game\r\n");
  const auto fixed = fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1700000000}});
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(area.work() + "/DISCS"))
    fs::last_write_time(entry.path(), fixed);
}

void CheckHeader(door::Door& door, const std::string& header) {
  door.call = door::DoorCall();
  std::vector<size_t> stars;
  for (size_t at = header.find('*'); at != std::string::npos && stars.size() < 3; at = header.find('*', at + 1))
    stars.push_back(at);
  auto part = [&](size_t i) -> std::string {
    if (i >= stars.size()) return "";
    size_t begin = i == 0 ? 0 : stars[i - 1] + 1;
    return header.substr(begin, stars[i] - begin);
  };
  std::optional<int32_t> number;
  try {
    number = text::ToInt32(text::NumericValue(text::TrimBoth(part(2))));
  } catch (const host::RunTimeError&) {
  }
  try {
    door::SplitCdHeader(door, header);
  } catch (const host::RunTimeError& error) {
    Check(error.number == host::run_time::kOverflow && !number, "a header's number fails where it fits");
    return;
  }
  Check(number && door.call.cdNumber == *number, "a header's number is not its third part");
  Check(door.call.currentCd.name == part(0), "a header's name is not its first part");
  Check(door.call.cdType == text::TrimBoth(part(1)), "a header's type is not its second part");
  Check(door.call.cdListDir == (stars.size() < 3 ? "" : text::TrimBoth(header.substr(stars[2] + 1))),
        "a header's list directory is not its rest");
}

void CheckCatalogueReads(door::Door& door, const std::vector<std::string>& items, bool endsInBlanks, int discs) {
  for (int k = 1; k <= discs; ++k) {
    door.call.currentCd = door::CdEntry();
    try {
      door::ReadCdEntry(door, k);
    } catch (const host::RunTimeError& error) {
      Check(IsInputPastEnd(error) && (items.size() < static_cast<size_t>(6 * k) ||
                                      (endsInBlanks && items.size() == static_cast<size_t>(6 * k))),
            "an entry of the catalogue fails although its items are there");
      continue;
    }
    Check(items.size() >= static_cast<size_t>(6 * k), "an entry was read from items that are not there");
    const door::CdEntry& cd = door.call.currentCd;
    const std::string* first = &items[6 * (k - 1)];
    Check(cd.driveRoot == first[0] && cd.status == first[1] && cd.name == first[2] && cd.indexFile == first[3] &&
              cd.spare1 == first[4] && cd.spare2 == first[5],
          "an entry of the catalogue is not its six items");
  }
}

void CheckIndexReads(door::Door& door, const std::string& bytes) {
  bool endsInBlanks = false;
  const std::vector<std::string> items = Items(bytes, &endsInBlanks);
  try {
    Check(door::ReadIndexHeader(door, kIndex) == items.at(0), "an index header is not its first item");
    CheckHeader(door, items.at(0));
  } catch (const host::RunTimeError& error) {
    Check(IsInputPastEnd(error) && (items.empty() || (endsInBlanks && items.size() == 1)), "an index header fails");
  } catch (const std::out_of_range&) {
    Check(false, "an index header was read from an empty index");
  }
  try {
    Check(door::CountItems(door, kIndex) == static_cast<int>(items.size()) && !endsInBlanks,
          "the items of an index are not counted");
  } catch (const host::RunTimeError& error) {
    Check(IsInputPastEnd(error) && endsInBlanks, "counting the items of an index fails");
  }
  for (int d = 1; d <= 3; ++d) {
    host::File file;
    try {
      door::OpenIndexAt(door, kIndex, d, &file);
      for (size_t i = 0; i < 3; ++i)
        Check(text::ReadItem(file) == items.at(1 + 3 * (d - 1) + i), "a directory of an index is not its items");
    } catch (const host::RunTimeError& error) {
      Check(IsInputPastEnd(error) && items.size() <= static_cast<size_t>(3 * d + 1) + (endsInBlanks ? 1 : 0),
            "a directory of an index fails although its items are there");
    } catch (const std::out_of_range&) {
      Check(false, "a directory was read from items that are not there");
    }
  }
}

void CheckCdCheck(fuzz::ScratchArea& area, door::Door& door, const std::vector<std::string>& before, int discs,
                  const std::string& indexBytes) {
  bool ended = false;
  try {
    door::CheckCds(door);
  } catch (const host::RunTimeError&) {
    ended = true;  // a short catalogue or index, a missing index file, a number that does not fit
  }
  for (const char* leftover : {"D.DAT", "E.DAT", "F.DAT", "CDLIST.NEW"})
    Check(!fs::exists(area.work() + "/" + leftover), std::string("the CD check left ") + leftover);
  area.CheckOutsideUntouched();
  if (ended || before.empty()) return;

  bool endsInBlanks = false;
  const std::vector<std::string> after = Items(area.Read("CDLIST.CFG"), &endsInBlanks);
  Check(after.size() == static_cast<size_t>(6 * discs) && !endsInBlanks,
        "the CD check's catalogue does not hold the same entries");
  for (int v = 0; v < discs; ++v) {
    const std::string* old = &before[6 * v];
    const std::string* now = &after[6 * v];
    Check(now[3] == ReadBack(old[3]) && now[4] == ReadBack(old[4]) && now[5] == ReadBack(old[5]),
          "the CD check changed an entry's index file or spare items");
    const bool online = now[1] == "DL" && now[0].size() == 3 && now[0][0] >= 'D' && now[0][0] <= 'F' &&
                        now[0].compare(1, 2, ":\\") == 0;
    const bool offline = now[1] == "RL" && now[0] == "#:\\";
    if (!host::EqualIgnoringCase(old[3], kIndex)) continue;
    // The entry of GAMES.IDX: named from its header, a hard disk as written.
    bool blanks = false;
    const auto [name, type] = NameAndType(Items(indexBytes, &blanks).at(0));
    Check(now[2] == ReadBack(name), "the CD check's catalogue does not read back the disc's name");
    if (type == "HD") Check(now[0] == old[0] && now[1] == old[1], "the CD check changed a hard disk's entry");
    else Check(online || offline, "the CD check left an entry neither on-line nor off-line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchArea area("catalogue");
  fuzz::SetTargetName("cd_catalogue_fuzz");
  area.ClearWork();
  std::vector<std::string> parts = fuzz::SplitInput(fuzz::AsText(data, size), '\0', 3);
  fuzz::ByteCursor control(parts[0]);
  const int drives = static_cast<int>(control.Next() % 4);
  const int discs = static_cast<int>(control.Next() % 8);
  MakeDiscs(area);
  area.Write(door::kCatalogueFile, parts[1]);
  area.Write(kIndex, parts[2]);

  // The catalogue names the index files; the sysop's names may lead anywhere to read.
  fuzz::DoorHarness harness(area, false, true);
  harness.map().SetDrive('D', area.work() + "/DISCS/ONE", true);
  harness.map().SetDrive('E', area.work() + "/DISCS/TWO", true);
  harness.map().SetDrive('F', area.work() + "/DISCS/THREE", true);
  door::Door& door = harness.door();
  door.settings.driveCount = static_cast<int16_t>(drives);
  door.settings.firstDrive = "D:\\";
  door.settings.cdCount = static_cast<int16_t>(discs);
  door.settings.workDir = "C:";

  bool endsInBlanks = false;
  const std::vector<std::string> items = Items(parts[1], &endsInBlanks);
  CheckCatalogueReads(door, items, endsInBlanks, discs);
  CheckIndexReads(door, parts[2]);
  const bool whole = items.size() >= static_cast<size_t>(6 * discs);
  CheckCdCheck(area, door, whole ? items : std::vector<std::string>(), discs, parts[2]);
  return 0;
}
