/*
 * Reads the machine's local time for the system clock and moves the fake clock by calendar
 * arithmetic. Both turn a broken-down time into the program's date through one converter. Each
 * clock's event wait calls the caller's poll once; the fake clock moves on only when a poll
 * without waiting found nothing.
 */
#include "host/clock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace kesl::host {

namespace {

DateTime FromTm(const std::tm& tm) {
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

}  // namespace

DateTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return FromTm(tm);
}

double SystemClock::SecondsSinceMidnight() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + static_cast<double>(ts.tv_nsec) / 1e9;
}

void SystemClock::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec ts{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // nanosleep leaves the unslept time in ts, so after a signal only the rest is slept.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int SystemClock::WaitForEvents(const EventPoll& poll, int clockMs, int realMs) {
  int timeout = realMs >= 0 && realMs < clockMs ? realMs : clockMs;
  return poll(timeout);  // a signal (SIGHUP) ends the sleep early, as it should
}

int FakeClock::WaitForEvents(const EventPoll& poll, int clockMs, int realMs) {
  if (realMs >= 0) return poll(realMs);
  int ready = poll(0);
  if (ready == 0) Advance(clockMs / 1000.0);
  return ready;
}

void FakeClock::Advance(double seconds) {
  // The part below a second is carried between calls: 0.75 plus 0.5 moves one second and keeps
  // 0.25.
  double total = fraction_ + seconds;
  double whole = std::floor(total);
  fraction_ = total - whole;
  std::tm tm{};
  tm.tm_year = now_.year - 1900;
  tm.tm_mon = now_.month - 1;
  tm.tm_mday = now_.day;
  tm.tm_hour = now_.hour;
  tm.tm_min = now_.minute;
  tm.tm_sec = now_.second + static_cast<int>(whole);
  tm.tm_isdst = 0;
  // timegm normalises the fields without any time zone or summer time.
  std::time_t t = timegm(&tm);
  std::tm out{};
  gmtime_r(&t, &out);
  now_ = FromTm(out);
}

}  // namespace kesl::host
