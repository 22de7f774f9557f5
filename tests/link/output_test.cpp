#include "link/output.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/screen_model.h"
#include "link/door_exit.h"
#include "link/kit_fixture.h"
#include "support/clock_with_event.h"
#include "support/scratch_dir.h"

namespace kesl::link {
namespace {

using testing::ClockWithEvent;

using kesl::testing::KitFixture;

constexpr char kEsc = '\x1b';

TEST(PrintCoded, ColorCodesGiveAnsiToTheCallerAndAttributesLocally) {
  struct Case {
    const char* text;
    std::string sent;         // what the caller receives
    std::string shown;        // window 1, row 1, as far as it is written
    unsigned char attribute;  // of the first shown character
  } cases[] = {
      {"@X0CHello", std::string(1, kEsc) + "[1;31;40mHello", "Hello", 12},
      {"@X1FHi", std::string(1, kEsc) + "[1;37;44mHi", "Hi", 0x1F},
      {"@XG5A", std::string(1, kEsc) + "[0;35;40mA", "A", 5},           // non-hex digit counts 0
      {"@X0cz", std::string(1, kEsc) + "[1;31;40mz", "z", 12},          // hex digits in either case
      {"@XbX", std::string(1, kEsc) + "[5mX", "X", 7 + 128},           // blink, then plain text
      {"@XB1x", std::string(1, kEsc) + "[0;34;21mx", "x", 1 + 16 * 11}, // upper-case B is a background digit
      {"@XiI", std::string(1, kEsc) + "[7mI", "I", 0x70},              // inverse: 0 on 7
      {"@XnN", std::string(1, kEsc) + "[0mN", "N", 7},
      {"a@b", "ab", "ab", 7},                                           // a lone "@" is dropped
      {"x@NOMACRO@y", "xy", "xy", 7},                                   // no macro: the name goes too
      {"@@", "", "", 7},
      {"p@@q", "pq", "pq", 7},
  };
  for (const Case& c : cases) {
    KitFixture fixture(true);
    PrintCoded(fixture.kit(), c.text);
    EXPECT_EQ(fixture.Sent(), c.sent) << c.text;
    EXPECT_EQ(fixture.screen().RowText(1).substr(0, c.shown.size()), c.shown) << c.text;
    if (!c.shown.empty()) {
      EXPECT_EQ(fixture.screen().At(1, 1).attr, c.attribute) << c.text;
    }
  }
  KitFixture atEnd(true);
  PrintCoded(atEnd.kit(), "Hi@X");  // "@X" at the very end: 0 on 0
  EXPECT_EQ(atEnd.Sent(), "Hi" + std::string(1, kEsc) + "[0;30;40m");
  EXPECT_EQ(atEnd.kit().state.currentFg, 0);
}

TEST(PrintCoded, MacrosComeFromTheHook) {
  KitFixture fixture(true);
  fixture.kit().hooks.expandMacro = [](std::string_view name) {
    return name == "@BOARDNAME@" ? std::string("The Board") : std::string();
  };
  PrintCoded(fixture.kit(), "Back to @BOARDNAME@!");
  EXPECT_EQ(fixture.Sent(), "Back to The Board!");
  EXPECT_EQ(fixture.screen().RowText(1).substr(0, 18), "Back to The Board!");
}

TEST(PrintCoded, LiteralTextIsShownAsItIsItsAtsNeverCodesOrMacros) {
  const struct { const char* text; } cases[] = {
      {"EVIL @WAIT@ @X1Fguy"}, {"@@"}, {"a@"}, {"@X"}, {"mail@host.org"}, {"@"},
  };
  for (const auto& c : cases) {
    KitFixture fixture(true);
    int macros = 0;
    fixture.kit().hooks.expandMacro = [&](std::string_view) {
      ++macros;
      return std::string("MACRO");
    };
    const std::string text = c.text;
    PrintCoded(fixture.kit(), "@X0E[" + Literal(text) + "]@X0F!");
    EXPECT_EQ(fixture.Sent(), std::string(1, kEsc) + "[1;33;40m[" + text + "]" + kEsc + "[1;37;40m!") << text;
    EXPECT_EQ(fixture.screen().RowText(1).substr(0, text.size() + 3), "[" + text + "]!") << text;
    for (size_t col = 2; col <= text.size() + 1; ++col)
      EXPECT_EQ(fixture.screen().At(1, static_cast<int>(col)).attr, 14) << text << ", column " << col;
    EXPECT_EQ(macros, 0) << text;
  }
  EXPECT_EQ(Literal("plain"), "plain");  // text without "@" is as it was
  // Control bytes would act on the caller's terminal: each is shown as "?".
  EXPECT_EQ(Literal("EVIL\x1b[2J\aguy\r\x7f"), "EVIL?[2J?guy??");
  EXPECT_EQ(Literal(std::string("a\0b", 3)), "a?b");
  EXPECT_EQ(Literal("\x80\xC4\xFF"), "\x80\xC4\xFF");  // CP437 letters and boxes stay
}

TEST(PrintLine, ColorBeepAndLineEnds) {
  KitFixture fixture(true);
  fixture.kit().state.pageBellFlag = true;
  PrintLine(fixture.kit(), "Closing", 1, 2, 10);
  EXPECT_EQ(fixture.Sent(), std::string(1, kEsc) + "[1;32;40mClosing\a\r\n\r\n");
  EXPECT_EQ(fixture.screen().cursorRow(), 3);
  EXPECT_EQ(fixture.screen().At(1, 1).attr, 10);

  PrintLine(fixture.kit(), "same", 0, 0, -5);  // -5: no color sequence at all
  EXPECT_EQ(fixture.Sent(), "same");
}

TEST(PrintAt, AnsiCallersOnlyAndTheCursorComesBack) {
  KitFixture plain(true, 0);
  PrintAt(plain.kit(), "Menu", 5, 10, 14, 1);
  EXPECT_EQ(plain.Sent(), "");
  EXPECT_EQ(plain.screen().RowText(5), std::string(80, ' '));  // not even locally

  KitFixture ansi(true, 1);
  PrintAt(ansi.kit(), "Menu", 5, 10, 14, 1);
  EXPECT_EQ(ansi.Sent(), std::string(1, kEsc) + "[5;10f" + kEsc + "[1;33;44mMenu" + kEsc + "[1;1f");
  EXPECT_EQ(ansi.screen().RowText(5).substr(9, 4), "Menu");
  EXPECT_EQ(ansi.screen().At(5, 10).attr, 14 + 16);
  EXPECT_EQ(ansi.kit().state.currentBg, 0);  // the background is given back
}

TEST(Locate, RowsBeyondTheWindowAreSentButClampedLocally) {
  KitFixture fixture(true);
  Locate(fixture.kit(), 25, 81);
  EXPECT_EQ(fixture.Sent(), std::string(1, kEsc) + "[25;81f");
  EXPECT_EQ(fixture.screen().cursorRow(), 23);
  EXPECT_EQ(fixture.screen().cursorCol(), 80);
}

TEST(ClearScreen, OneFormFeedAndNoColorWithOrWithoutAnsi) {
  for (int ansi : {0, 1}) {
    KitFixture fixture(true, ansi);
    PrintCoded(fixture.kit(), "old text");
    fixture.Sent();
    ClearScreen(fixture.kit());
    EXPECT_EQ(fixture.Sent(), "\f") << "ansi " << ansi;
    EXPECT_EQ(fixture.screen().RowText(1), std::string(80, ' '));
    EXPECT_EQ(fixture.screen().cursorRow(), 1);
  }
}

TEST(EraseToColumn, RubsOutBackToTheColumn) {
  KitFixture fixture(true);
  PrintCoded(fixture.kit(), "abcdef");
  fixture.Sent();
  EraseToColumn(fixture.kit(), 4);
  EXPECT_EQ(fixture.Sent(), "\b \b\b \b\b \b");
  EXPECT_EQ(fixture.screen().RowText(1).substr(0, 6), "abc   ");
  EXPECT_EQ(fixture.screen().cursorCol(), 4);
}

TEST(SendRemote, LocalCallsSendNothingAndLongTextsArriveWhole) {
  KitFixture local(false);
  SendRemote(local.kit(), "nothing");
  PrintCoded(local.kit(), "local only");
  EXPECT_EQ(local.screen().RowText(1).substr(0, 10), "local only");

  KitFixture remote(true);
  std::string big(30000, 'x');  // more than the 8192-byte limit of the queue
  SendRemote(remote.kit(), big);
  EXPECT_EQ(remote.Sent(), big);
}


// The caller's board wrote a DORINFO1.DEF, which the exit writes back.
void BoardCall(DoorKit& kit, const testing::ScratchDir& dir) {
  dir.Write("DORINFO1.DEF", "THE BOARD\r\nSYSOP\r\nNAME\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nDOE\r\n"
                            "SPRINGFIELD, IL\r\n1\r\n110\r\n60\r\n");
  kit.config.dropFileType = "RBBS";
  kit.config.dropFilePath = (dir.path() / "DORINFO1.DEF").string();
  kit.caller.city = "SPRINGFIELD, IL";
  kit.caller.securityLevel = 110;
  const host::DateTime now = kit.clock.Now();
  kit.state.endMinute = now.hour * 60 + now.minute + 60;
}

// Texts that the door sends until the call ends; false when they all went.
bool SendUntilTheCallEnds(DoorKit& kit, size_t pieces) {
  try {
    for (size_t k = 0; k < pieces; ++k) SendRemote(kit, "a screen line the caller never reads " + std::to_string(k) + "\r\n");
    return false;
  } catch (const DoorEnded&) {
    return true;
  }
}

// A caller who stops reading: the line fills and takes nothing more, and
// after the keyboard time-out by the clock (no real wait) the call ends as
// on a lost carrier, logged, with the drop file written back. So on every
// kind of line: one that passes the door's bytes as they are, and the ones
// that encode them first (telnet, UTF-8).
TEST(LineStall, ACallerWhoStopsReadingEndsTheCallAfterTheKeyboardTimeOut) {
  const struct {
    const char* kind;
    const char* entry;
    bool utf8;
  } lines[] = {
      {"plain", "fd:", false},
      {"telnet", "telnet:fd:", false},
      {"UTF-8", "fd:", true},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.kind);
    KitFixture f(true, 1, line.entry);
    ASSERT_TRUE(f.kit().line);
    if (line.utf8) f.kit().line->SetUtf8(true);
    testing::ScratchDir dir;
    BoardCall(f.kit(), dir);
    std::vector<std::string> logged;
    f.kit().hooks.logError = [&](std::string_view text) { logged.emplace_back(text); };
    f.StopReading();
    const double start = f.clock().SecondsSinceMidnight();

    ASSERT_TRUE(SendUntilTheCallEnds(f.kit(), 1000000));
    const double waited = f.clock().SecondsSinceMidnight() - start;
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 300 + 3 + 31);  // the time-out, the exit's own pauses, and one step of the watch
    EXPECT_EQ(logged, std::vector<std::string>{"User Stopped Reading."});
    EXPECT_EQ(f.kit().state.baudRate, 1);  // the lost-carrier exit
    bool dropped = false;
    for (int row = 1; row <= 23; ++row) dropped = dropped || f.screen().RowText(row).starts_with("Carrier Dropped...");
    EXPECT_TRUE(dropped);
    const std::string drop = testing::ScratchDir::Read(dir.path() / "DORINFO1.DEF");
    EXPECT_TRUE(drop.ends_with("\r\n 55 \r\n")) << drop;  // the minutes left, written back
    EXPECT_TRUE(f.kit().startupMessages.empty()) << f.kit().startupMessages.front();  // written back without a fault
  }
}

// A caller who stops reading for less than the time-out (less one step of
// the watch, a tenth of it) and reads again keeps the call, and gets every
// byte, on a line that passes them as they are and on one that encodes them.
TEST(LineStall, APauseShorterThanTheTimeOutKeepsTheCallAndEveryByte) {
  for (const char* entry : {"fd:", "telnet:fd:"}) {
    for (int pauseSeconds : {60, 240}) {
      SCOPED_TRACE(std::string(entry) + " " + std::to_string(pauseSeconds) + " s");
      KitFixture f(true, 1, entry);
      ASSERT_TRUE(f.kit().line);
      f.Sent();  // a telnet line's greeting
      f.kit().hooks.logError = [](std::string_view text) { ADD_FAILURE() << text; };
      f.StopReading();
      ClockWithEvent clock(f.clock(), f.clock().SecondsSinceMidnight() + pauseSeconds, [&] { f.ResumeReading(); });
      DoorKit kit(f.kit().console, clock, f.kit().files, f.kit().commands, f.kit().map);
      kit.state = f.kit().state;
      kit.hooks = f.kit().hooks;
      kit.line = std::move(f.kit().line);

      std::string expected;
      for (int k = 0; k < 20000; ++k) expected += "line " + std::to_string(k) + "\r\n";
      try {
        for (size_t at = 0; at < expected.size(); at += 37) SendRemote(kit, expected.substr(at, 37));
        WaitOutputDrained(kit);
      } catch (const DoorEnded&) {
        ADD_FAILURE() << "the call ended";
      }
      f.kit().line = std::move(kit.line);
      EXPECT_EQ(f.Sent(), expected);
    }
  }
}

// The drain at the door's exit waits no longer for a caller who has stopped reading.
TEST(LineStall, TheDrainAtTheExitEndsForACallerWhoStoppedReading) {
  KitFixture f(true);
  std::vector<std::string> logged;
  f.kit().hooks.logError = [&](std::string_view text) { logged.emplace_back(text); };
  f.kit().config.dropFileType = "LOCAL";
  f.StopReading();
  // A socket that holds a few kilobytes: what the transmit queue holds beyond them stays queued.
  const int socketBytes = 4096;
  ASSERT_EQ(setsockopt(f.kit().line->outputFd(), SOL_SOCKET, SO_SNDBUF, &socketBytes, sizeof socketBytes), 0);
  const std::string chunk(1000, 'q');
  while (f.kit().line->Queue(chunk)) {
  }
  const double start = f.clock().SecondsSinceMidnight();
  EXPECT_THROW(WaitOutputDrained(f.kit()), DoorEnded);
  EXPECT_GE(f.clock().SecondsSinceMidnight() - start, 300);
  EXPECT_EQ(logged, std::vector<std::string>{"User Stopped Reading."});
}

}  // namespace
}  // namespace kesl::link
