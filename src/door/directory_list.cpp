/*
 * Draws the titles of the selected disc's index and returns the caller's entry with the directory
 * count. The index is read twice: a first pass takes the header and counts the items, since the
 * count must be known before the last page can be recognised, and a second reads three items per
 * directory and draws the title. After a full page or the last directory the caller is asked; an
 * empty entry goes on to the next page, if there is one.
 */
#include "door/directory_list.h"

#include <string>

#include "door/cd_catalogue.h"
#include "door/door_files.h"
#include "door/door_input.h"
#include "door/door_messages.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/number_text.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr int kPagePlaces = 28;
constexpr int kColumnPlaces = 14;
constexpr size_t kTitleWidth = 28;

struct Place {
  int row;
  int numberCol;
  int titleCol;
};

// Place p (1 to 28) of the page: two columns of 14.
Place PlaceOnPage(int p) {
  // Both columns fill rows 4 to 17: place 14 lands on row 17, place 15 on row 15 - 11 = 4 of the
  // right column.
  if (p <= kColumnPlaces) return {p + 3, 5, 11};
  return {p - 11, 41, 47};
}


void DrawDirectory(Door& door, int p, int n, std::string_view title) {
  Place place = PlaceOnPage(p);
  link::PrintAt(door.kit, text::NumberText(n), place.row, place.numberCol, 2, 0);
  link::PrintAt(door.kit, text::PadOrCut(title, kTitleWidth), place.row, place.titleCol, 3, 0);
}

void BlankPlace(Door& door, int p) {
  Place place = PlaceOnPage(p);
  link::PrintAt(door.kit, "   ", place.row, place.numberCol, 2, 0);
  link::PrintAt(door.kit, std::string(kTitleWidth, ' '), place.row, place.titleCol, 3, 0);
}

// The header into cdHeader and its parts; returns the number of directories,
// from the number of items.
int16_t ReadIndexSummary(Door& door) {
  DoorCall& call = door.call;
  host::File file;
  OpenOrFail(door, call.currentCd.indexFile, "I", &file);
  int items = 0;
  while (!text::AtEnd(file)) {
    std::string item = text::ReadItem(file);
    if (items++ == 0) call.cdHeader = std::move(item);
  }
  file.Close();
  SplitCdHeader(door, call.cdHeader);
  // The header is one item and each directory takes three, so 85 items give (85 - 1) / 3 = 28.
  return text::ToInt16((items - 1) / 3.0);
}

// The caller's entry after a page; any but "" ends the list.
std::string ReadEntry(Door& door) { return AskAt(door, "", 3, 19, 57, 4, "1234567890Mm"); }

}  // namespace

DirectoryAnswer ShowDirectoryList(Door& door) {
  const DoorCall& call = door.call;
  DirectoryAnswer answer;
  link::PrintAt(door.kit, call.currentCd.name + ":", 2, 23, 10, 4);
  const int16_t dirCount = answer.dirCount = ReadIndexSummary(door);

  host::File index;
  OpenIndexAt(door, call.currentCd.indexFile, 1, &index);
  int p = 0;
  int page = 0;
  for (int n = 1; n <= dirCount; ++n) {
    text::ReadItem(index);  // the list file
    text::ReadItem(index);  // the path
    std::string title = text::ReadItem(index);
    DrawDirectory(door, ++p, n, title);

    const bool last = n == dirCount;
    // With 30 directories the second page ends at place 2, and places 3 to 28 still show the first
    // page until they are blanked.
    if (last)
      for (int empty = p + 1; empty <= kPagePlaces; ++empty) BlankPlace(door, empty);
    // Kept in a variable because p returns to 0 below, before the test that decides whether to
    // ask.
    const bool fullPage = p == kPagePlaces;
    if (fullPage) {
      ++page;
      p = 0;
      ShowTimedNotice(door, "<Total DIRs: " + text::NumberText(dirCount) +
                                ">, <Screen Page: " + text::NumberText(page) + ">",
                      0, 20, 3);
    }
    if (last) ShowTimedMessage(door, "<End of List>", 0, 20, 63);
    if (!fullPage && !last) continue;
    answer.entry = ReadEntry(door);
    if (!answer.entry.empty() || last) break;
  }
  index.Close();
  return answer;
}

}  // namespace kesl::door
