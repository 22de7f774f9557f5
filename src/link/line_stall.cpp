#include "link/line_stall.h"

#include <algorithm>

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
  pollfd fds[2];
  nfds_t count = 0;
  if (line.sentFd() >= 0) fds[count++] = pollfd{line.sentFd(), POLLIN, 0};
  if (line.fd() >= 0) fds[count++] = pollfd{line.fd(), 0, 0};  // a hang-up ends the wait
  kit_.clock.WaitForEvents(fds, count, std::max(1000, timeOut * 1000 / kStepsPerTimeOut), -1);

  const uint64_t sent = line.SentCount();
  const double now = kit_.clock.SecondsSinceMidnight();
  if (sent != sent_) {
    sent_ = sent;
    since_ = now;
    return;
  }
  double stalled = now - since_;
  if (stalled < 0) stalled += kDaySeconds;  // across midnight
  if (timeOut <= 0 || stalled < timeOut) return;
  LocalPrint(kit_, "", 1);
  LocalPrint(kit_, "Caller Stopped Reading...", 1);
  if (kit_.hooks.logError) kit_.hooks.logError("User Stopped Reading.");
  CarrierLossExit(kit_);
}

}  // namespace kesl::link
