// The sysop's chat inside the line editor: started with F10 at any prompt,
// both sides typing in their colors, Enter, word wrap (a line without a
// blank included), Esc giving the interrupted prompt back with the chat's
// minutes credited.
#include "link/chat.h"

#include <gtest/gtest.h>

#include "link/input.h"
#include "link/input_fixture.h"

namespace kesl::link {
namespace {

using testing::InputFixture;
namespace keys = testing::keys;

constexpr int kNoon = 12 * 3600;
constexpr char kCallerColor[] = "\x1b[1;36;40m";  // inputFg 11
constexpr char kSysopColor[] = "\x1b[1;32;40m";   // 10

// Script times are seconds since midnight, so Minute(3) is 12:03.
int Minute(int m) { return kNoon + 60 * m; }

std::string Trimmed(const host::ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(ChatWordWrap, CarriesTheLastWordToANewLine) {
  struct Case {
    const char* what;
    std::string line;  // the chat line so far, from column 1
    std::string row1;  // what stays on its row
    std::string carried;
    std::string sent;
  } cases[] = {
      {"a word to carry", std::string(70, 'a') + " bcdefg", std::string(70, 'a'), "bcdefg",
       [] {
         std::string s;
         // Seven rub-outs take back the six letters of "bcdefg" and the blank before them; the
         // word is then sent again after the CR LF.
         for (int i = 0; i < 7; ++i) s += "\b \b";
         return s + "\r\nbcdefg";
       }()},
      {"a blank at the end", std::string(77, 'a') + " ", std::string(77, 'a'), "", "\b \b\r\n"},
      {"no blank at all", std::string(78, 'x'), std::string(78, 'x'), "", "\r\n"},
      {"the last of several blanks", "one two three", "one two", "three", "\b \b\b \b\b \b\b \b\b \b\b \b\r\nthree"},
  };
  for (const Case& c : cases) {
    InputFixture door;
    // The line is put both on the screen and into inputBuffer, since the wrap has to leave the two
    // in agreement: the carried word becomes the new buffer and the start of the next row.
    door.screen().Write(c.line);
    door.kit().state.inputBuffer = c.line;
    ChatWordWrap(door.kit());
    EXPECT_EQ(door.kit().state.inputBuffer, c.carried) << c.what;
    EXPECT_EQ(Trimmed(door.screen(), 1), c.row1) << c.what;
    EXPECT_EQ(Trimmed(door.screen(), 2), c.carried) << c.what;
    EXPECT_EQ(door.screen().cursorRow(), 2) << c.what;
    EXPECT_EQ(door.screen().cursorCol(), static_cast<int>(c.carried.size()) + 1) << c.what;
    EXPECT_EQ(door.Sent(), c.sent) << c.what;
  }
}

TEST(Chat, StartedAtASingleKeyPromptAndEndedWithEsc) {
  InputFixture door({.localKeyboard = true});
  // The chat has to lift this key set, or "hi" would be refused, and put it back afterwards: at
  // 12:05 the "x" is ignored and "Y" answers the prompt.
  door.kit().state.allowedChars = "YN";
  door.Script({
      {Minute(1), [&] { door.SysopTypes(keys::kF10); }},
      {Minute(2), [&] { door.CallerTypes("hi\x1b\r"); }},  // the caller's Esc is a character
      {Minute(3), [&] { door.SysopTypes(std::string("yo") + keys::kF10); }},  // F10 again does nothing
      {Minute(4), [&] { door.SysopTypes(keys::kEsc); }},
      {Minute(5), [&] { door.CallerTypes("xY"); }},  // the prompt's key set again
  });
  ASSERT_TRUE(door.Input("Continue? ", 0, -1));
  EXPECT_EQ(door.kit().state.inputBuffer, "Y");
  EXPECT_EQ(door.kit().state.allowedChars, "YN");
  // The chat ran from 12:01 to 12:04, which moves the end from 13:00 to 13:03. At 12:05, when the
  // prompt is answered, 58 minutes are left, as the status row shows.
  EXPECT_EQ(door.kit().state.endMinute, 12 * 60 + 60 + 3);  // the chat's three minutes given back
  EXPECT_EQ(door.kit().state.timeCredit, 3);
  EXPECT_NE(door.screen().RowText(24).find("Timeleft :  58"), std::string::npos) << door.screen().RowText(24);

  std::string sent = door.Sent();
  // The color is sent again before each typed character, as the two sides may type in turn on one
  // line.
  std::vector<std::string> inOrder = {
      "\x1b[1;33;40mContinue? ",
      "\r\n\r\n\r\n\x1b[1;37;40mSysop started chat at 12:01\r\n\r\n",
      "\x1b[1;32;40mHello, JOHN DOE. This is Sam Sysop. ",
      std::string(kCallerColor) + "h" + kCallerColor + "i" + kCallerColor + "\x1b" + "\r\n",
      std::string(kSysopColor) + "y" + kSysopColor + "o",
      "\r\n\r\n\r\n\x1b[1;37;40mSysop ended chat at 12:04\r\n\r\n\r\n",
      "\x1b[1;33;40mContinue? \x1b[1;36;40m\x1b[1;36;40mY\r\n",
  };
  // Searching on from the end of the previous part proves the order as well as the presence. The
  // last check makes sure that nothing was sent after the final part.
  size_t at = 0;
  for (const std::string& part : inOrder) {
    size_t found = sent.find(part, at);
    ASSERT_NE(found, std::string::npos) << ::testing::PrintToString(part) << "\nin " << ::testing::PrintToString(sent);
    at = found + part.size();
  }
  EXPECT_EQ(at, sent.size()) << ::testing::PrintToString(sent.substr(at));

  // The local screen: the chat in the sysop's and the caller's colors.
  int row = 0;
  for (int r = 1; r <= 23 && row == 0; ++r)
    if (door.screen().RowText(r).find("Hello, JOHN DOE.") == 0) row = r;
  ASSERT_NE(row, 0);
  EXPECT_EQ(door.screen().At(row, 1).attr, host::DoorAttribute(10, 0));
  EXPECT_EQ(Trimmed(door.screen(), row), "Hello, JOHN DOE. This is Sam Sysop. hi\x1b");
  // The greeting with its closing blank is 36 characters long, so the caller's first letter stands
  // in column 37.
  EXPECT_EQ(door.screen().At(row, 37).attr, host::DoorAttribute(11, 0));
  EXPECT_EQ(Trimmed(door.screen(), row + 1), "yo");
  EXPECT_EQ(door.screen().At(row + 1, 1).attr, host::DoorAttribute(10, 0));
}

TEST(Chat, TheInterruptedLineComesBackWithWhatWasTyped) {
  InputFixture door({.localKeyboard = true});
  door.Script({
      {Minute(0), [&] { door.CallerTypes("abc"); }},
      {Minute(1), [&] { door.SysopTypes(keys::kF10); }},
      {Minute(2), [&] { door.CallerTypes("chat words\r"); }},
      {Minute(3), [&] { door.SysopTypes(keys::kEsc); }},
      {Minute(4), [&] { door.CallerTypes("d\r"); }},
  });
  ASSERT_TRUE(door.Input("Search for: ", 1, 10));
  EXPECT_EQ(door.kit().state.inputBuffer, "abcd");
  std::string window = door.Window1();
  // The search below starts here because the prompt also stands in the window from before the
  // chat, and that first showing must not count.
  size_t ended = window.find("Sysop ended chat at 12:03");
  ASSERT_NE(ended, std::string::npos) << window;
  // The prompt, its line end, and the typed text again.
  EXPECT_NE(window.find("\n\n\nSearch for:\nabcd", ended), std::string::npos) << window;
}

TEST(Chat, TheCallersNameAndWhatIsTypedStayTextNeverCodesOrMacros) {
  InputFixture door({.localKeyboard = true});
  door.kit().caller.userName = "EVIL @WAIT@ @X1Fguy";
  // 78 characters fill the line: the last word, macro and all, is carried to the next.
  const std::string words = "x @WAIT@" + std::string(70, 'w');
  door.Script({
      {Minute(0), [&] { door.CallerTypes("@USER@"); }},
      {Minute(1), [&] { door.SysopTypes(keys::kF10); }},
      {Minute(2), [&] { door.CallerTypes("\r" + words); }},
      {Minute(3), [&] { door.SysopTypes(keys::kEsc); }},
      {Minute(4), [&] { door.CallerTypes("\r"); }},
  });
  ASSERT_TRUE(door.Input("Search for: ", 1, 10));
  EXPECT_EQ(door.kit().state.inputBuffer, "@USER@");
  const std::string window = door.Window1();
  EXPECT_NE(window.find("Hello, EVIL @WAIT@ @X1Fguy. This is Sam Sysop."), std::string::npos) << window;
  EXPECT_NE(window.find("\n@WAIT@" + std::string(70, 'w') + "\n"), std::string::npos) << window;
  EXPECT_NE(window.find("Search for:\n@USER@"), std::string::npos) << window;  // the typed text again, as typed
  // This prompt would have been sent if @WAIT@, in the name or in the typed words, had been run as
  // a macro.
  EXPECT_EQ(door.Sent().find("Press [ANY KEY]"), std::string::npos);
}

TEST(Chat, WordWrapCountsTheGreetingAndALineWithoutBlanksGoesOn) {
  InputFixture door({.localKeyboard = true});
  // After the 36 characters of the greeting, 42 of these fill the line to 78. They are carried
  // down and the other eight follow, so the word ends up whole; if the greeting were not counted,
  // the wrap would come too late.
  const std::string longWord(50, 'w');
  const std::string noBlank(100, 'x');
  door.Script({
      {Minute(1), [&] { door.SysopTypes(keys::kF10); }},
      {Minute(2), [&] { door.CallerTypes(longWord); }},
      {Minute(3), [&] { door.CallerTypes("\r" + noBlank + " end"); }},
      {Minute(4), [&] { door.SysopTypes(keys::kEsc); }},
      {Minute(5), [&] { door.CallerTypes("q"); }},
  });
  ASSERT_TRUE(door.Input("? ", 0, -1));
  EXPECT_EQ(door.kit().state.inputBuffer, "q");
  std::string window = door.Window1();
  // The greeting's last blank is where the long word was carried from.
  EXPECT_NE(window.find("Hello, JOHN DOE. This is Sam Sysop.\n" + longWord + "\n"), std::string::npos) << window;
  // 78 characters fill a line; the rest goes on on the next one.
  EXPECT_NE(window.find("\n" + std::string(78, 'x') + "\n" + std::string(22, 'x') + " end\n"), std::string::npos)
      << window;
}

TEST(Chat, TheKeyboardTimeOutGoesOnAndIsRenewedByEitherSide) {
  InputFixture door({.localKeyboard = true});
  // Five minutes from F10 at 12:01 end at 12:06, and from the sysop's "s" at 12:03 they end at
  // 12:08. Running out at 12:11 therefore shows that the caller's "c" at 12:06 renewed the time,
  // and getting that far that the sysop's key did too.
  std::vector<InputFixture::Step> steps = {
      {Minute(1), [&] { door.SysopTypes(keys::kF10); }},
      {Minute(3), [&] { door.SysopTypes("s"); }},
      {Minute(6), [&] { door.CallerTypes("c"); }},
  };
  size_t next = 0;
  int expired = -1;
  // This hook plays the steps and also notes the time. A step's index is raised as it is taken, so
  // it runs once even if several fall due in the same redraw.
  door.OnRedraw([&] {
    while (next < steps.size() && door.Now() >= steps[next].second) steps[next++].action();
    // Only the first sighting is kept, because the message can still be in the window at later
    // redraws.
    if (expired < 0 && door.Window1().find("keyboard time has expired") != std::string::npos) expired = door.Now();
  });
  EXPECT_FALSE(door.Input("? ", 0, 0));
  EXPECT_EQ(expired, Minute(6) + 300);
}

}  // namespace
}  // namespace kesl::link
