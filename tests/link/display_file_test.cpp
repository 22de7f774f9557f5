#include "link/display_file.h"

#include <gtest/gtest.h>

#include <string>

#include "link/input.h"
#include "link/input_fixture.h"
#include "link/kit_fixture.h"
#include "link/macros.h"
#include "support/scratch_dir.h"
#include "support/vterm_screen.h"

namespace kesl::link {
namespace {

using kesl::testing::CurrentDir;
using kesl::testing::InputFixture;
using kesl::testing::KitFixture;
using kesl::testing::ScratchDir;
using kesl::testing::VtermScreen;

std::string LineText(int n) { return "Line " + std::to_string(100 + n).substr(1); }

// A display file of `count` lines "Line 01", "Line 02", ...
std::string NumberedLines(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += LineText(n) + "\r\n";
  return bytes;
}

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// The number of the last line that reached the caller, checking that the
// lines before it came in order; 0 for none.
int LastLineShown(const std::string& sent, int count) {
  int last = 0;
  size_t from = 0;
  for (int n = 1; n <= count; ++n) {
    size_t at = sent.find(LineText(n) + "\r\n", from);
    if (at == std::string::npos) break;
    last = n;
    from = at;
  }
  return sent.find(LineText(last + 1)) == std::string::npos ? last : -1;
}

class DisplayFileTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  CurrentDir inside_{dir_.path()};
};

TEST_F(DisplayFileTest, MorePromptEvery24LinesOfA60LineFile) {
  dir_.Write("LONG.ANS", NumberedLines(60));
  struct Case {
    bool pause;
    const char* typed;  // the caller's answers, typed ahead
    int lastShown;
    size_t prompts;
  } cases[] = {
      {true, "yy", 60, 2},  // stops after lines 24 and 48
      {true, "YN", 48, 2},
      {true, "c", 60, 1},   // C at the first stop: 25 to 60 without stopping
      {true, "n", 24, 1},   // N: nothing more
      {true, "x\r", 60, 2}, // any other key, Enter too, counts as Y
      {false, "", 60, 0},  // no pause: no prompt however long the file
  };
  for (const Case& c : cases) {
    KitFixture fixture(true);
    fixture.kit().state.noDisplayAbort = true;
    fixture.Type(c.typed);
    DisplayFile(fixture.kit(), "LONG.ANS", {.pause = c.pause});
    std::string sent = fixture.Sent();
    EXPECT_EQ(LastLineShown(sent, 60), c.lastShown) << c.pause << " " << c.typed;
    EXPECT_EQ(Count(sent, "ontinous? "), c.prompts) << c.pause << " " << c.typed;
    EXPECT_EQ(fixture.kit().line->ReceiveWaiting(), 0u) << c.typed;
    // Each prompt comes right after its 24th line and is rubbed out.
    if (c.prompts > 0) {
      EXPECT_NE(sent.find(LineText(24) + "\r\n\x1b[1;33;40mMore ["), std::string::npos) << c.typed;
    }
    VtermScreen caller;
    caller.Feed(sent);
    EXPECT_EQ(caller.Find("More"), std::make_pair(0, 0)) << c.typed;
  }
}

TEST_F(DisplayFileTest, MissingFile) {
  struct Case {
    bool waitAtEnd;
    const char* typed;
  } cases[] = {{false, ""}, {true, "k"}};
  for (const Case& c : cases) {
    KitFixture fixture(true);
    fixture.Type(c.typed);
    DisplayFile(fixture.kit(), "NOSUCH.ANS", {.preferGraphics = true, .pause = true, .waitAtEnd = c.waitAtEnd});
    std::string sent = fixture.Sent();
    const std::string line = "\x1b[1;31;40mFile not found - Please report to sysop!\a\r\n";
    EXPECT_EQ(sent.substr(0, line.size()), line) << c.waitAtEnd;
    EXPECT_EQ(Count(sent, "Press ["), static_cast<size_t>(c.waitAtEnd));
    EXPECT_EQ(fixture.kit().line->ReceiveWaiting(), 0u);
    EXPECT_EQ(fixture.screen().RowText(1).substr(0, 40), "File not found - Please report to sysop!");
  }
}

TEST_F(DisplayFileTest, GraphicsVariantForAnsiCallersOnly) {
  struct Case {
    const char* files;  // which of MENU, MENUG exist: "P", "PG"
    int ansiLevel;
    bool preferGraphics;
    const char* shown;
  } cases[] = {
      {"PG", 1, 1, "graphics"}, {"PG", 1, 0, "plain"}, {"PG", 0, 1, "plain"},
      {"PG", 2, 1, "plain"},    {"P", 1, 1, "plain"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    CurrentDir inside(dir.path());
    dir.Write("MENU", "plain\r\n");
    if (std::string(c.files).find('G') != std::string::npos) dir.Write("MENUG", "graphics\r\n");
    KitFixture fixture(true, c.ansiLevel);
    DisplayFile(fixture.kit(), "MENU", {.preferGraphics = c.preferGraphics});
    EXPECT_EQ(fixture.Sent(), std::string(c.shown) + "\r\n") << c.files << c.ansiLevel << c.preferGraphics;
  }
  // A name that already has an extension is cut back to itself, as DOS cuts it.
  dir_.Write("KESLMAIN.ANS", "main\r\n");
  KitFixture fixture(true, 1);
  DisplayFile(fixture.kit(), "KESLMAIN.ANS", {.preferGraphics = true});
  EXPECT_EQ(fixture.Sent(), "main\r\n");
}

TEST_F(DisplayFileTest, AbortKeysWhileAbortIsOn) {
  dir_.Write("TEN.ANS", NumberedLines(10));
  struct Case {
    int noDisplayAbort;
    std::string typed;
    int lastShown;
    size_t leftUnread;
  } cases[] = {
      {0, " ", 1, 0},
      {0, "\x0b", 1, 0},
      {0, "\x18", 1, 0},
      {0, "a", 10, 0},        // another key is read and dropped
      {0, "a ", 2, 0},        // one byte a line: the blank stops after line 2
      {1, " ", 10, 1},        // off: keys typed meanwhile stay for the next prompt
  };
  for (const Case& c : cases) {
    KitFixture fixture(true);
    fixture.kit().state.noDisplayAbort = c.noDisplayAbort;
    fixture.Type(c.typed);
    DisplayFile(fixture.kit(), "TEN.ANS", {.pause = true});
    EXPECT_EQ(LastLineShown(fixture.Sent(), 10), c.lastShown) << c.noDisplayAbort << " [" << c.typed << "]";
    EXPECT_EQ(fixture.kit().line->ReceiveWaiting(), c.leftUnread) << c.noDisplayAbort << " [" << c.typed << "]";
  }
  // The press-a-key prompt still follows an aborted display.
  KitFixture fixture(true);
  fixture.Type(" k");
  DisplayFile(fixture.kit(), "TEN.ANS", {.pause = true, .waitAtEnd = true});
  std::string sent = fixture.Sent();
  EXPECT_EQ(LastLineShown(sent, 10), 1);
  EXPECT_EQ(Count(sent, "Press ["), 1u);
  EXPECT_EQ(fixture.kit().state.inputBuffer, "k");
}

TEST_F(DisplayFileTest, AbortKeysAtTheLocalKeyboard) {
  dir_.Write("TEN.ANS", NumberedLines(10));
  struct Case {
    const char* sysop;   // typed at the local keyboard
    const char* caller;  // typed by the caller
    int lastShown;
  } cases[] = {
      {" ", "", 1},
      {"\x18", "", 1},
      {"a", "", 10},
      {"a", " ", 1},   // a local key reads a caller's byte too; that one stops it
      {"a", "x", 10},  // neither stops it, and both are taken
  };
  for (const Case& c : cases) {
    InputFixture fixture(InputFixture::Options{.remote = true, .localKeyboard = true});
    fixture.kit().state.noDisplayAbort = false;
    fixture.CallerTypes(c.caller);
    fixture.SysopTypes(c.sysop);
    DisplayFile(fixture.kit(), "TEN.ANS");
    EXPECT_EQ(LastLineShown(fixture.Sent(), 10), c.lastShown) << "[" << c.sysop << "] [" << c.caller << "]";
    EXPECT_EQ(fixture.kit().line->ReceiveWaiting(), 0u) << "[" << c.sysop << "] [" << c.caller << "]";
    EXPECT_EQ(PollLocalKey(fixture.kit()), "") << "[" << c.sysop << "] [" << c.caller << "]";
  }
}

TEST_F(DisplayFileTest, AnsiAndCp437BytesPassUnchanged) {
  const std::string art =
      "\x1b[2J\x1b[1;33;44m\xC9\xCD\xCD\xBB\x1b[0m\r\n"
      "\xBA\xB0\xB1\xB2\xDB\xBA \x1b[5;10H\x1b[s\x9B\r\n"
      "\xC8\xCD\xCD\xBC";  // the last line has no line end
  dir_.Write("ART.ANS", art + "\x1a" + "SAUCE00 not for the caller");
  KitFixture fixture(true);
  fixture.screen().SetCursorVisible(false);
  DisplayFile(fixture.kit(), "ART.ANS");
  EXPECT_EQ(fixture.Sent(), art + "\r\n");  // everything up to the Ctrl-Z, each line with CR LF
  EXPECT_TRUE(fixture.screen().cursorVisible());
  // The local window does not interpret ANSI: the bytes stand in its cells.
  EXPECT_EQ(fixture.screen().At(1, 1).ch, 0x1B);
  EXPECT_EQ(fixture.screen().RowText(3), "\xC8\xCD\xCD\xBC" + std::string(76, ' '));
}

TEST_F(DisplayFileTest, ColorCodesAndMacrosInTheFileAreInterpreted) {
  dir_.Write("HELLO.ANS", "@X0EHello @USER@@@!\r\n");
  KitFixture fixture(true);
  DoorKit& kit = fixture.kit();
  kit.caller.userName = "JOHN DOE";
  kit.hooks.expandMacro = [&kit](std::string_view macro) { return ExpandMacro(kit, macro); };
  DisplayFile(kit, "HELLO.ANS");
  EXPECT_EQ(fixture.Sent(), "\x1b[1;33;40mHello JOHN DOE!\r\n");
}

}  // namespace
}  // namespace kesl::link
