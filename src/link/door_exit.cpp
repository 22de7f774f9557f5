/*
 * Ends the call: says goodbye, lets the hook and the drop-file writer run while the caller line is
 * still open, then closes the line and throws DoorEnded.
 */
#include "link/door_exit.h"

#include <functional>
#include <utility>

#include "link/drop_dispatch.h"
#include "link/output.h"

namespace kesl::link {

void CloseDoor(DoorKit& kit) {
  EndOutputBatch(kit);
  PrintLine(kit, "Closing Door ", 0, 0, 10);
  for (int k = 0; k < 3; ++k) {
    Delay(kit, 1);
    PrintLine(kit, ". ", 0, 0, 13);
  }
  PrintLine(kit, "@X0CClick!", 0, 1, 12);
  PrintLine(kit, "@X0EReturning you to @BOARDNAME@ @X0D. . . @X0FPlease wait @X0D. . .", 0, 1, 14);
  WaitOutputDrained(kit);

  // Emptied before it runs, so a CloseDoor reached again from inside cannot run it twice.
  if (std::function<void()> hook = std::exchange(kit.hooks.beforeWriteBack, nullptr)) hook();
  WriteBackDropFile(kit);

  if (kit.state.baudRate != 1 && kit.line && kit.state.commDevice != "COM0:") {
    kit.line->SetHardwareFlow(false);
    kit.line->Close();
  }
  kit.console.Refresh();
  throw DoorEnded{kit.state.exitCode};
}

}  // namespace kesl::link
