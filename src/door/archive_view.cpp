// Key Z of the file menu: the contents of one archive of the page, listed
// by the archive lister into VZIP.DAT in the node directory and shown page
// by page.
#include <string>

#include "door/door_input.h"
#include "door/tag_files.h"
#include "door/transfer.h"
#include "link/display_file.h"
#include "link/output.h"
#include "text/fields.h"

namespace kesl::door {

namespace {

constexpr char kListingFile[] = "VZIP.DAT";
constexpr char kPageLetters[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNn";

// The place (0 to 13) whose letter the caller types, marked "<" as a tag
// is; -1 when none has it. The prompt is erased either way.
int ChoosePlace(Door& door) {
  std::string letter =
      AskAt(door, "Enter @X0FLETTER@X02 (white colored) to TAG desired Archive : ", 1, 21, 3, 2, kPageLetters);
  int chosen = -1;
  for (int place = 0; place < DoorCall::kPagePlaces && !letter.empty(); ++place) {
    FilePlace& entry = door.call.filePage[place];
    if (entry.letter != letter) continue;
    entry.letter = "<";
    int row = place + 4;
    int col = 14;
    link::PrintAt(door.kit, "<", row, col, 13, 0);
    if (door.call.mixedDirPage == 1) door.call.dirPath = door.call.currentCd.driveRoot + text::TrimBoth(entry.dirPath);
    chosen = place;
    break;
  }
  int row = 21;
  int col = 79;
  link::Locate(door.kit, row, col);
  link::EraseToColumn(door.kit, 3);
  return chosen;
}

}  // namespace

void ViewArchive(Door& door) {
  link::DoorKit& kit = door.kit;
  const std::string listing = NodeFile(door, kListingFile);
  if (kit.files.Exists(listing)) kit.files.Delete(listing);

  int place = ChoosePlace(door);
  if (place < 0) return;
  const std::string archive = door.call.dirPath + "\\" + door.call.filePage[place].name;
  kit.commands.Run("PKUNZIP -v " + archive + " > " + listing);

  link::ClearScreen(kit);
  std::string& keys = kit.state.allowedChars;
  const std::string earlierKeys = keys;
  keys = "YyNnCc";  // the answers of the "More" prompt
  link::DisplayFile(kit, listing, 0, 1, 1);
  link::ClearScreen(kit);
  keys = earlierKeys;
  link::DisplayFile(kit, door.settings.workDir + "\\FILEDESC.ANS", 0, 0, 0);
}

}  // namespace kesl::door
