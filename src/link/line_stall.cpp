/*
 * Tells a slow caller line from a stuck one by its count of bytes sent: any change of the count
 * restarts the stall time, and only an unchanged count lets it run up to the time-out.
 */
#include "link/line_stall.h"

#include <algorithm>

#include "host/event_wait.h"
#include "link/output.h"

namespace kesl::link {

namespace {

constexpr int kStepsPerTimeOut = 10;
constexpr double kDaySeconds = 86400;

}  // namespace

LineStallWatch::LineStallWatch(DoorKit& kit)
    : kit_(kit), sent_(kit.line->SentCount()), since_(kit.clock.SecondsSinceMidnight()) {}

void LineStallWatch::WaitForProgress() {
  host::CallerLine& line = *kit_.line;
  const int timeOut = kit_.state.keyTimeout;
  host::WaitSources sources;
  sources.line = &line;  // a hang-up ends the wait
  sources.lineSent = true;
  // A time-out of 300 seconds gives waits of at most 30 seconds; below 10 seconds the floor of
  // 1000 ms holds.
  host::WaitForEvents(kit_.clock, sources, std::max(1000, timeOut * 1000 / kStepsPerTimeOut));

  const uint64_t sent = line.SentCount();
  const double now = kit_.clock.SecondsSinceMidnight();
  if (sent != sent_) {
    sent_ = sent;
    since_ = now;
    return;
  }
  double stalled = now - since_;
  if (stalled < 0) stalled += kDaySeconds;  // across midnight
  // With a time-out of 0 or less a stall never ends the call.
  if (timeOut <= 0 || stalled < timeOut) return;
  LocalPrint(kit_, "", 1);
  LocalPrint(kit_, "Caller Stopped Reading...", 1);
  if (kit_.hooks.logError) kit_.hooks.logError("User Stopped Reading.");
  CarrierLossExit(kit_);
}

}  // namespace kesl::link
