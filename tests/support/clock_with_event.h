// A fake clock that does one thing once, when it reaches a given second:
// another program's step (a marker removed, a reader resuming) at a known
// moment of the code under test, without threads or real time.
#pragma once

#include <functional>
#include <utility>

#include "host/clock.h"

namespace kesl::testing {

class ClockWithEvent final : public host::Clock {
 public:
  ClockWithEvent(host::FakeClock& clock, double atSecond, std::function<void()> event)
      : clock_(clock), atSecond_(atSecond), event_(std::move(event)) {}
  host::DateTime Now() const override { return clock_.Now(); }
  double SecondsSinceMidnight() const override { return clock_.SecondsSinceMidnight(); }
  void Sleep(int milliseconds) override {
    clock_.Sleep(milliseconds);
    Check();
  }
  int WaitForEvents(const EventPoll& poll, int clockMs, int realMs) override {
    int events = clock_.WaitForEvents(poll, clockMs, realMs);
    Check();
    return events;
  }

 private:
  void Check() {
    if (!event_ || SecondsSinceMidnight() < atSecond_) return;
    std::function<void()> event = std::move(event_);
    event_ = nullptr;
    event();
  }
  host::FakeClock& clock_;
  double atSecond_;
  std::function<void()> event_;
};

}  // namespace kesl::testing
