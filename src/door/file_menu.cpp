#include "door/file_menu.h"

#include <string>

#include "door/archive_view.h"
#include "door/door_input.h"
#include "door/door_messages.h"
#include "door/tag_store.h"
#include "door/tag_list_view.h"
#include "door/tag_key.h"
#include "door/transfer.h"
#include "link/output.h"

namespace kesl::door {

namespace {

constexpr char kMenuKeys[] = "DdMmTtVvZz";

// The menu key, upper-cased.
std::string ReadMenuKey(Door& door) {
  ShowMinutesLeft(door, 19, 62);
  link::Locate(door.kit, 19, 58);
  link::EraseToColumn(door.kit, 57);
  return AskAt(door, "", 1, 19, 57, 4, kMenuKeys);
}

// Key D: the tagged archives sent; the allowance shrinks by the bytes
// tagged for the files the caller got. false, with a message, when nothing
// was tagged.
bool Download(Door& door) {
  if (!door.kit.files.Exists(NodeFile(door, kTagListFile))) {
    ShowTimedMessage(door, "You didn't TAG any File... ", 3, 21, 3);
    return false;
  }
  const int32_t delivered = TransferTaggedFiles(door);
  DoorCall& call = door.call;
  call.byteLimit -= delivered;
  call.requestedBytes = 0;
  return true;
}

}  // namespace

std::string FileMenu(Door& door) {
  float pageMinutes = 0;  // minutes of the archives tagged in this run
  for (;;) {
    const std::string key = ReadMenuKey(door);
    if (door.call.currentCd.status != "DL") {  // an off-line disc outside request mode
      if (key == "M" || key.empty()) return key;
      ShowTimedMessage(door, "Sorry, Selected CD is Off-Line... ", 3, 21, 3);
      return "";
    }
    switch (key.empty() ? '\r' : key.front()) {
      case 'T':
        TagPageArchive(door, pageMinutes);
        continue;
      case 'V':
        if (!ShowTagList(door)) continue;
        return "G";
      case 'D':
        if (!Download(door)) continue;
        return "M";  // back to the main menu
      case 'Z':
        ViewArchive(door);
        return "";
      case 'M':  // leave the list
        return "M";
      default:  // Enter: the next page
        return "";
    }
  }
}

}  // namespace kesl::door
