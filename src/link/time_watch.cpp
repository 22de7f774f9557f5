#include "link/time_watch.h"

#include <cmath>

#include "link/door_exit.h"
#include "link/input.h"
#include "link/output.h"

namespace kesl::link {

namespace {

constexpr double kDaySeconds = 86400;

double Now(DoorKit& kit) { return std::floor(kit.clock.SecondsSinceMidnight()); }

// A warning line, printed without checking the time again from inside it.
void Warn(DoorKit& kit, const char* text) {
  bool outer = kit.state.inWarning;
  kit.state.inWarning = true;
  PrintLine(kit, text, 1, 1, 12, true);
  kit.state.inWarning = outer;
}

// The minute of day of the log-on ("hh:mm"), -1 when not known.
int LogonMinute(const std::string& clock) {
  if (clock.size() != 5 || clock[2] != ':') return -1;
  for (int i : {0, 1, 3, 4})
    if (clock[i] < '0' || clock[i] > '9') return -1;
  return ((clock[0] - '0') * 10 + (clock[1] - '0')) * 60 + (clock[3] - '0') * 10 + (clock[4] - '0');
}

}  // namespace

int MinutesLeft(DoorKit& kit) {
  int minuteOfDay = static_cast<int>(kit.clock.SecondsSinceMidnight()) / 60;
  // endMinute counts on past 1439 for a call that goes past midnight; so does
  // the minute of day once the clock has wrapped since the log-on.
  if (int logon = LogonMinute(kit.state.logonClock); logon >= 0 && minuteOfDay < logon) minuteOfDay += 1440;
  const int end = kit.state.endMinute;
  return minuteOfDay <= end ? end - minuteOfDay : end + 1440 - minuteOfDay;
}

void CheckTimeWarnings(DoorKit& kit, int minutes) {
  CallState& state = kit.state;
  struct Step {
    int minutes;
    const char* text;
  };
  for (Step step : {Step{5, "You have 5 minutes remaining."}, Step{3, "You have 3 minutes remaining."},
                    Step{1, "You have 1 minute remaining."}}) {
    if (minutes == step.minutes && state.warnState != step.minutes) {
      NewLines(kit, 1);
      Warn(kit, step.text);
      state.warnState = step.minutes;
    }
  }
  if (minutes <= 0 && state.warnState != 99) {
    NewLines(kit, 2);
    state.warnState = 99;
    Warn(kit, "Sorry, but your time is up!");
    CloseDoor(kit);
  }
}

void CreditElapsedTime(DoorKit& kit, double startSecond) {
  double t = Now(kit);
  if (startSecond > t) t += kDaySeconds;
  int minutes = static_cast<int>(std::floor((t - startSecond) / 60));
  kit.state.endMinute += minutes;
  kit.state.timeCredit += minutes;
}

void Delay(DoorKit& kit, double seconds) {
  double last = kit.clock.SecondsSinceMidnight();
  double target = last + seconds;
  bool midnightFirst = target >= kDaySeconds;  // the clock must wrap to 0 first
  if (midnightFirst) target -= kDaySeconds;
  for (;;) {
    if (!CarrierPresent(kit)) CarrierLossExit(kit);
    double now = kit.clock.SecondsSinceMidnight();
    if (midnightFirst && now < last) midnightFirst = false;
    last = now;
    if (!midnightFirst && now >= target) return;
    WaitForInput(kit, false, midnightFirst ? kDaySeconds - now : target - now);
  }
}

}  // namespace kesl::link
