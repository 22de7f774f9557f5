/*
 * Runs the menu loop of a call: a pass shows the menu, reads one key and hands it to its action,
 * and key R leaves through LogOff. A directory choice copies one entry of the selected disc's
 * index into the call's dirListFile, dirPath and dirTitle, from which the file list is shown.
 * Off-line requests take the same path with requestMode set, which lets the caller go on with
 * another disc before his request line is written.
 */
#include "door/main_menu.h"

#include <string>

#include "door/caller_statistics.h"
#include "door/cd_catalogue.h"
#include "door/cd_select.h"
#include "door/description_search.h"
#include "door/directory_list.h"
#include "door/door_input.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/file_list.h"
#include "door/global_download.h"
#include "door/help_topics.h"
#include "door/last_callers.h"
#include "door/log_off.h"
#include "door/node_directory.h"
#include "door/offline_requests.h"
#include "door/request_exchange.h"
#include "link/display_file.h"
#include "link/output.h"
#include "link/time_watch.h"
#include "text/items.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

// Both cases are listed, but MainMenu compares capitals only and so relies on AskAt to return
// them. A new key needs its two letters here and a branch there.
constexpr char kMenuKeys[] = "SsCcPpLlGgRrTtHhUuFf";

// Discs count from 1 and 0 means none: with cdCount 5, 5 passes and 6 does not.
bool CdSelected(const Door& door) {
  return door.call.selectedCd != 0 && door.call.selectedCd <= door.settings.cdCount;
}

std::string LevelText(const Door& door) { return text::NumberText(door.kit.caller.securityLevel); }

void GlobalDownloadKey(Door& door) {
  if (door.settings.globalDownloadLevel <= door.kit.caller.securityLevel) return GlobalDownload(door);
  ShowTimedMessage(door, "Your Level <@X0F" + LevelText(door) +
                             "@X0C> is to LOW for Global DownLoad... @X0FUse normal DownLoad.", 5, 21, 5);
}

void SearchKey(Door& door) {
  if (CdSelected(door)) return SearchDescriptions(door);
  ShowTimedMessage(door, "You didn't select any available CD... ", 3, 21, 3);
}

void OfflineRequestKey(Door& door) {
  if (door.settings.requestLevel <= door.kit.caller.securityLevel) {
    OfflineRequestDialogue(door);
    if (door.call.requestMode) ChooseDirectory(door);
    return;
  }
  ShowTimedMessage(door, "Your Level <@X0F" + LevelText(door) +
                             "@X0C> is to LOW for Off-Line File Request... @X0FUse On-Line Files.", 5, 18, 3);
}

// Directory k of the selected disc's index into dirListFile, dirPath and dirTitle.
void ReadDirectoryEntry(Door& door, int k) {
  DoorCall& call = door.call;
  host::File index;
  OpenIndexAt(door, call.currentCd.indexFile, k, &index);
  // The index is read in sequence, so these three reads must keep the order of the items: list
  // file, path, title.
  call.dirListFile = text::ReadItem(index);
  call.dirPath = call.currentCd.driveRoot + text::ReadItem(index);
  call.dirTitle = text::ReadItem(index);
  index.Close();
  WriteActivityLog(door, "* " + LogStamp(door) + " KESL v1.2b, Choosed Dir: " + call.dirTitle);
}

}  // namespace

void ChooseDirectory(Door& door) {
  DoorCall& call = door.call;
  for (;;) {
    if (!CdSelected(door)) {
      ShowTimedMessage(door, "You didn't select any available CD... ", 3, 15, 2);
      return;
    }
    link::DisplayFile(door.kit, "CDDIRS.ANS");
    const DirectoryAnswer answer = ShowDirectoryList(door);
    // The entry holds at most three digits (or M): its value cannot overflow.
    double k = text::RoundHalfEven(text::NumericValue(answer.entry));
    // Tested on the double, before the cast to int: with 12 directories, 0 and 13 are refused and
    // 12 is read.
    if (k <= 0 || k > answer.dirCount)
      ShowTimedMessage(door, "You didn't select any CD-Rom Directory... ", 3, 21, 3);
    else
      ReadDirectoryEntry(door, static_cast<int>(k));
    // A refused choice leaves dirListFile as it was; the clears further down keep it empty between
    // lists, so a refusal ends the choice here.
    if (call.dirListFile.empty()) return;
    ShowFileList(door, call.dirListFile, call.dirTitle);

    if (call.requestMode) {
      ShowMinutesLeft(door, 19, 62);
      if (AskAt(door, "More Requests ? ", 1, 19, 3, 12, "YyNn") == "Y") {
        SelectCd(door);
        call.currentCd.status = "DL";
        call.dirListFile.clear();
        continue;
      }
      // AppendRequestedFile sets requestMade, so a pass in which no file was requested adds no
      // line to the shared list.
      if (call.requestMade) {
        AppendUserRequest(door);
        call.requestMade = false;
      }
      call.requestMode = false;
      call.requestedBytes = 0;
      call.selectedCd = 0;
    }
    call.dirListFile.clear();
    return;
  }
}

void PageSysop(Door& door) {
  ShowTimedMessage(door, "30 sec. Paging SysOp, Wait...", 0, 15, 2);
  for (int i = 0; i < 30; ++i) {
    link::Delay(door.kit, 1);
    link::Beep(door.kit);
  }
  ShowTimedMessage(door, "Sorry, SysOp isn't available right now... Try later.", 4, 15, 2);
}

void MainMenu(Door& door) {
  for (;;) {
    // An action may leave another directory current, as AddTag does with cdListDir.
    EnterWorkDirectory(door);
    link::ClearScreen(door.kit);
    link::DisplayFile(door.kit, "KESLMAIN.ANS", {.preferGraphics = true});
    ShowMinutesLeft(door, 14, 62);
    std::string key = AskAt(door, " ", 1, 14, 15, 3, kMenuKeys);
    if (key == "R") LogOff(door);
    else if (key == "S") SelectCd(door);
    else if (key == "C") ChooseDirectory(door);
    else if (key == "P") PageSysop(door);
    else if (key == "G") GlobalDownloadKey(door);
    else if (key == "T") SearchKey(door);
    else if (key == "H") ShowHelp(door);
    else if (key == "U") ShowCallerStatistics(door);
    else if (key == "L") ShowLastCallers(door);
    else if (key == "F") OfflineRequestKey(door);
    // Keys typed ahead during an action must not be taken as the next menu choice.
    door.kit.state.inputBuffer.clear();
  }
}

}  // namespace kesl::door
