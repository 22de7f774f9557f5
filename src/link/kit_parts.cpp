/*
 * Fills three of the kit's hooks with lambdas that hold the kit by reference, so the kit must
 * outlive them and stay at its address.
 */
#include "link/kit_parts.h"

#include "link/macros.h"
#include "link/status_line.h"
#include "link/time_watch.h"

namespace kesl::link {

void ConnectKitParts(DoorKit& kit) {
  kit.hooks.drawStatusLine = [&kit] { DrawStatusLine(kit); };
  kit.hooks.checkTimeWarnings = [&kit] {
    kit.state.minutesShown = MinutesLeft(kit);
    CheckTimeWarnings(kit, kit.state.minutesShown);
  };
  kit.hooks.expandMacro = [&kit](std::string_view macro) { return ExpandMacro(kit, macro); };
}

}  // namespace kesl::link
