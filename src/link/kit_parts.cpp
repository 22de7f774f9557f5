#include "link/kit_parts.h"

#include "link/status_line.h"
#include "link/time_watch.h"

namespace kesl::link {

void ConnectKitParts(DoorKit& kit) {
  kit.hooks.drawStatusLine = [&kit] { DrawStatusLine(kit); };
  kit.hooks.checkTimeWarnings = [&kit] {
    kit.state.minutesShown = MinutesLeft(kit);
    CheckTimeWarnings(kit, kit.state.minutesShown);
  };
  // hooks.expandMacro: set here by the display-file and macro part.
}

}  // namespace kesl::link
