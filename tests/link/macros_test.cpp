/*
 * Checks what ExpandMacro returns for each macro name and what the action macros do to the line
 * and the screen. FillCaller loads known values into a KitFixture's kit, and the tests compare the
 * expanded text with them, down to blanks and NULs. The last test sets ExpandMacro as the kit's
 * hook and runs it through PrintCoded, so the text and the actions meet in one output.
 */
#include "link/macros.h"

#include <gtest/gtest.h>

#include <string>

#include "link/kit_fixture.h"
#include "link/output.h"
#include "support/vterm_screen.h"

namespace kesl::link {
namespace {

using kesl::testing::KitFixture;
using kesl::testing::VtermScreen;

// A caller as a DOOR.SYS reader leaves him: the fields it fills are set, the
// ones no reader fills (expDate, lastTimeOn, upBytes, bytesLeft) are not.
void FillCaller(DoorKit& kit) {
  CallerInfo& caller = kit.caller;
  caller.userName = "JOHN O'NEIL";
  caller.firstName = "JOHN ";
  caller.city = "DALLAS, TX";
  // Twelve characters, so the table shows one blank added to reach 13; homePhone already brings
  // its own.
  caller.dataPhone = "214-555-0100";
  caller.homePhone = "214-555-0199 ";
  caller.lastDateOn = "12-30-2026";
  caller.securityLevel = 110;
  caller.timesOn = 42;
  caller.uploads = 3;
  caller.downloads = -2;
  caller.dlKBytes = 12.5;
  caller.kBytesLimit = 999;
  kit.config.boardName = "The Board";
  kit.state.nodeNumber = 3;
  // 750 minutes since midnight less the clock's 720 leaves the 30 that @MINLEFT@ and @TIMELEFT@
  // expect.
  kit.state.endMinute = 12 * 60 + 30;  // the fixture's clock stands at 12:00:00
}

TEST(ExpandMacro, TheTable) {
  struct Case {
    const char* macro;
    std::string text;
  } cases[] = {
      {"@USER@", "JOHN O'NEIL"},
      {"@FIRSTU@", "JOHN "},
      {"@FIRST@", "John"},
      {"@BOARDNAME@", "The Board"},
      {"@CITY@", "DALLAS, TX" + std::string(14, ' ')},  // 24 wide
      {"@DATAPHONE@", "214-555-0100 "},                  // 13 wide
      {"@HOMEPHONE@", "214-555-0199 "},
      {"@LASTDATEON@", "12-30-2026" + std::string(10, ' ')},
      {"@SECURITY@", " 110"},
      {"@NUMTIMESON@", " 42"},
      {"@UPFILES@", " 3"},
      {"@DLFILES@", "-2"},  // negative: no leading blank
      {"@DLBYTES@", " 12.5"},
      {"@BYTELIMIT@", " 999"},
      {"@NODE@", " 3"},
      {"@MINLEFT@", " 30"},
      {"@TIMELEFT@", " 30"},
      {"@SYSDATE@", "12-31-2026"},
      {"@SYSTIME@", "12:00"},
      // Fields no reader fills: NUL-filled at full width, 0 for numbers.
      {"@EXPDATE@", std::string(20, '\0')},
      {"@LASTTIMEON@", std::string(5, '\0')},
      {"@UPBYTES@", " 0"},
      {"@BYTESLEFT@", " 0"},
      {"@KBLEFT@", " 0"},
      // Names are compared exactly.
      {"@user@", ""},
      {"@USER", ""},
      {"@NOSUCH@", ""},
  };
  KitFixture fixture(false);
  FillCaller(fixture.kit());
  for (const Case& c : cases) EXPECT_EQ(ExpandMacro(fixture.kit(), c.macro), c.text) << c.macro;
}

// A filled field is padded with blanks, an unfilled one with NULs, so the two can be told apart.
// @FIRST@ has no fixed width and gives an empty string instead.
TEST(ExpandMacro, FieldsNeverFilledAreNulsAtTheirWidth) {
  KitFixture fixture(false);
  const DoorKit& kit = fixture.kit();
  EXPECT_EQ(ExpandMacro(kit, "@CITY@"), std::string(CallerInfo::kCityWidth, '\0'));
  EXPECT_EQ(ExpandMacro(kit, "@DATAPHONE@"), std::string(CallerInfo::kDataPhoneWidth, '\0'));
  EXPECT_EQ(ExpandMacro(kit, "@HOMEPHONE@"), std::string(CallerInfo::kHomePhoneWidth, '\0'));
  EXPECT_EQ(ExpandMacro(kit, "@LASTDATEON@"), std::string(CallerInfo::kLastDateOnWidth, '\0'));
  EXPECT_EQ(ExpandMacro(kit, "@FIRST@"), "");
}

// The fraction is dropped, not rounded: 5000 / 1024 is about 4.88 and gives 4, and 1023 bytes give
// 0.
TEST(ExpandMacro, KilobytesLeftIsTheWholePart) {
  struct Case {
    double bytesLeft;
    std::string text;
  } cases[] = {{1023, " 0"}, {1024, " 1"}, {5000, " 4"}, {10485760, " 10240"}};
  for (const Case& c : cases) {
    KitFixture fixture(false);
    fixture.kit().caller.bytesLeft = c.bytesLeft;
    EXPECT_EQ(ExpandMacro(fixture.kit(), "@KBLEFT@"), c.text) << c.bytesLeft;
  }
}

TEST(ExpandMacro, ActionMacrosDoTheirWorkAndGiveNothing) {
  KitFixture beep(true);
  EXPECT_EQ(ExpandMacro(beep.kit(), "@BEEP@"), "");
  EXPECT_EQ(beep.Sent(), "\a");

  KitFixture cls(true);
  PrintLine(cls.kit(), "old text", 0, 0, -5);
  // Takes the old text off the line, so that the next Sent holds the form feed alone.
  cls.Sent();
  EXPECT_EQ(ExpandMacro(cls.kit(), "@CLS@"), "");
  EXPECT_EQ(cls.Sent(), "\f");
  EXPECT_EQ(cls.screen().RowText(1), std::string(80, ' '));

  // Both prompts wait for the caller's key and rub themselves out.
  for (const char* macro : {"@MORE@", "@WAIT@"}) {
    KitFixture prompt(true);
    // Typed before the macro runs, because the expansion does not return until the prompt has its
    // key.
    prompt.Type("n");
    EXPECT_EQ(ExpandMacro(prompt.kit(), macro), "") << macro;
    VtermScreen caller;
    // The bytes go through a terminal model, so the test judges what the caller is left seeing,
    // not how the prompt rubs itself out.
    caller.Feed(prompt.Sent());
    EXPECT_EQ(caller.RowText(1), "") << macro;
    // Nothing left to read means the prompt consumed the key, which would otherwise answer the
    // next input.
    EXPECT_EQ(prompt.kit().line->ReceiveWaiting(), 0u) << macro;
  }
}

TEST(ExpandMacro, TheConstFormDoesNoAction) {
  KitFixture fixture(true);
  // The const reference selects the overload without actions; through fixture.kit() itself the
  // same names would beep, clear or wait.
  const DoorKit& kit = fixture.kit();
  for (const char* macro : {"@BEEP@", "@CLS@", "@MORE@", "@WAIT@"}) EXPECT_EQ(ExpandMacro(kit, macro), "") << macro;
  EXPECT_EQ(fixture.Sent(), "");
}

TEST(ExpandMacro, ServesTheColorCodeInterpreter) {
  KitFixture fixture(true, 0);
  FillCaller(fixture.kit());
  DoorKit& kit = fixture.kit();
  // The lambda holds a non-const kit, so @BEEP@ acts when PrintCoded reaches it.
  kit.hooks.expandMacro = [&kit](std::string_view macro) { return ExpandMacro(kit, macro); };
  PrintCoded(kit, "Hi @FIRST@, level@SECURITY@ on@NODE@@BEEP@!");
  // The blanks before 110 and 3 come from the number format, as the text has none there, and the
  // bell arrives in its place before the "!".
  EXPECT_EQ(fixture.Sent(), "Hi John, level 110 on 3\a!");
}

}  // namespace
}  // namespace kesl::link
