// The sysop's keys: the status flags toggled and shown at once, the exit
// flags, F8, other keys doing nothing, and the shell with the screen saved
// to LXSCREEN.SAV, the caller line held and the keyboard deadline renewed.
#include "link/sysop_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "host/local_keyboard.h"
#include "link/input.h"
#include "link/input_fixture.h"
#include "support/caller_pty.h"
#include "support/scratch_dir.h"

namespace kesl::link {
namespace {

using host::ExtendedKey;
using testing::InputFixture;
namespace scan = host::scan;
namespace keys = testing::keys;

// Seconds since midnight, 43200, the unit in which the deadlines and Now() are compared. The
// fixture's clock starts at this time.
constexpr int kNoon = 12 * 3600;

std::string Key(int scanCode) { return ExtendedKey(scanCode); }

TEST(HandleSysopKey, StatusFlagsToggleAndShowAtOnce) {
  struct Case {
    int scanCode;
    // A pointer to the member, so the same loop can press a key and look at the flag that belongs
    // to it.
    bool CallState::*flag;
    const char* shownOn;   // row 24 from column 40 with the flag set
    const char* shownOff;  // and clear
  } cases[] = {
      {scan::kF1 + 2, &CallState::printerFlag, "(P)", "()"},
      {scan::kF1 + 3, &CallState::pageBellFlag, "(B)", "()"},
      {scan::kF1 + 6, &CallState::callerAlarmFlag, "(A)", "()"},
  };
  for (const Case& c : cases) {
    InputFixture door;
    // Any value would do. It is passed by reference, and the check at the end shows that the key
    // left it alone.
    double deadline = kNoon + 17;
    HandleSysopKey(door.kit(), Key(c.scanCode), deadline);
    // F1 has scan code 59, so subtracting 58 gives the number on the key: 61 is F3.
    EXPECT_TRUE(door.kit().state.*c.flag) << "F" << c.scanCode - 58;
    // Index 39 is column 40. The six characters reach up to the graphics field in column 46, and
    // the expected text is padded with blanks so that leftovers of a longer flag text would show.
    EXPECT_EQ(door.screen().RowText(24).substr(39, 6), std::string(c.shownOn) + std::string(6 - strlen(c.shownOn), ' '));
    // The same key again takes the flag back and redraws the row.
    HandleSysopKey(door.kit(), Key(c.scanCode), deadline);
    EXPECT_FALSE(door.kit().state.*c.flag) << "F" << c.scanCode - 58;
    EXPECT_EQ(door.screen().RowText(24).substr(39, 2), c.shownOff);
    EXPECT_EQ(deadline, kNoon + 17);  // no sysop key restarts the time-out
    EXPECT_EQ(door.Sent(), "");       // nor does the caller see anything
  }
}

// Each key toggles its own flag and clears the other one: Alt-X with N set gives X alone, and
// Alt-X with X set gives neither. The key never turns the other flag on.
TEST(HandleSysopKey, ExitFlagsExcludeEachOther) {
  struct Case {
    int scanCode;
    bool exitBefore, nextBefore;
    bool exitAfter, nextAfter;
    char shown;  // row 25, column 73
  } cases[] = {
      {scan::kAltX, false, false, true, false, 'X'},
      {scan::kAltX, true, false, false, false, ' '},
      {scan::kAltX, false, true, true, false, 'X'},
      {scan::kAltN, false, false, false, true, 'N'},
      {scan::kAltN, false, true, false, false, ' '},
      {scan::kAltN, true, false, false, true, 'N'},
  };
  for (const Case& c : cases) {
    InputFixture door;
    CallState& state = door.kit().state;
    state.exitToDosFlag = c.exitBefore;
    state.sysopNextFlag = c.nextBefore;
    double deadline = 0;
    HandleSysopKey(door.kit(), Key(c.scanCode), deadline);
    std::string what = std::string(c.scanCode == scan::kAltX ? "Alt-X" : "Alt-N") + " from " +
                       std::to_string(c.exitBefore) + "/" + std::to_string(c.nextBefore);
    EXPECT_EQ(state.exitToDosFlag, c.exitAfter) << what;
    EXPECT_EQ(state.sysopNextFlag, c.nextAfter) << what;
    EXPECT_EQ(door.screen().At(25, 73).ch, c.shown) << what;
    // With neither flag set the cell goes back to the plain black on grey of the row, so no
    // colored blank remains.
    EXPECT_EQ(door.screen().At(25, 73).attr, c.shown == ' ' ? host::DoorAttribute(0, 7) : host::DoorAttribute(23, 0))
        << what;
    // Columns 74 to 78, the clock right after the flag, must survive the redraw.
    EXPECT_EQ(door.screen().RowText(25).substr(73, 5), "12:00") << what;
  }
}

TEST(HandleSysopKey, OtherKeysDoNothing) {
  for (int scanCode : {scan::kF1, scan::kF1 + 1, scan::kF1 + 5, scan::kF1 + 8, scan::kF10, scan::kUp, 3}) {
    InputFixture door;
    CallState before = door.kit().state;
    // The whole saved screen is compared, so a change in any row shows up, not only one in the
    // status area.
    std::string screen = door.screen().Save();
    double deadline = 5;
    HandleSysopKey(door.kit(), Key(scanCode), deadline);
    EXPECT_EQ(door.screen().Save(), screen) << "scan code " << scanCode;
    EXPECT_EQ(door.kit().state.printerFlag, before.printerFlag);
    EXPECT_EQ(door.kit().state.pageBellFlag, before.pageBellFlag);
    EXPECT_EQ(door.kit().state.callerAlarmFlag, before.callerAlarmFlag);
    EXPECT_EQ(door.kit().state.exitToDosFlag, before.exitToDosFlag);
    EXPECT_EQ(door.kit().state.sysopNextFlag, before.sysopNextFlag);
    EXPECT_EQ(deadline, 5);
    EXPECT_EQ(door.Sent(), "") << "scan code " << scanCode;
  }
}

TEST(HandleSysopKey, F8SendsTheCallerBack) {
  InputFixture door;
  double deadline = 0;
  // The key ends the door by exception. What was sent before the throw can still be read from the
  // fixture afterwards.
  EXPECT_THROW(HandleSysopKey(door.kit(), Key(scan::kF1 + 7), deadline), DoorEnded);
  std::string sent = door.Sent();
  // Position 0 means that nothing goes out before this message; the closing text follows later.
  EXPECT_EQ(sent.find("\r\n\r\n\r\n\x1b[1;31;40mSysop requested you return to The Test Board...\a\r\n"), 0u) << sent;
  EXPECT_NE(sent.find("Closing Door"), std::string::npos);
}

TEST(HandleSysopKey, KeysAtAPromptChangeTheStatusAreaAtOnce) {
  InputFixture door({.localKeyboard = true});
  // All three keys are queued at the same moment, one minute after noon, while Input is waiting.
  // The sysop's two are handled before the "y" ends the prompt.
  door.Script({{kNoon + 60, [&] {
                  door.SysopTypes(keys::kF3);
                  door.SysopTypes(keys::kAltN);
                  door.CallerTypes("y");  // read in the pass after the sysop's keys
                }}});
  ASSERT_TRUE(door.Input("? ", 0, -1));
  EXPECT_EQ(door.kit().state.inputBuffer, "y");
  EXPECT_EQ(door.Now(), kNoon + 60);  // no redraw of the minute needed
  EXPECT_EQ(door.screen().RowText(24).substr(39, 4), "(P) ");
  EXPECT_EQ(door.screen().At(25, 73).ch, 'N');
}

using testing::ScopedEnv;

// A sysop's shell that notes what it found and ends.
std::string WriteShell(const testing::ScratchDir& dir) {
  // The script leaves its findings as files in the current directory: the number of arguments,
  // whether its three standard streams are a terminal, the size of the saved screen and the
  // terminal modes.
  std::filesystem::path shell = dir.Write("shell.sh",
                                          "#!/bin/sh\n"
                                          "echo \"$#\" > args.txt\n"
                                          "[ -t 0 ] && [ -t 1 ] && [ -t 2 ] && echo yes > tty.txt\n"
                                          "wc -c < LXSCREEN.SAV > saved.txt\n"
                                          "stty -a > modes.txt\n");
  // The file needs its execute permission before it can be started as a program.
  chmod(shell.c_str(), 0755);
  return shell.string();
}

TEST(SysopShell, RunsTheShellOnTheConsoleAndComesBack) {
  testing::ScratchDir dir;
  testing::CurrentDir inside(dir.path());
  // The shell is taken from this variable, so it must be set before the key is handled.
  ScopedEnv shell("SHELL", WriteShell(dir));
  InputFixture door({.localKeyboard = true});
  door.screen().Write("before the shell");
  std::string before = door.screen().Save();
  // At 12:30 the deadline of 12:00:05 has long passed. The check below can therefore only hold if
  // it is counted anew from the return.
  door.clock().Set(host::DateTime{2026, 12, 31, 12, 30, 0, 4});
  double deadline = kNoon + 5;
  HandleSysopKey(door.kit(), Key(scan::kF1 + 4), deadline);

  EXPECT_EQ(testing::ScratchDir::Read(dir.path() / "args.txt"), "0\n");  // started without a command line
  EXPECT_EQ(testing::ScratchDir::Read(dir.path() / "tty.txt"), "yes\n");
  // 80 columns by 25 rows with two bytes per cell make 4000. The file must be complete before the
  // shell starts.
  EXPECT_EQ(testing::ScratchDir::Read(dir.path() / "saved.txt"), "4000\n");
  std::string modes = testing::ScratchDir::Read(dir.path() / "modes.txt");
  // The leading blank matters: stty prints a switched-off mode as "-icanon", which would also
  // match without it.
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;  // the console gave its terminal back
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "LXSCREEN.SAV"));
  // The time of the return plus 300 seconds: 45000 + 300 = 45300.
  EXPECT_EQ(deadline, 12 * 3600 + 30 * 60 + 300);

  std::string sent = door.Sent();
  EXPECT_EQ(sent,
            "\r\n\r\n\x1b[1;36;40mSysop has exited to DOS, please wait...\r\n"
            "\r\n\r\n\x1b[1;36;40mThank you for waiting!\r\n");
  EXPECT_EQ(door.screen().RowText(1).substr(0, 16), "before the shell");
  // The line was held, not closed: the caller is still there.
  door.CallerTypes("k");
  std::string key;
  // A typed byte may take a moment to come through the terminal, so the key is polled for up to
  // 200 passes of about a millisecond.
  for (int i = 0; i < 200 && key.empty(); ++i, usleep(1000)) key = ReadRemoteKey(door.kit());
  EXPECT_EQ(key, "k");
}

TEST(SysopShell, TheReturnRenewsTheKeyboardTimeOut) {
  testing::ScratchDir dir;
  testing::CurrentDir inside(dir.path());
  ScopedEnv shell("SHELL", WriteShell(dir));
  InputFixture door({.localKeyboard = true});
  int expired = -1;
  bool pressed = false;
  // Runs at redraws while Input waits. It presses F5 once, four minutes in, and notes the first
  // time the expiry message is on the screen.
  door.OnRedraw([&] {
    if (!pressed && door.Now() >= kNoon + 240) {
      pressed = true;
      door.SysopTypes(keys::kF5);
    }
    if (expired < 0 && door.Window1().find("keyboard time has expired") != std::string::npos) expired = door.Now();
  });
  EXPECT_FALSE(door.Input("? ", 0, 0));
  EXPECT_TRUE(pressed);
  // The 300 seconds count from the shell's return at 240, which gives 540 seconds after noon.
  EXPECT_EQ(expired, kNoon + 240 + 300);
}

TEST(ScreenSave, RoundTripThroughTheFile) {
  testing::ScratchDir dir;
  testing::CurrentDir inside(dir.path());
  InputFixture door({.remote = false});
  host::ScreenModel& screen = door.screen();
  screen.SetAttribute(0x1e);
  screen.Write("saved text");
  std::string saved = screen.Save();
  SaveScreen(door.kit());
  EXPECT_EQ(testing::ScratchDir::Read(dir.path() / "LXSCREEN.SAV"), saved);
  // Empties the window so that the restore has something to bring back.
  screen.ClearWindow();
  RestoreScreen(door.kit());
  EXPECT_EQ(screen.Save(), saved);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "LXSCREEN.SAV"));
  // No file: the screen stays as it is.
  screen.Write("more");
  std::string now = screen.Save();
  // The first restore removed the file, so this one finds none and must leave the newer text
  // alone.
  RestoreScreen(door.kit());
  EXPECT_EQ(screen.Save(), now);
}

}  // namespace
}  // namespace kesl::link
