// The one wait over caller line, keyboard and signal wake: what it reports
// ready, and that on the fake clock a wait with nothing ready moves the
// clock on by its time while a ready source leaves it standing.
#include "host/event_wait.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/caller_line.h"
#include "host/caller_line_open.h"
#include "host/clock.h"
#include "host/local_console.h"

namespace kesl::host {
namespace {

// A caller line on a socketpair; the test holds the caller's end.
struct LineOnPair {
  LineOnPair() {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    caller = pair[1];
    int code = 0;
    std::string reason;
    line = OpenCallerLine("fd:" + std::to_string(pair[0]), LineSettings{}, &code, &reason);
  }
  ~LineOnPair() {
    line.reset();
    if (caller >= 0) close(caller);
  }
  int caller = -1;
  std::unique_ptr<CallerLine> line;
};

TEST(EventWait, ReportsWhatIsReadyAndMovesTheFakeClockOnlyWhenNothingIs) {
  struct Case {
    const char* what;
    bool callerTypes;
    bool callerHangsUp;
    bool callerInput;
    bool lineReady;
  } cases[] = {
      {"nothing arrives", false, false, true, false},
      {"the caller types", true, false, true, true},
      {"a key while only a hang-up is watched for", true, false, false, false},
      {"the caller hangs up", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineOnPair pair;
    ASSERT_NE(pair.line, nullptr);
    if (c.callerTypes) {
      ASSERT_EQ(write(pair.caller, "k", 1), 1);
    }
    if (c.callerHangsUp) {
      close(pair.caller);
      pair.caller = -1;
    }
    std::unique_ptr<LocalConsole> console = LocalConsole::Headless();  // no keys: left out
    FakeClock clock;
    const double before = clock.SecondsSinceMidnight();
    WaitSources sources;
    sources.line = pair.line.get();
    sources.callerInput = c.callerInput;
    sources.keyboard = console.get();

    const WaitReady ready = WaitForEvents(clock, sources, 5000);

    EXPECT_EQ(ready.line, c.lineReady);
    EXPECT_FALSE(ready.keyboard);
    EXPECT_FALSE(ready.sent);
    EXPECT_FALSE(ready.signal);
    EXPECT_DOUBLE_EQ(clock.SecondsSinceMidnight() - before, c.lineReady ? 0 : 5);
  }
}

TEST(EventWait, WithNoSourceTheFakeClockMovesOnByTheWholeWait) {
  FakeClock clock;
  const double before = clock.SecondsSinceMidnight();
  const WaitReady ready = WaitForEvents(clock, WaitSources{}, 1500);
  EXPECT_FALSE(ready.line || ready.sent || ready.keyboard || ready.signal);
  EXPECT_DOUBLE_EQ(clock.SecondsSinceMidnight() - before, 1.5);
}

}  // namespace
}  // namespace kesl::host
