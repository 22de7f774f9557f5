// The clock service: date, time, seconds since midnight, day of the week.
// Programs hold a Clock&; tests pass a FakeClock and move it by hand.
#pragma once

#include <cstdint>
#include <functional>

namespace kesl::host {

struct DateTime {
  int year = 1980;
  int month = 1;      // 1-12
  int day = 1;        // 1-31
  int hour = 0;       // 0-23
  int minute = 0;
  int second = 0;
  int dayOfWeek = 2;  // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  // Seconds since midnight, with the fraction of the current second.
  virtual double SecondsSinceMidnight() const = 0;
  // Sleeps (the fake clock moves on instead).
  virtual void Sleep(int milliseconds) = 0;
  // A look at the program's descriptors: sleeps up to timeoutMs of real
  // time (negative: no limit) until one has an event, and returns how many
  // have (negative on a failure). See host/event_wait.h.
  using EventPoll = std::function<int(int timeoutMs)>;
  // Sleeps in `poll` until an event comes or clockMs of the clock's time
  // have passed; realMs >= 0 is a wait in real time (such as a terminal's
  // Esc time-out) that bounds the sleep on either clock. Returns what
  // `poll` returned.
  virtual int WaitForEvents(const EventPoll& poll, int clockMs, int realMs) = 0;
};

// Local time of the machine.
class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
  double SecondsSinceMidnight() const override;
  void Sleep(int milliseconds) override;
  int WaitForEvents(const EventPoll& poll, int clockMs, int realMs) override;
};

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(const DateTime& start = DateTime{2026, 12, 31, 12, 0, 0, 4}) : now_(start) {}
  DateTime Now() const override { return now_; }
  double SecondsSinceMidnight() const override {
    return now_.hour * 3600.0 + now_.minute * 60.0 + now_.second + fraction_;
  }
  void Sleep(int milliseconds) override { Advance(milliseconds / 1000.0); }
  // Events are looked at without waiting; with none, the clock moves on at
  // once (a real-time wait is really slept, and the clock stays).
  int WaitForEvents(const EventPoll& poll, int clockMs, int realMs) override;
  void Set(const DateTime& now) { now_ = now; fraction_ = 0; }
  // Moves the clock on, across midnight and month ends as the calendar does.
  void Advance(double seconds);

 private:
  DateTime now_;
  double fraction_ = 0;
};

}  // namespace kesl::host
