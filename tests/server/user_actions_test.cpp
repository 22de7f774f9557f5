// The server's caller pieces: the user base counts, the statistic list and
// the mail to a waiting caller, on real files with a stand-in MSGPOST.
#include <gtest/gtest.h>

#include "server/server_fixture.h"
#include "server/user_base.h"
#include "server/user_mail.h"
#include "server/user_statistic.h"

namespace kesl::server {
namespace {

using testing::Extended;
using testing::Key;
using testing::ServerFixture;

TEST(UserBase, SeededOnFirstUseThenCountedPerFile) {
  ServerFixture f;
  ASSERT_EQ(UpdateUserBase(f.server(), "JOHN DOE", "95E9", 0), 0);
  EXPECT_EQ(f.Read("USERBASE.DAT"), "Tomas Brell,22ED9,0,0\r\nJOHN DOE,95E9,0,0\r\n");
  ASSERT_EQ(UpdateUserBase(f.server(), "JOHN DOE", "95E9", 1024), 0);
  ASSERT_EQ(UpdateUserBase(f.server(), "ANN", "1F0", 0), 0);
  ASSERT_EQ(UpdateUserBase(f.server(), "JOHN DOE", "95E9", 2048), 0);
  ASSERT_EQ(UpdateUserBase(f.server(), "JOHN DOE", "95E9", 0), 0);  // a caller already there: unchanged
  EXPECT_EQ(f.Read("USERBASE.DAT"), "Tomas Brell,22ED9,0,0\r\nJOHN DOE,95E9,2,3072\r\nANN,1F0,0,0\r\n");
  EXPECT_FALSE(f.Exists("USERBASE.NEW"));
}

TEST(UserStatistic, OneLinePerCallerInItsColumnsAndTheCount) {
  ServerFixture f;
  f.dir().Write("USERBASE.DAT", "Tomas Brell,22ED9,0,0\r\nA CALLER WITH A VERY LONG NAME,95E9,12,345678\r\n");
  testing::ScreenWatch watch(f);
  screen::Toolkit kit(f.screen(), watch);
  Server server(kit, f.server().files, f.server().commands, f.server().clock);
  f.Script(Key("\r"));
  ShowUserStatistic(server);
  ASSERT_EQ(watch.screens.size(), 1u);
  const std::string row6 = watch.screens[0].substr(5 * 81, 80);
  const std::string count = watch.screens[0].substr(22 * 81, 20);
  EXPECT_NE(row6.find("A CALLER WITH A VERY C: 95E9     F: 12     B: 345678    "), std::string::npos) << row6;
  EXPECT_EQ(count, "  2 User(s) Found.  ");
}

TEST(UserStatistic, AMissingOrEmptyUserBaseIsSaidSo) {
  for (bool empty : {false, true}) {
    ServerFixture f;
    if (empty) f.dir().Write("USERBASE.DAT", "");
    testing::ScreenWatch watch(f);
    screen::Toolkit kit(f.screen(), watch);
    Server server(kit, f.server().files, f.server().commands, f.server().clock);
    f.Script(Key("\r"));
    ShowUserStatistic(server);
    EXPECT_TRUE(watch.Shown(1, "No User Base Found.")) << watch.screens.at(0);
    EXPECT_FALSE(f.Exists("USERBASE.DAT"));
  }
}

class UserMail : public ::testing::Test {
 protected:
  UserMail() {
    f.WriteProgram("MSGPOST.EXE", "for a in \"$@\"; do echo \"$a\" >> ARGS; done; cp MAIL.OUT POSTED");
    f.dir().Write("POST2USR.CFG", "poster settings\r\n");
    f.dir().Write("WAITREQF.DAT", "ANN SMITH,1F0.OK,12-29-2026\r\nJOHN DOE,95E9.OK,12-30-2026\r\n");
    f.dir().Write("95E9.OK", "C:\\KESL\\95E9\\ONE.ZIP\r\nC:\\KESL\\95E9\\TWO.ZIP\r\nC:\\KESL\\95E9\\THREE.ARJ\r\n");
  }
  ServerFixture f;
};

TEST_F(UserMail, TheChosenCallerGetsANumberedLineForEachWaitingFile) {
  // The list to the second caller; "GO BACK" at the question; the list
  // again, the second caller, OK.
  const host::LocalInput second[] = {Extended(host::scan::kDown), Key("\r")};
  for (const host::LocalInput& e : second) f.events().Add(e);
  f.Script(Key("\t"), Key("\r"));
  for (const host::LocalInput& e : second) f.events().Add(e);
  f.Script(Key("\r"));
  SendMailToUser(f.server());
  EXPECT_EQ(f.events().left(), 0u);
  EXPECT_EQ(f.Read("POSTED"),
            "From: KESL ZERA Server v1.0\r\nTo: JOHN DOE\r\nSubj: Your OLF-Request\r\n \r\n Dear JOHN DOE,\r\n \r\n"
            " The following files are processed on your Request,\r\n on date 12-30-2026 :\r\n"
            " ----------------------------------------------------\r\n"
            "   1. C:\\KESL\\95E9\\ONE.ZIP\r\n   2. C:\\KESL\\95E9\\TWO.ZIP\r\n   3. C:\\KESL\\95E9\\THREE.ARJ\r\n"
            " ----------------------------------------------------\r\n \r\n"
            " Please, visit KESL-Rom Door and DownLoad your files.\r\n \r\n Thank you, KESL ZERA Server.\r\n");
  EXPECT_EQ(f.Read("ARGS"), "-CPOST2USR.CFG\n-TMAIL.OUT\n");
  EXPECT_FALSE(f.Exists("MAIL.OUT"));
}

TEST_F(UserMail, APosterThatFailsLeavesTheMailInMailOut) {
  ServerFixture g;
  g.WriteProgram("MSGPOST.EXE", "exit 2");
  g.dir().Write("POST2USR.CFG", "x");
  g.dir().Write("WAITREQF.DAT", "ANN SMITH,1F0.OK,12-29-2026\r\n");
  g.dir().Write("1F0.OK", "C:\\KESL\\1F0\\ONE.ZIP\r\n");
  testing::ScreenWatch watch(g);
  screen::Toolkit kit(g.screen(), watch);
  Server server(kit, g.server().files, g.server().commands, g.server().clock);
  g.Script(Key("\r"), Key("\r"), Key("\r"));  // the first caller, YES, OK
  SendMailToUser(server);
  EXPECT_EQ(g.events().left(), 0u);
  bool shown = false;
  for (size_t n = 1; n <= watch.screens.size(); ++n) shown = shown || watch.Shown(n, "MSGPOST failed: MAIL.OUT kept");
  EXPECT_TRUE(shown) << (watch.screens.empty() ? "" : watch.screens.back());
  EXPECT_NE(g.Read("MAIL.OUT").find(" Dear ANN SMITH,"), std::string::npos);
}

// The list line cuts a name to 20 characters; the mail goes to the whole
// name of the record (once "To: A CALLER WITH A VER", a user who does not exist).
TEST_F(UserMail, ALongNameIsAddressedWhole) {
  const std::string name = "A CALLER WITH A VERY LONG1";
  ASSERT_EQ(name.size(), 26u);
  f.dir().Write("WAITREQF.DAT", name + ",95E9.OK,12-30-2026\r\n");
  f.Script(Key("\r"), Key("\r"));
  SendMailToUser(f.server());
  EXPECT_EQ(f.events().left(), 0u);
  const std::string posted = f.Read("POSTED");
  EXPECT_EQ(posted.rfind("From: KESL ZERA Server v1.0\r\nTo: " + name + "\r\nSubj: Your OLF-Request\r\n \r\n Dear " +
                             name + ",\r\n",
                         0),
            0u)
      << posted;
  EXPECT_NE(posted.find("   3. C:\\KESL\\95E9\\THREE.ARJ\r\n"), std::string::npos) << posted;
}

TEST_F(UserMail, CancelledOrRefusedSendsNothing) {
  struct Case {
    std::vector<host::LocalInput> script;
  };
  const std::vector<Case> cases = {
      {{Key("\x1b"), Key("\r")}},                   // Escape in the list, "Cancel ?" YES
      {{Key("\x1b"), Key("\x1b")}},                 // Escape twice
      {{Key("\r"), Key("\x1b")}},                   // Escape at "Send Mail to ANN SMITH ?"
      {{Key("\x1b"), Key("\t"), Key("\r"), Key("\x1b"), Key("\r")}},  // GO BACK, then Cancel
  };
  for (const Case& c : cases) {
    for (const host::LocalInput& e : c.script) f.events().Add(e);
    SendMailToUser(f.server());
    EXPECT_EQ(f.events().left(), 0u);
    EXPECT_FALSE(f.Exists("POSTED"));
    EXPECT_FALSE(f.Exists("MAIL.OUT"));
  }
}

TEST_F(UserMail, MissingPosterSettingsOrWaitingCallersAreSaidSo) {
  struct Case {
    std::string remove;
    std::string message;
  };
  for (const Case& c : {Case{"MSGPOST.EXE", "MSGPOST.EXE not Found."}, Case{"POST2USR.CFG", "POST2USR.CFG not Found."},
                        Case{"WAITREQF.DAT", "No Processed Files Found."}}) {
    ServerFixture g;
    g.WriteProgram("MSGPOST.EXE", "cp MAIL.OUT POSTED");
    g.dir().Write("POST2USR.CFG", "x");
    g.dir().Write("WAITREQF.DAT", "ANN,1F0.OK,12-29-2026\r\n");
    std::filesystem::remove(g.dir().path() / c.remove);
    testing::ScreenWatch watch(g);
    screen::Toolkit kit(g.screen(), watch);
    Server server(kit, g.server().files, g.server().commands, g.server().clock);
    g.Script(Key("\r"));
    SendMailToUser(server);
    EXPECT_TRUE(watch.Shown(1, c.message)) << watch.screens.at(0);
    EXPECT_FALSE(g.Exists("POSTED"));
  }
}

// A waiting list named by anything but a plain name of the work directory
// is not read into the caller's mail.
TEST_F(UserMail, AWaitingListNamedByNoPlainNameIsNotFoundAndNotMailed) {
  f.dir().Write("WAITREQF.DAT", "EVE,NOTES\\X.OK,12-30-2026\r\n");
  f.dir().Write("NOTES/X.OK", "the sysop's secret notes\r\n");
  testing::ScreenWatch watch(f);
  screen::Toolkit kit(f.screen(), watch);
  Server server(kit, f.server().files, f.server().commands, f.server().clock);
  f.Script(Key("\r"), Key("\r"), Key("\r"));  // the caller; OK; "Can't find"
  SendMailToUser(server);
  EXPECT_EQ(f.events().left(), 0u);
  EXPECT_TRUE(watch.Shown(3, "Can't find NOTES\\X.OK")) << watch.screens.back();
  EXPECT_FALSE(f.Exists("POSTED"));
  EXPECT_FALSE(f.Exists("MAIL.OUT"));
}

}  // namespace
}  // namespace kesl::server
