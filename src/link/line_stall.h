// A caller who stops reading never holds the node. While output waits for
// the caller line (for room in the transmit queue, or for it to drain), a
// line that has handed no byte on for the keyboard time-out, by the kit's
// clock, is a caller who has stopped reading (or a line that is stuck): the
// call ends as on a lost carrier, with a line in the door's error log.
#pragma once

#include <cstdint>

#include "link/door_kit.h"

namespace kesl::link {

class LineStallWatch {
 public:
  // Real time a live line takes to hand bytes on; the waits of the line
  // itself (WaitTransmitRoom, WaitDrained) are this long before a stall is
  // looked for.
  static constexpr int kLineWaitMs = 100;

  // Starts watching the kit's caller line from now.
  explicit LineStallWatch(DoorKit& kit);

  // Called when a wait of the line itself ran out: waits on the kit's clock
  // (a tenth of the time-out at most) until the line hands bytes on, ends
  // or hangs up. Returns when it did or the wait is over; ends the call
  // (CarrierLossExit) when the line has taken no byte for the time-out.
  void WaitForProgress();

 private:
  DoorKit& kit_;
  uint64_t sent_;  // the line's count when it last moved
  double since_;   // the clock's seconds since midnight then
};

}  // namespace kesl::link
