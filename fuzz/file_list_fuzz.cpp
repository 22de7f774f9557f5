// List lines and the file page. The input is a directory's list file.
// Every line gives a place of the documented widths taken from its columns
// (name 1-12, size and date in the layout the date's columns show,
// description 34-79). Shown page by page to a caller who presses Enter after
// each, the list ends with its last page in place: the entries after the
// header (six lines when line 4 begins with 12 hyphens), each the next line
// of at least 36 characters once trimmed or the file's last line, 14 to a
// page, lettered from A with continuation lines unlettered, and blank places
// after them; the page on the local screen shows each place's fields.
#include <cstdint>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/file_list.h"
#include "host/byte_input.h"
#include "host/run_time_error.h"
#include "link/door_kit.h"
#include "support/door_harness.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/fields.h"
#include "text/items.h"

namespace {

using namespace kesl;
using fuzz::Check;

std::string Columns(const std::string& line, size_t from, size_t width) {
  return text::PadOrCut(from <= line.size() ? std::string_view(line).substr(from - 1, width) : "", width);
}

void CheckPlace(const std::string& line) {
  const door::FilePlace place = door::ListLinePlace(line);
  Check(place.name == Columns(line, 1, 12), "a place's name is not columns 1-12");
  Check(place.description == Columns(line, 34, 46), "a place's description is not columns 34-79");
  const std::string firstDate = Columns(line, 24, 8);
  const bool first = firstDate.front() != ' ' && firstDate.back() != ' ';
  Check(place.size == Columns(line, first ? 15 : 16, 7), "a place's size is not from its layout's columns");
  Check(place.date == (first ? firstDate : Columns(line, 25, 8)), "a place's date is not from its layout's columns");
  Check(place.letter.empty(), "a place from a line has a letter");
}

// The last page as the list's rules give it.
std::vector<door::FilePlace> ExpectedLastPage(const std::vector<std::string>& lines) {
  const bool header = lines.size() >= 4 && lines[3].starts_with(std::string(12, '-'));
  const int lineTotal = static_cast<int>(lines.size()) - (header ? 6 : 0);
  std::vector<door::FilePlace> entries;
  for (size_t at = header ? 6 : 0; at < lines.size(); ++at)
    if (text::TrimBoth(lines[at]).size() >= 36 || at + 1 == lines.size()) entries.push_back(door::ListLinePlace(lines[at]));
  constexpr size_t kPlaces = door::DoorCall::kPagePlaces;
  // After the last full page come the rest; a list of 14 lines shows its one page twice.
  size_t first = entries.size() - entries.size() % kPlaces;
  if (lineTotal == static_cast<int>(kPlaces) && entries.size() == kPlaces) first = 0;
  std::vector<door::FilePlace> page;
  char letter = 'A';
  for (size_t i = first; i < entries.size(); ++i) {
    page.push_back(entries[i]);
    page.back().letter = page.back().name.front() == ' ' ? " " : std::string(1, letter++);
  }
  while (page.size() < kPlaces) page.push_back(door::BlankFilePlace());
  return page;
}

bool Plain(const door::FilePlace& place) {
  for (const std::string* field : {&place.name, &place.size, &place.date, &place.description})
    for (char c : *field)
      if (c == '@' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchArea area("filelist");
  fuzz::SetTargetName("file_list_fuzz");
  area.ClearWork();
  const std::string bytes(fuzz::AsText(data, size));
  std::vector<std::string> lines;
  {
    host::StringByteInput input(bytes.substr(0, bytes.find('\x1a')));
    std::string line;
    while (text::ReadLine(input, &line)) lines.push_back(line);
  }
  for (const std::string& line : lines) CheckPlace(line);
  if (lines.size() > 70) return 0;  // five pages say all the rules have to say

  area.Write("LISTS/A.LST", bytes);
  fuzz::DoorHarness harness(area, true);
  door::Door& door = harness.door();
  door.settings.workDir = area.work();
  door.call.cdHeader = "Disc*CD*1*C:\\LISTS";
  door.call.currentCd.status = "DL";
  harness.kit().state.ansiLevel = 1;
  harness.caller()->Type(std::string(8, '\r'));
  try {
    door::ShowFileList(door, "A.LST", "Games");
  } catch (const link::DoorEnded&) {
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += harness.screen().RowText(row) + "\n";
    Check(false, "the list ended the door although the caller pressed Enter after every page:\n" + screen);
  } catch (const host::RunTimeError& error) {
    Check(false, "the list stopped with run-time error " + std::to_string(error.number));
  }
  harness.caller()->Finish();
  area.CheckOutsideUntouched();
  Check(area.Read("LISTS/A.LST") == bytes, "showing the list changed it");

  if (lines.empty()) return 0;
  const std::vector<door::FilePlace> expected = ExpectedLastPage(lines);
  // Color codes, macros and control characters on a page may move or clear what is drawn.
  bool plainPage = true;
  for (const door::FilePlace& place : door.call.filePage) plainPage = plainPage && Plain(place);
  for (int p = 0; p < door::DoorCall::kPagePlaces; ++p) {
    const door::FilePlace& place = door.call.filePage[p];
    const door::FilePlace& want = expected[p];
    Check(place.name == want.name && place.letter == want.letter && place.size == want.size &&
              place.date == want.date && place.description == want.description,
          "place " + std::to_string(p + 1) + " of the last page is not the list's entry");
    if (!plainPage) continue;
    const std::string row = harness.screen().RowText(p + 4).substr(0, 79);
    Check(row == place.name + " " + place.letter + place.size + "  " + place.date + "  " + place.description,
          "the page on the screen does not show place " + std::to_string(p + 1) + ":\n" + row + "\n" + place.name +
              " " + place.letter + place.size + "  " + place.date + "  " + place.description);
  }
  return 0;
}
