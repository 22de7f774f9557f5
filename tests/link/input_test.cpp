// The line editor: key sets, maxLen -1/0/n, Enter and Backspace, the
// keyboard time-out, the local keyboard winning within a pass, carrier
// loss, InputAt; and the wait: to the next minute or deadline, ended by a
// signal, and asleep in poll() on a real clock.
#include "link/input.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <cmath>
#include <thread>

#include "host/caller_line_open.h"
#include "host/caller_line_signals.h"
#include "link/input_fixture.h"
#include "link/time_watch.h"
#include "support/caller_end.h"

namespace kesl::link {
namespace {

using testing::InputFixture;
namespace keys = testing::keys;

constexpr int kNoon = 12 * 3600;

TEST(InputLine, CollectsTheAnswerByMaxLenAndKeySet) {
  struct Case {
    int maxLen;
    const char* allowed;  // nullptr: every code 1-255
    std::string typed;
    std::string answer;
    std::string echoed;  // what the caller sees after the prompt's colors
  } cases[] = {
      {-1, nullptr, "y", "y", "y"},
      {-1, nullptr, "\r", "", ""},  // Enter alone answers with nothing
      {-1, "YN", "xnY", "Y", "Y"},
      {-1, "YN", "\bN", "N", "N"},  // backspace on nothing rubs out nothing
      {0, nullptr, "hello world\r", "hello world", "hello world"},
      {3, nullptr, "abcdef\r", "abc", "abc"},
      {5, nullptr, "ab\bc\r", "ac", "ab\b \bc"},
      {2, nullptr, "ab\bcd\r", "ac", "ab\b \bc"},
      {0, "0123456789", "1a2\r", "12", "12"},
      {0, nullptr, "a\x01\x1b\r", "a\x01\x1b", "a\x01\x1b"},  // control codes are characters too
      {0, "ab", "\r", "", ""},  // Enter needs no place in the key set
  };
  for (const Case& c : cases) {
    InputFixture door;
    if (c.allowed != nullptr) door.kit().state.allowedChars = c.allowed;
    door.CallerTypes(c.typed);
    ASSERT_TRUE(door.Input("Your choice? ", 0, c.maxLen));
    EXPECT_EQ(door.kit().state.inputBuffer, c.answer) << "maxLen " << c.maxLen << ", typed " << c.typed;
    // The prompt in yellow, the input color (light cyan) twice, the echo, one line end.
    EXPECT_EQ(door.Sent(), "\x1b[1;33;40mYour choice? \x1b[1;36;40m\x1b[1;36;40m" + c.echoed + "\r\n")
        << "maxLen " << c.maxLen << ", typed " << c.typed;
    EXPECT_EQ(door.screen().RowText(1).substr(0, 13 + c.answer.size()), "Your choice? " + c.answer);
  }
}

TEST(InputLine, LineEndsAfterThePromptAndNoneOnRequest) {
  InputFixture door;
  door.CallerTypes("x");
  ASSERT_TRUE(door.Input("Name?", 2, -1));
  EXPECT_EQ(door.Sent(), "\x1b[1;33;40mName?\r\n\r\n\x1b[1;36;40m\x1b[1;36;40mx\r\n");
  door.kit().state.noLineEndRequest = true;  // the More prompt's request
  door.CallerTypes("y");
  ASSERT_TRUE(door.Input("More?", 0, -1));
  EXPECT_EQ(door.Sent(), "\x1b[1;33;40mMore?\x1b[1;36;40m\x1b[1;36;40my");
  EXPECT_FALSE(door.kit().state.noLineEndRequest);  // cleared for the next input
}

TEST(InputLine, TheLocalKeyboardWinsWithinAPass) {
  InputFixture door({.localKeyboard = true});
  door.CallerTypes("R");
  door.SysopTypes("L");
  ASSERT_TRUE(door.Input("? ", 0, -1));
  EXPECT_EQ(door.kit().state.inputBuffer, "L");
  ASSERT_TRUE(door.Input("? ", 0, -1));
  EXPECT_EQ(door.kit().state.inputBuffer, "R");
  // Both sides type into one line.
  door.SysopTypes("ab");
  door.CallerTypes("cd\r");
  ASSERT_TRUE(door.Input("? ", 0, 0));
  EXPECT_EQ(door.kit().state.inputBuffer, "abcd");
}

TEST(InputLine, KeyboardTimeOutIsRestartedOnlyByAppendedCharacters) {
  struct Case {
    const char* what;
    std::string callerTypes;  // at 12:02:00
    std::string sysopTypes;   // at 12:02:00, local keyboard
    int maxLen;
    int expiresAt;  // seconds after noon
  } cases[] = {
      {"nothing typed", "", "", 0, 300},
      {"a character", "a", "", 0, 120 + 300},
      {"a local character", "", "a", 0, 120 + 300},
      {"a backspace", "\b", "", 0, 300},
      {"a character, then a backspace", "a\b", "", 0, 120 + 300},
      {"a key outside the key set", "%", "", 0, 300},
      {"a key beyond maxLen", "abc", "", 2, 120 + 300},
      {"a sysop key", "", keys::kF3, 0, 300},
  };
  for (const Case& c : cases) {
    InputFixture door({.localKeyboard = true});
    door.kit().state.allowedChars = "abc";
    int expired = -1;
    bool typed = false;
    door.OnRedraw([&] {
      if (!typed && door.Now() >= kNoon + 120) {
        typed = true;
        door.CallerTypes(c.callerTypes);
        if (!c.sysopTypes.empty()) door.SysopTypes(c.sysopTypes);
      }
      if (expired < 0 && door.Window1().find("keyboard time has expired") != std::string::npos)
        expired = door.Now();
    });
    EXPECT_FALSE(door.Input("? ", 0, c.maxLen)) << c.what;
    EXPECT_EQ(expired - kNoon, c.expiresAt) << c.what;
    EXPECT_NE(door.Sent().find("\x1b[1;31;40mSorry, but your keyboard time has expired!\a\r\n"), std::string::npos)
        << c.what;
  }
}

TEST(InputLine, KeyboardTimeOutAcrossMidnight) {
  InputFixture door;
  door.clock().Set(host::DateTime{2026, 12, 31, 23, 58, 0, 4});
  door.kit().state.logonClock = "23:58";
  door.kit().state.endMinute = 23 * 60 + 58 + 60;
  EXPECT_FALSE(door.Input("? ", 0, 0));
  EXPECT_NE(door.Sent().find("keyboard time has expired"), std::string::npos);
  // Closed at 00:03:00, plus the goodbye's three seconds.
  EXPECT_EQ(door.Now(), 3 * 60 + 3);
}

TEST(InputLine, CarrierLossWhileWaitingEndsTheDoor) {
  InputFixture door;
  door.Script({{kNoon + 60, [&] { door.HangUp(); }}});
  EXPECT_FALSE(door.Input("? ", 0, 0));
  EXPECT_EQ(door.kit().state.baudRate, 1);
  EXPECT_NE(door.Window1().find("Carrier Dropped..."), std::string::npos) << door.Window1();
  EXPECT_LT(door.Now(), kNoon + 70);
}

TEST(InputLine, StatusAreaFollowsTheClockAndTheMinutesLeft) {
  InputFixture door;
  door.Script({{kNoon + 180, [&] { door.CallerTypes("\r"); }}});
  ASSERT_TRUE(door.Input("? ", 0, 0));
  EXPECT_NE(door.screen().RowText(24).find("Timeleft :  57"), std::string::npos) << door.screen().RowText(24);
  EXPECT_EQ(door.screen().RowText(25).substr(73, 5), "12:03");
}

TEST(InputAt, WithoutAnsiNothingHappens) {
  InputFixture door({.ansiLevel = 0});
  door.kit().state.inputBuffer = "kept";
  door.CallerTypes("x");
  InputAt(door.kit(), "? ", 0, 5, 10, 14, 1);
  EXPECT_EQ(door.kit().state.inputBuffer, "kept");
  EXPECT_EQ(door.Sent(), "");
}

TEST(InputAt, InputAtAPlaceThenTheCursorBack) {
  InputFixture door;
  door.screen().Locate(3, 7);
  door.CallerTypes("ab\r");
  InputAt(door.kit(), "? ", 0, 5, 10, 14, 1);
  EXPECT_EQ(door.kit().state.inputBuffer, "ab");
  EXPECT_EQ(door.screen().RowText(5).substr(9, 4), "? ab");
  EXPECT_EQ(door.screen().At(5, 10).attr, host::DoorAttribute(14, 1));  // on the given background
  EXPECT_EQ(door.screen().At(5, 12).attr, host::DoorAttribute(11, 1));
  EXPECT_EQ(door.kit().state.currentBg, 0);  // given back
  EXPECT_EQ(door.screen().cursorRow(), 3);
  EXPECT_EQ(door.screen().cursorCol(), 7);
  std::string sent = door.Sent();
  EXPECT_EQ(sent.find("\x1b[5;10f"), 0u) << sent;
  EXPECT_NE(sent.find("\x1b[1;33;44m? "), std::string::npos) << sent;
  EXPECT_EQ(sent.substr(sent.size() - 6), "\x1b[3;7f");
}

TEST(RemoteKeys, ReadOneByteAtATimeAndNothingWhenLocal) {
  InputFixture door;
  door.CallerTypes("xy");
  door.kit().line->WaitDrained(100);
  for (int i = 0; i < 100 && RemoteWaiting(door.kit()) < 2; ++i) usleep(1000);
  EXPECT_EQ(RemoteWaiting(door.kit()), 2);
  EXPECT_EQ(ReadRemoteKey(door.kit()), "x");
  EXPECT_EQ(ReadModemChar(door.kit()), "y");
  EXPECT_EQ(ReadModemChar(door.kit()), "");
  EXPECT_EQ(ReadRemoteKey(door.kit()), "");
  InputFixture local({.remote = false});
  EXPECT_EQ(RemoteWaiting(local.kit()), 0);
  EXPECT_EQ(ReadRemoteKey(local.kit()), "");
  EXPECT_EQ(PollLocalKey(local.kit()), "");
  door.HangUp();
  EXPECT_THROW(RemoteWaiting(door.kit()), DoorEnded);
}

TEST(LocalKeys, ExtendedKeysArriveAsCodeZeroAndTheScanCode) {
  InputFixture door({.localKeyboard = true});
  door.SysopTypes(std::string(keys::kF3) + "q");
  EXPECT_EQ(PollLocalKey(door.kit()), std::string("\0\x3d", 2));
  EXPECT_EQ(PollLocalKey(door.kit()), "q");
  EXPECT_EQ(PollLocalKey(door.kit()), "");
}

TEST(EchoAndBackspace, OnBothScreens) {
  InputFixture door;
  std::string buffer = "ab";
  EchoInput(door.kit(), "ab");
  BackspaceInput(door.kit(), buffer);
  EXPECT_EQ(buffer, "a");
  buffer.clear();
  BackspaceInput(door.kit(), buffer);
  EXPECT_EQ(door.Sent(), "ab\b \b");
  EXPECT_EQ(door.screen().RowText(1).substr(0, 2), "a ");
  EXPECT_EQ(door.screen().cursorCol(), 2);
}

// A kit on the system clock, to see the wait sleep.
struct RealClockKit {
  RealClockKit() {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    caller = std::make_unique<testing::CallerEnd>(pair[1]);
    int code = 0;
    std::string reason;
    kit.line = host::OpenCallerLine("fd:" + std::to_string(pair[0]), host::LineSettings{}, &code, &reason);
    kit.state.baudRate = 2400;
  }
  ~RealClockKit() {
    caller->HangUp();
    kit.line.reset();
  }
  host::HostMap map;
  host::PathResolver resolver{map};
  host::DosFileSystem files{resolver};
  host::CommandInterpreter commands{resolver, files};
  host::SystemClock clock;
  std::unique_ptr<host::LocalConsole> console = host::LocalConsole::Headless();
  DoorKit kit{*console, clock, files, commands, map};
  std::unique_ptr<testing::CallerEnd> caller;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(WaitForInput, SleepsToTheNextMinuteOrTheCallersDeadline) {
  struct Case {
    host::DateTime start;
    double bound;  // maxSeconds
    int wakesAt;   // seconds since midnight
  } cases[] = {
      {{2026, 12, 31, 12, 0, 17, 4}, -1, kNoon + 60},              // the status line's next hh:mm
      {{2026, 12, 31, 12, 0, 0, 4}, -1, kNoon + 60},
      {{2026, 12, 31, 12, 0, 17, 4}, 5, kNoon + 22},               // a deadline before it
      {{2026, 12, 31, 12, 0, 17, 4}, 300, kNoon + 60},             // one after it
      {{2026, 12, 31, 23, 59, 30, 4}, -1, 0},                      // across midnight
  };
  for (const Case& c : cases) {
    InputFixture door;
    door.clock().Set(c.start);
    WaitForInput(door.kit(), true, c.bound);
    EXPECT_EQ(door.Now(), c.wakesAt) << c.start.hour << ":" << c.start.minute << ":" << c.start.second << " bound "
                                     << c.bound;
  }
}

TEST(WaitForInput, ASignalEndsTheWaitWhicheverThreadTakesIt) {
  host::InstallLineSignals();
  InputFixture door;
  door.clock().Set(host::DateTime{2026, 12, 31, 12, 0, 17, 4});
  // Taken by another thread: the door's own poll() is not interrupted, the wake descriptor ends it.
  std::thread([] { raise(SIGHUP); }).join();
  WaitForInput(door.kit(), true);
  EXPECT_EQ(door.Now(), kNoon + 17);  // woken before the clock moved
  EXPECT_TRUE(host::HangUpReceived());
  // The wake is taken once: the next wait sleeps again.
  WaitForInput(door.kit(), true);
  EXPECT_EQ(door.Now(), kNoon + 60);
  host::ClearHangUpForTesting();
}

TEST(WaitForInput, SleepsInPollUntilItsBoundOrAKey) {
  RealClockKit real;
  using Steady = std::chrono::steady_clock;
  auto seconds = [](Steady::time_point since) { return std::chrono::duration<double>(Steady::now() - since).count(); };
  // A bound shorter than the minute, slept, not spun.
  double cpu = CpuSeconds();
  auto start = Steady::now();
  WaitForInput(real.kit, true, 0.3);
  EXPECT_GE(seconds(start), 0.29);
  EXPECT_LT(CpuSeconds() - cpu, 0.05);

  // A key from the caller wakes it at once.
  real.caller->Type("k");
  start = Steady::now();
  WaitForInput(real.kit, true, 30);
  EXPECT_LT(seconds(start), 10.0);
  EXPECT_EQ(ReadRemoteKey(real.kit), "k");

  // Delay sleeps the whole time even while the caller types.
  real.caller->Type("zz");
  cpu = CpuSeconds();
  start = Steady::now();
  Delay(real.kit, 0.4);
  EXPECT_GE(seconds(start), 0.39);
  EXPECT_LT(CpuSeconds() - cpu, 0.05);
}

}  // namespace
}  // namespace kesl::link
