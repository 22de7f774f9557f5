#include "link/text_function.h"

#include <gtest/gtest.h>

#include <string>

#include "host/clock.h"
#include "link/kit_fixture.h"
#include "support/scratch_dir.h"
#include "support/vterm_screen.h"

namespace kesl::link {
namespace {

using kesl::testing::CurrentDir;
using kesl::testing::KitFixture;
using kesl::testing::ScratchDir;
using kesl::testing::VtermScreen;

// The function's result; "unchanged" when it has none.
std::string Apply(DoorKit& kit, const std::string& word, const std::string& arg) {
  return ApplyTextFunction(kit, word, arg).value_or("unchanged");
}

TEST(ApplyTextFunction, TextWords) {
  struct Case {
    const char* word;
    const char* arg;
    const char* result;
  } cases[] = {
      {"LTRI", "  a b  ", "a b  "},
      {"RTRI", "  a b  ", "  a b"},
      {"LTRIM", "   ", ""},
      {"UPPE", "MiXed 1\x84", "MIXED 1\x84"},  // ASCII letters only; CP437 bytes stay
      {"LOWE", "MiXed \x8E", "mixed \x8E"},
      {"upper", "abc", "ABC"},            // the word in any case,
      {"UppErCase", "abc", "ABC"},        // known by its first four letters
      {"NAME", "o'NEIL mc.DONALD", "O'Neil Mc.Donald"},
      {"NAME", "  jOHN  sMITH ", "John  smith"},  // trimmed; the second blank is the one raised, so s stays low
      {"NAME", "SMITH.", "Smith."},       // a separator at the end changes nothing
      {"NAME", "a..b", "A..b"},           // the character after a separator is skipped, even a separator
      {"NAME", "1st o'x", "1st O'X"},
      {"NAME", "", ""},
      {"NAME", "   ", ""},
      {"UPP", "abc", "unchanged"},        // fewer than four letters: no word
      {"SORT", "abc", "unchanged"},
      {"", "abc", "unchanged"},
  };
  KitFixture fixture(false);
  for (const Case& c : cases)
    EXPECT_EQ(Apply(fixture.kit(), c.word, c.arg), c.result) << c.word << " \"" << c.arg << "\"";
}

TEST(ApplyTextFunction, DayOfTheWeekCountsFromSunday) {
  struct Case {
    host::DateTime date;
    const char* result;
  } cases[] = {
      {{2026, 12, 27, 9, 0, 0, 0}, " 1"},  // Sunday
      {{2026, 12, 31, 9, 0, 0, 4}, " 5"},  // Thursday
      {{2027, 1, 2, 9, 0, 0, 6}, " 7"},    // Saturday
  };
  for (const Case& c : cases) {
    KitFixture fixture(false);
    fixture.clock().Set(c.date);
    EXPECT_EQ(Apply(fixture.kit(), "DAYOFWEEK", ""), c.result) << c.date.dayOfWeek;
  }
}

TEST(ApplyTextFunction, ExistsTestsAFileThatCanBeRead) {
  ScratchDir dir;
  CurrentDir inside(dir.path());
  dir.Write("MENU.ANS", "x");
  std::filesystem::create_directory(dir.path() / "SUB");
  struct Case {
    const char* arg;
    const char* result;
  } cases[] = {{"MENU.ANS", "Y"}, {"menu.ans", "Y"}, {"MISSING.ANS", "N"}, {"SUB", "N"}, {"", "N"}};
  KitFixture fixture(false);
  for (const Case& c : cases) EXPECT_EQ(Apply(fixture.kit(), "EXIST", c.arg), c.result) << c.arg;
}

TEST(MorePrompt, AnswersAndWhatTheCallerSees) {
  struct Case {
    const char* typed;
    const char* answer;
  } cases[] = {{"y", "Y"}, {"Y", "Y"}, {"n", "N"}, {"N", "N"}, {"c", "C"}, {"C", "C"},
               {"x", "Y"}, {" ", "Y"}, {"\r", "Y"}};
  for (const Case& c : cases) {
    KitFixture fixture(true);
    fixture.Type(c.typed);
    EXPECT_EQ(Apply(fixture.kit(), "MORE", ""), c.answer) << c.typed;
    EXPECT_EQ(fixture.kit().state.inputBuffer, c.answer) << c.typed;
    std::string sent = fixture.Sent();
    EXPECT_NE(sent.find("More ["), std::string::npos) << c.typed;
    EXPECT_NE(sent.find("ontinous? "), std::string::npos) << c.typed;
    EXPECT_EQ(sent.find("\r\n"), std::string::npos) << c.typed;  // no line end: the prompt is rubbed out
    VtermScreen caller;
    caller.Feed(sent);
    EXPECT_EQ(caller.RowText(1), "") << c.typed;
    EXPECT_EQ(fixture.screen().cursorRow(), 1) << c.typed;
    EXPECT_EQ(fixture.screen().cursorCol(), 1) << c.typed;
    EXPECT_EQ(fixture.screen().RowText(1), std::string(80, ' ')) << c.typed;
  }
}

TEST(MorePrompt, ShowsItsKeysInLightRed) {
  KitFixture fixture(true);
  fixture.Type("n");
  MorePrompt(fixture.kit());
  std::string sent = fixture.Sent();
  // Before the erase, the caller's screen shows the prompt in yellow with red keys.
  VtermScreen caller;
  caller.Feed(sent.substr(0, sent.find('\b')));
  EXPECT_EQ(caller.RowText(1), "More [Y]es, [N]o, [C]ontinous? n");
  EXPECT_EQ(caller.Foreground(1, 1), 14);
  EXPECT_EQ(caller.Foreground(1, 7), 12);
}

TEST(PressKeyPrompt, WaitsForOneKeyAndLeavesTheResult) {
  KitFixture fixture(true);
  fixture.Type("qz");
  EXPECT_EQ(Apply(fixture.kit(), "PRESS", ""), "unchanged");
  EXPECT_EQ(fixture.kit().state.inputBuffer, "q");
  EXPECT_EQ(fixture.kit().line->ReceiveWaiting(), 1u);  // only one key taken
  std::string sent = fixture.Sent();
  VtermScreen before;
  before.Feed(sent.substr(0, sent.find('\b')));
  EXPECT_EQ(before.RowText(1), std::string(25, ' ') + "Press [ANY KEY] to continue:q");
  VtermScreen after;
  after.Feed(sent);
  EXPECT_EQ(after.RowText(1), "");
}

}  // namespace
}  // namespace kesl::link
