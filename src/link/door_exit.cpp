#include "link/door_exit.h"

#include "link/drop_dispatch.h"
#include "link/output.h"

namespace kesl::link {

int MinutesLeft(DoorKit& kit) {
  int minuteOfDay = static_cast<int>(kit.clock.SecondsSinceMidnight()) / 60;
  const int end = kit.state.endMinute;
  return minuteOfDay <= end ? end - minuteOfDay : end + 1440 - minuteOfDay;
}

void Delay(DoorKit& kit, int seconds) {
  double start = kit.clock.SecondsSinceMidnight();
  double waited = 0;
  while (waited < seconds) {
    if (!CarrierPresent(kit)) CarrierLossExit(kit);
    kit.clock.Sleep(std::min(250, static_cast<int>((seconds - waited) * 1000) + 1));
    double now = kit.clock.SecondsSinceMidnight();
    waited = now >= start ? now - start : now + 86400.0 - start;  // across midnight
  }
}

void CloseDoor(DoorKit& kit) {
  PrintLine(kit, "Closing Door ", 0, 0, 10);
  for (int k = 0; k < 3; ++k) {
    Delay(kit, 1);
    PrintLine(kit, ". ", 0, 0, 13);
  }
  PrintLine(kit, "@X0CClick!", 0, 1, 12);
  PrintLine(kit, "@X0EReturning you to @BOARDNAME@ @X0D. . . @X0FPlease wait @X0D. . .", 0, 1, 14);
  WaitOutputDrained(kit);

  WriteBackDropFile(kit);

  if (kit.state.baudRate != 1 && kit.line && kit.state.commDevice != "COM0:") {
    kit.line->SetHardwareFlow(false);
    kit.line->Close();
  }
  kit.console.Refresh();
  throw DoorEnded{kit.state.exitCode};
}

}  // namespace kesl::link
