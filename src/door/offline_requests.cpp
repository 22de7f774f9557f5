/*
 * Runs the dialogue about off-line files. Files that already wait are settled first, by download
 * or refusal, and only when there are none can the caller start a request or keep or replace a
 * pending one. A new request sets requestMode, by which the main menu knows to go on to the
 * directories. The lists are shared with other programs, so the busy marker is tested before they
 * are touched.
 */
#include "door/offline_requests.h"

#include "door/cd_select.h"
#include "door/door_input.h"
#include "door/door_messages.h"
#include "door/node_directory.h"
#include "door/request_exchange.h"
#include "door/transfer.h"
#include "door/waiting_files.h"
#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "text/fields.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

std::string Ask(Door& door, std::string_view prompt, std::string_view keys) {
  return AskAt(door, prompt, 1, 15, 2, 2, keys);
}

void StartNewRequest(Door& door) {
  DoorCall& call = door.call;
  ShowTimedMessage(door,
                   "Your Request is limited to @X0F" + text::TrimBoth(text::NumberText(call.byteLimit)) +
                       "@X0C Bytes...",
                   5, 16, 2);
  call.requestMode = true;
  SelectCd(door);
  call.currentCd.status = "DL";  // so that the file menu lets the caller tag on the off-line disc
}

// No files wait: a new request, or the old one kept or replaced.
void OfferRequest(Door& door) {
  DoorCall& call = door.call;
  if (CheckRequestLock(door)) return;
  const std::string requestList = WorkFile(door, call.requestListName);
  const bool requestPending = door.kit.files.Exists(requestList);
  if (requestPending) ShowTimedMessage(door, "Sorry, there are @X0FNo Files@X0C waiting for you...", 5, 15, 2);
  if (Ask(door, "@X02Do you want @X0FRequest@X02 Off-Line Files ? ", "YyNn") != "Y") return;
  if (!requestPending) return StartNewRequest(door);

  const std::string answer = Ask(door,
                                 "@X02Your @X0FOld Request@X02 still waiting. @X0C<@X0FE@X0C>xit or Delete Old & "
                                 "Make <@X0FN@X0C>ew Request ? ",
                                 "NnEe");
  if (answer == "E") {
    call.requestMode = false;
    return;
  }
  // Only a clear N replaces the old request; an empty answer leaves it as it is.
  if (answer != "N") return;
  // Tested again because another program may have set its marker while the caller was answering.
  if (CheckRequestLock(door)) return;
  exchange::DeleteShared(door.kit.files, requestList);
  // The old line must be gone first: AppendUserRequest adds a line without looking for one, and
  // the caller would be listed twice.
  if (RemoveUserRequest(door)) StartNewRequest(door);
}

}  // namespace

void OfflineRequestDialogue(Door& door) {
  DoorCall& call = door.call;
  if (CheckRequestLock(door)) return;
  call.requestListName = exchange::RequestListName(call.callerCode);
  // False during the dialogue and true after it, whatever it held before; a return added in
  // between would leave it false.
  door.kit.state.carrierCheckOff = false;
  EnterWorkDirectory(door);

  if (door.kit.files.Exists(WorkFile(door, exchange::WaitingListName(call.callerCode)))) {
    if (Ask(door, "@X02Do you want @X0FDownLoad@X02 Requested Files ? ", "YyNn") == "Y")
      CollectWaitingFiles(door);
    else
      DeclineWaitingFiles(door);
  } else {
    OfferRequest(door);
  }
  door.kit.state.carrierCheckOff = true;
}

}  // namespace kesl::door
