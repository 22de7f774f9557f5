#include "door/file_menu.h"

#include <string>

#include "door/door_input.h"
#include "door/door_messages.h"
#include "link/output.h"

namespace kesl::door {

namespace {

// The keys the menu answers to. Tagging (T), the tag list (V), the download
// (D) and the archive view (Z) join them with their screens.
constexpr char kMenuKeys[] = "Mm";

// The menu key, upper-cased, into inputBuffer.
void ReadMenuKey(Door& door) {
  ShowMinutesLeft(door, 19, 62);
  int row = 19;
  int col = 58;
  link::Locate(door.kit, row, col);
  link::EraseToColumn(door.kit, 57);
  AskAt(door, "", 1, 19, 57, 4, kMenuKeys);
}

}  // namespace

void FileMenu(Door& door) {
  std::string& key = door.kit.state.inputBuffer;
  for (;;) {
    ReadMenuKey(door);
    if (door.call.currentCd.status != "DL") {  // an off-line disc outside request mode
      if (key != "M" && !key.empty()) {
        ShowTimedMessage(door, "Sorry, Selected CD is Off-Line... ", 3, 21, 3);
        key.clear();
      }
      return;
    }
    switch (key.empty() ? '\r' : key.front()) {
      case 'M':  // leave the list
        return;
      // T tags a file of the page and comes back here; V, D and Z follow with their screens.
      default:  // Enter: the next page
        key.clear();
        return;
    }
  }
}

}  // namespace kesl::door
