// The time watch on the fake clock: minutes left, the 5/3/1-minute warnings
// as exact equalities, the time-up exit, minutes given back, Delay.
#include "link/time_watch.h"

#include <gtest/gtest.h>

#include "link/input_fixture.h"
#include "link/output.h"

namespace kesl::link {
namespace {

using testing::InputFixture;

host::DateTime At(int hour, int minute, int second = 0, int day = 31) {
  return host::DateTime{2026, 12, day, hour, minute, second, 4};
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(MinutesLeft, CountsToTheEndMinuteAndWrapsAfterIt) {
  struct Case {
    const char* logon;
    int endMinute;
    host::DateTime now;
    int expected;
  } cases[] = {
      {"12:00", 780, At(12, 0), 60},
      {"12:00", 780, At(12, 59, 59), 1},
      {"12:00", 780, At(13, 0), 0},
      {"12:00", 780, At(13, 1), 1439},  // the end minute passed unseen
      {"12:00", 780, At(13, 2), 1438},
      {"12:00", 2720, At(12, 0), 2000},  // more than a day
      {"23:50", 1490, At(23, 55), 55},   // the end lies past midnight
      {"23:50", 1490, At(0, 10, 0, 1), 40},
      {"23:50", 1490, At(0, 50, 0, 1), 0},
      {"23:50", 1490, At(0, 51, 0, 1), 1439},
      {"", 780, At(12, 30), 30},  // no log-on time known
  };
  for (const Case& c : cases) {
    InputFixture door({.remote = false});
    door.clock().Set(c.now);
    door.kit().state.logonClock = c.logon;
    door.kit().state.endMinute = c.endMinute;
    EXPECT_EQ(MinutesLeft(door.kit()), c.expected)
        << "log-on " << c.logon << ", end " << c.endMinute << ", now " << c.now.hour << ":" << c.now.minute;
  }
}

TEST(CheckTimeWarnings, WarnsOnceAtExactlyFiveThreeAndOneMinutes) {
  struct Case {
    std::vector<int> checks;  // minutes left at each check
    std::vector<int> warned;  // the warnings given, in order
  } cases[] = {
      {{7, 6, 5, 5, 4, 3, 3, 2, 1, 1}, {5, 3, 1}},
      {{6, 4, 2}, {}},        // each warning minute passed unseen
      {{6, 4, 3, 1}, {3, 1}},  // the 5 skipped, the later ones still given
      {{5, 4, 5}, {5}},        // the same warning twice in a row is given once
      {{5, 3, 5}, {5, 3, 5}},  // but again after another one
  };
  for (const Case& c : cases) {
    InputFixture door;
    std::string expected;
    for (int minutes : c.warned) {
      std::string text = minutes == 1 ? "You have 1 minute remaining."
                                      : "You have " + std::to_string(minutes) + " minutes remaining.";
      expected += "\r\n\x1b[1;31;40m" + text + "\a\r\n";  // a line end, light red, the bell, a line end
    }
    for (int minutes : c.checks) CheckTimeWarnings(door.kit(), minutes);
    std::string sent = door.Sent();
    EXPECT_EQ(sent, expected) << "checks: " << ::testing::PrintToString(c.checks);
    EXPECT_FALSE(door.kit().state.inWarning);
  }
}

TEST(CheckTimeWarnings, TimeUpClosesTheDoorOnce) {
  InputFixture door;
  EXPECT_THROW(CheckTimeWarnings(door.kit(), 0), DoorEnded);
  std::string sent = door.Sent();
  EXPECT_EQ(door.kit().state.warnState, 99);
  EXPECT_EQ(sent.find("\r\n\r\n\x1b[1;31;40mSorry, but your time is up!\a\r\n"), 0u) << sent;
  EXPECT_EQ(Count(sent, "time is up"), 1u) << sent;  // the goodbye's prints check the time again
  EXPECT_NE(sent.find("Closing Door"), std::string::npos);
  // Once given, the time-up exit is not run again.
  InputFixture again;
  again.kit().state.warnState = 99;
  EXPECT_NO_THROW(CheckTimeWarnings(again.kit(), -3));
  EXPECT_EQ(again.Sent(), "");
}

TEST(CheckTimeWarnings, EveryPrintLineChecksWithTheMinutesLeft) {
  InputFixture door;
  door.kit().state.endMinute = 12 * 60 + 6;  // 6 minutes left at 12:00
  PrintLine(door.kit(), "a", 0, 0, 7);
  EXPECT_EQ(door.kit().state.minutesShown, 6);
  door.clock().Advance(120);  // two minutes outside the door: the 5 is never seen
  PrintLine(door.kit(), "b", 0, 0, 7);
  door.clock().Advance(60);
  PrintLine(door.kit(), "c", 0, 0, 7);
  std::string sent = door.Sent();
  EXPECT_EQ(Count(sent, "remaining"), 1u) << sent;
  EXPECT_NE(sent.find("You have 3 minutes remaining."), std::string::npos) << sent;
  EXPECT_EQ(door.kit().state.minutesShown, 3);
}

TEST(CheckTimeWarnings, TheLineEditorWarnsWhileItWaitsAndClosesAtTheEnd) {
  InputFixture door;
  door.kit().state.endMinute = 12 * 60 + 8;
  door.kit().state.keyTimeout = 3600;
  int closedAt = -1;
  door.OnRedraw([&] {
    if (closedAt < 0 && door.Window1().find("time is up") != std::string::npos) closedAt = door.Now();
  });
  EXPECT_FALSE(door.Input("Command? ", 0, 0));
  std::string sent = door.Sent();
  size_t five = sent.find("You have 5 minutes remaining.");
  size_t three = sent.find("You have 3 minutes remaining.");
  size_t one = sent.find("You have 1 minute remaining.");
  size_t up = sent.find("Sorry, but your time is up!");
  ASSERT_NE(up, std::string::npos) << sent;
  EXPECT_TRUE(five < three && three < one && one < up) << sent;
  EXPECT_EQ(Count(sent, "remaining"), 3u);
  EXPECT_EQ(closedAt, (12 * 60 + 8) * 60);  // the first pass of the end minute
}

TEST(CreditElapsedTime, GivesBackTheWholeMinutes) {
  struct Case {
    double startSecond;
    host::DateTime now;
    int minutes;
  } cases[] = {
      {43200, At(12, 0, 59), 0},
      {43200, At(12, 1), 1},
      {43200, At(12, 59, 59), 59},
      {43200.5, At(12, 1), 0},            // 59.5 seconds
      {86000, At(0, 3, 20, 1), 10},       // across midnight
      {43200, At(12, 0), 0},
  };
  for (const Case& c : cases) {
    InputFixture door({.remote = false});
    door.clock().Set(c.now);
    door.kit().state.endMinute = 780;
    door.kit().state.timeCredit = 4;
    CreditElapsedTime(door.kit(), c.startSecond);
    EXPECT_EQ(door.kit().state.endMinute, 780 + c.minutes) << "from " << c.startSecond;
    EXPECT_EQ(door.kit().state.timeCredit, 4 + c.minutes) << "from " << c.startSecond;
  }
}

TEST(Delay, WaitsTheSecondsAcrossMidnight) {
  struct Case {
    host::DateTime start;
    double seconds;
    double endSecond;
  } cases[] = {
      {At(12, 0), 3, 43203},
      {At(12, 0), 0.5, 43200.5},
      {At(12, 0), 0, 43200},
      {At(23, 59, 58), 3, 1},  // the clock wraps to 0 first
      {At(23, 59, 59), 1, 0},
  };
  for (const Case& c : cases) {
    InputFixture door;
    door.clock().Set(c.start);
    Delay(door.kit(), c.seconds);
    EXPECT_DOUBLE_EQ(door.clock().SecondsSinceMidnight(), c.endSecond) << c.seconds << " s";
  }
}

TEST(Delay, ACarrierLostMeanwhileEndsTheDoor) {
  InputFixture door;
  door.HangUp();
  EXPECT_THROW(Delay(door.kit(), 5), DoorEnded);
  EXPECT_EQ(door.kit().state.baudRate, 1);
  EXPECT_NE(door.Window1().find("Carrier Dropped..."), std::string::npos) << door.Window1();
}

}  // namespace
}  // namespace kesl::link
