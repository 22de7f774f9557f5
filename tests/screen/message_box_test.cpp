// The message box: what it shows, which button each key and click gives,
// the boxes it refuses, and the screen given back afterwards.
#include "screen/message_box.h"

#include <gtest/gtest.h>

#include "screen/toolkit_fixture.h"

namespace kesl::screen {
namespace {

using testing::Click;
using testing::Extended;
using testing::Key;
using testing::ToolkitFixture;

TEST(MessageBox, LinesCentredInABorderedBoxAndTheScreenGivenBack) {
  ToolkitFixture f;
  f.screen().Write("under the box");
  const std::string before = f.screen().Save();
  f.Script(Key("\r"));
  // The box is drawn before the first event is read: look at it then.
  std::string seen;
  struct Peek : EventSource {
    ToolkitFixture& f;
    std::string& seen;
    Peek(ToolkitFixture& fixture, std::string& s) : f(fixture), seen(s) {}
    host::LocalInput Next() override {
      seen = f.Text(9, 10, 61) + "\n" + f.Text(10, 10, 61) + "\n" + f.Text(14, 10, 61);
      return f.events().Next();
    }
  } peek(f, seen);
  Toolkit kit(f.screen(), peek);
  EXPECT_EQ(ShowMessageBox(kit, "First line|Second", 9, 10, 14, 70), 1);
  EXPECT_EQ(seen.substr(0, 1), "\xda");                 // the top-left corner at row 9, col 10
  EXPECT_EQ(seen.substr(60, 1), "\xbf");                // the top-right corner at col 70
  // Inner columns 11 to 69: "First line" centred at column 35.
  EXPECT_NE(seen.find("\n\xb3" + std::string(24, ' ') + "First line" + std::string(25, ' ') + "\xb3"),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("\x10 OK \x11"), std::string::npos) << seen;  // the one button, default-marked
  EXPECT_EQ(f.screen().Save(), before);
}

TEST(MessageBox, KeysAndClicksChooseTheButtons) {
  struct Case {
    std::vector<host::LocalInput> events;
    int answer;
  };
  // Buttons "Yes", "No", "Cancel" spread along the bottom edge of a box from col 10 to 70.
  const std::vector<Case> cases = {
      {{Key("\r")}, 1},
      {{Key(" ")}, 1},
      {{Key("\t"), Key("\r")}, 2},
      {{Key("\t"), Key("\t"), Key("\t"), Key("\r")}, 1},
      {{Extended(host::scan::kShiftTab), Key("\r")}, 3},
      {{Key("\x1b")}, 3},  // Escape gives the Cancel button
      {{Key("x"), Key("\t"), Key(" ")}, 2},
  };
  for (const Case& c : cases) {
    ToolkitFixture f;
    for (const host::LocalInput& e : c.events) f.events().Add(e);
    EXPECT_EQ(ShowMessageBox(f.kit(), "Question", 10, 10, 14, 70, "Yes", "No", "Cancel"), c.answer);
    EXPECT_EQ(f.events().left(), 0u);
  }
}

TEST(MessageBox, AClickOnAButtonChoosesItAndEscapeWithoutCancelGivesNothing) {
  ToolkitFixture f;
  f.Script(Key("\x1b"));
  EXPECT_EQ(ShowMessageBox(f.kit(), "Choose", 9, 10, 15, 70, "Color Display", "Mono Display"), 0);

  // Find the second button on the screen while the box waits, then click it.
  struct ClickSecond : EventSource {
    ToolkitFixture& f;
    explicit ClickSecond(ToolkitFixture& fixture) : f(fixture) {}
    host::LocalInput Next() override {
      for (int col = 1; col <= 80; ++col)
        if (f.Text(15, col, 4) == "Mono") return Click(15, col + 2);
      return Key("\x1b");
    }
  } clicker(f);
  Toolkit kit(f.screen(), clicker);
  EXPECT_EQ(ShowMessageBox(kit, "Choose", 9, 10, 15, 70, "Color Display", "Mono Display"), 2);
}

TEST(MessageBox, BoxesOutsideTheScreenTooSmallOrTooManyAreRefused) {
  struct Case {
    int row1, col1, row2, col2;
  };
  const std::vector<Case> refused = {{1, 10, 5, 70}, {20, 10, 26, 70}, {5, 0, 9, 70},
                                     {5, 10, 9, 81}, {5, 10, 6, 70},   {5, 10, 9, 18}};
  for (const Case& c : refused) {
    ToolkitFixture f;
    const std::string before = f.screen().Save();
    EXPECT_EQ(ShowMessageBox(f.kit(), "x", c.row1, c.col1, c.row2, c.col2), 0);
    EXPECT_EQ(f.screen().Save(), before);
  }
  // Wide enough for "OK": 3 + 2 + 7 = 12 columns.
  ToolkitFixture f;
  f.Script(Key("\r"));
  EXPECT_EQ(ShowMessageBox(f.kit(), "x", 5, 10, 8, 21), 1);

  ToolkitFixture full;
  for (int i = 0; i < WindowStack::kMaxWindows; ++i) ASSERT_TRUE(full.kit().windows.Open({}));
  EXPECT_EQ(ShowMessageBox(full.kit(), "x", 5, 10, 9, 70), 0);
}

}  // namespace
}  // namespace kesl::screen
