/*
 * Draws the disc list, takes the caller's number and leaves the choice in door.call, where
 * selectedCd and currentCd must agree. SelectCd reads the chosen entry into currentCd before
 * CheckBlacklist, which takes the index file and disc name from there. In request mode an on-line
 * disc sends the caller back to the prompt. A number outside the catalogue restores the earlier
 * choice, while a blacklisted caller ends with none.
 */
#include "door/cd_select.h"

#include <algorithm>
#include <string>

#include "door/cd_catalogue.h"
#include "door/door_files.h"
#include "door/door_input.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "link/display_file.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr int kMessageRow = 21;
constexpr int kMessageCol = 3;
constexpr double kMessageSeconds = 3;

struct CdColumn {
  int rowOffset;  // row = entry number + rowOffset
  int numberCol;
  int nameCol;
  int statusCol;
};

// The three columns of the CD list, 14 entries each.
constexpr CdColumn kCdColumns[] = {{3, 4, 9, 25}, {-11, 28, 33, 50}, {-25, 53, 58, 75}};
constexpr int kColumnEntries = 14;


// The caller's entry at the CD prompt, as a catalogue number (M and Enter give 0).
int16_t ReadCdChoice(Door& door) {
  return text::ToInt16(text::NumericValue(AskAt(door, "", 2, 19, 34, 4, "1234567890Mm")));
}

// The earlier choice stays: it is read again and named.
void KeepEarlierChoice(Door& door, int16_t earlier) {
  door.call.selectedCd = earlier;
  if (earlier == 0) {
    ShowTimedMessage(door, "Selected CD is: @X0FNone.@X0C", kMessageSeconds, kMessageRow, kMessageCol);
    return;
  }
  // Read again because an on-line disc refused in request mode has already replaced currentCd.
  ReadCdEntry(door, earlier);
  ShowTimedMessage(door,
                   "(Pre)Selected CD is: <@X0F" + text::NumberText(earlier) + "@X0C> " + door.call.currentCd.name,
                   kMessageSeconds, kMessageRow, kMessageCol);
}

}  // namespace

void SelectCd(Door& door) {
  DoorCall& call = door.call;
  const int16_t earlier = call.selectedCd;
  std::string logPrefix;
  bool blacklisted = false;
  link::DisplayFile(door.kit, "CDLIST.ANS");
  DrawCdList(door);

  for (;;) {
    call.selectedCd = ReadCdChoice(door);
    // This way out writes no activity log line, as nothing new was chosen.
    if (call.selectedCd <= 0 || call.selectedCd > door.settings.cdCount) return KeepEarlierChoice(door, earlier);
    ReadCdEntry(door, call.selectedCd);
    // Tested anew for each entry, so a refused disc's result does not carry over to the next one.
    blacklisted = CheckBlacklist(door);
    if (!call.requestMode) break;
    if (call.currentCd.status != "DL") {
      logPrefix = "OLR ";
      break;
    }
    ShowTimedMessage(door, "Selected CD is: @X0FOn-Line.@X0D Try again with Off-Line CD...", kMessageSeconds,
                     kMessageRow, kMessageCol);
  }

  if (blacklisted) {
    // Only the number is cleared; currentCd still holds the refused disc, whose name the log line
    // needs.
    call.selectedCd = 0;
    WriteActivityLog(door, "! " + LogStamp(door) + " KESL v1.2b, On BlackList for: " + call.currentCd.name);
  } else {
    WriteActivityLog(door,
                     "* " + LogStamp(door) + " KESL v1.2b, " + logPrefix + "Selected CD: " + call.currentCd.name);
  }
}

void DrawCdList(Door& door) {
  host::File file;
  OpenOrFail(door, kCatalogueFile, "I", &file);
  const int count = std::min<int>(door.settings.cdCount, DoorSettings::kMaxCds);
  // The whole list goes to the caller in one piece.
  link::Batched(door.kit, [&] {
    for (int k = 1; k <= count; ++k) {
      text::ReadItem(file);  // the drive root
      std::string status = text::ReadItem(file);
      std::string name = text::ReadItem(file);
      // The index file and two spare items are read past, so that the next read starts at the
      // following entry's drive root.
      for (int skip = 0; skip < kItemsPerCd - 3; ++skip) text::ReadItem(file);

      // Entry 14 gives 13 / 14 = 0 and entry 15 gives 14 / 14 = 1, the second column. Three
      // columns hold entries up to 42.
      const CdColumn& column = kCdColumns[(k - 1) / kColumnEntries];
      const int row = k + column.rowOffset;
      const int fg = status == "DL" ? 2 : 12;
      // An extra blank before 1 to 9 lines their digit up with the units of the two-digit numbers.
      link::PrintAt(door.kit, (k < 10 ? " " : "") + text::NumberText(k), row, column.numberCol, fg, 0);
      link::PrintAt(door.kit, name, row, column.nameCol, fg, 0);
      link::PrintAt(door.kit, status, row, column.statusCol, fg, 0);
    }
  });
  file.Close();
}

bool CheckBlacklist(Door& door) {
  const DoorCall& call = door.call;
  const std::string& indexFile = call.currentCd.indexFile;
  const int dot = FindNthChar(indexFile, '.', 1);
  if (dot == 0) return false;  // no name to form a blacklist from
  // The position counts from 1: in "GAMES.IDX" it is 6, so five characters are kept and the file
  // is "GAMES.BL".
  const std::string path = door.settings.workDir + "\\" + indexFile.substr(0, dot - 1) + ".BL";
  if (!door.kit.files.Exists(path)) return false;

  host::File file;
  OpenOrFail(door, path, "I", &file);
  // Reading stops at the first line that, once trimmed, equals userName exactly, upper and lower
  // case included.
  bool named = false;
  std::string line;
  while (!named && text::ReadLine(file, &line)) named = text::TrimBoth(line) == door.kit.caller.userName;
  file.Close();
  if (named)
    ShowTimedMessage(door, "You Have Not Access to " + call.currentCd.name, kMessageSeconds, kMessageRow,
                     kMessageCol);
  return named;
}

}  // namespace kesl::door
