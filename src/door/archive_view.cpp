// Key Z of the file menu: the contents of one archive of the page, listed
// by the archive lister into VZIP.DAT in the node directory and shown page
// by page; a lister that fails (a damaged archive) shows nothing but a
// message, its errors going to the error log.
#include "door/archive_view.h"

#include <string>

#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/outside_programs.h"
#include "door/tag_key.h"
#include "door/tag_store.h"
#include "door/transfer.h"
#include "link/display_file.h"
#include "link/output.h"
#include "text/fields.h"

namespace kesl::door {

namespace {

constexpr char kListingFile[] = "VZIP.DAT";

}  // namespace

void ViewArchive(Door& door) {
  link::DoorKit& kit = door.kit;
  const std::string listing = NodeFile(door, kListingFile);
  if (kit.files.Exists(listing)) kit.files.Delete(listing);

  // The letter as for tagging (the place is marked the same way); the prompt goes either way.
  const int place = PickPageArchive(door).place;
  EraseLetterPrompt(door);
  if (place == 0) return;
  const std::string& name = door.call.filePage[place - 1].name;
  const std::string archive = door.call.dirPath + "\\" + name;
  // A name that could lead off its directory (or add to the command line) names no archive.
  if (!IsListedArchive(door.call.dirPath, name)) {
    const std::string shown = text::TrimBoth(door.call.dirPath) + "\\" + text::TrimBoth(name);
    LogDoorError(door, shown + " Not Exist.");
    ShowTimedMessage(door, "Viewing Error: @X0F" + link::Literal(shown) + "@X02 Not Exist...    ", 5, 21, 3);
    return;
  }
  host::CommandResult listed = RunOutsideProgram(door, "PKUNZIP -v " + archive + " > " + listing);
  if (!Succeeded(listed)) {
    if (kit.files.Exists(listing)) kit.files.Delete(listing);  // the redirection's file, empty or partial
    ShowTimedMessage(door,
                     listed.ran ? "Viewing Error: @X0F" + text::TrimBoth(name) + "@X02 could not be listed...    "
                                : "Viewing Error: @X0FArchive lister@X02 could not be started...    ",
                     5, 21, 3);
    return;
  }

  link::ClearScreen(kit);
  std::string& keys = kit.state.allowedChars;
  const std::string earlierKeys = keys;
  keys = "YyNnCc";  // the answers of the "More" prompt
  link::DisplayFile(kit, listing, {.pause = true, .waitAtEnd = true});
  link::ClearScreen(kit);
  keys = earlierKeys;
  link::DisplayFile(kit, door.settings.workDir + "\\FILEDESC.ANS");
}

}  // namespace kesl::door
