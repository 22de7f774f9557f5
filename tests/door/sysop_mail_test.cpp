// The sysop's request mail at log-off, posted through MSGPOST: the door's
// command line is recorded and the poster's run scripted (the real command
// interpreter's handling of its arguments is tested with the interpreter).
#include "door/sysop_mail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "host/run_time_error.h"
#include "support/recording_command_runner.h"

namespace kesl {
namespace {

// The command line of the poster with the board's settings and the mail SYS1.MSG.
constexpr char kPostLine[] = "MSGPOST -Cpost2sys.cfg -TSYS1.MSG";

// With its leading blank the rule is 54 characters wide, and the same string closes the callers'
// part as well as opening it.
const std::string kHyphens = " " + std::string(53, '-');

// Each test starts from a complete setup that leads to a posted mail: the poster, its settings,
// two callers and a request list for each. A test then takes away or replaces one part and checks
// what changes. The poster is scripted to read the mail while it runs, because after a successful
// run the file is gone.
class SysopMailTest : public ::testing::Test {
 protected:
  // Also called directly by a test that removes files in a loop, so it has to write every file
  // again and not rely on an empty directory.
  void SetUp() override {
    InstallPoster("MSGPOST.EXE");
    // The poster keeps a copy of the mail named after -T.
    f.commands().Script("MSGPOST", [this](const std::vector<std::string>& arguments) {
      // Dropping the two characters of the switch leaves the file name: "-TSYS1.MSG" reads
      // SYS1.MSG.
      for (const std::string& argument : arguments)
        if (argument.starts_with("-T")) posted = f.Read(argument.substr(2));
      // Exit status 0 is what lets the door delete the mail; with any other outcome scripted
      // below, the file stays.
      return testing::Ran(0);
    });
    f.WriteLines("POST2SYS.CFG", {"; the poster's settings"});
    // A record holds the request list's file name, the caller's name and a date. Only the name
    // reaches the mail, as a numbered heading.
    f.WriteLines("USEROFRL.DAT", {"AC8.OLR,JOHN DOE,12-30-2026", "1F2.OLR,JANE ROE,12-31-2026"});
    f.WriteLines("AC8.OLR", {"1234567,GAMES,#:\\ARCADE\\PACMAN.ZIP,12-30-2026"});
    // Two requests in one list show that the whole list goes under a single heading.
    f.WriteLines("1F2.OLR", {"7654321,TOOLS,#:\\UTIL\\ZIPPER.ZIP,12-31-2026",
                             "7654321,TOOLS,#:\\UTIL\\LISTER.ZIP,12-31-2026"});
  }
  // The poster's file, which the door looks for before it posts.
  void InstallPoster(const std::string& name) { f.dir().Write(name, ""); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(f.dir().path() / name); }
  // Every line gets CR LF, the last one too, so the mail is compared byte for byte.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  // The mail's lines around the callers' part.
  static std::vector<std::string> Mail(const std::vector<std::string>& callers) {
    std::vector<std::string> lines = {"From: KESL ZERA Server v1.0",
                                      "Subj: New OLF-Request",
                                      " ",
                                      " Dear SysOp,",
                                      " ",
                                      " The following Users are Requested files listed below,",
                                      " on date 12-31-2026 :",
                                      kHyphens};
    lines.insert(lines.end(), callers.begin(), callers.end());
    lines.insert(lines.end(), {kHyphens, " ", " Thank you for using Brevantis CD-Rom Door.", " ",
                               " KESL-Rom Door v1.2b and KESL ZERA Server v1.0 - CD-ROM files on-line and off-line."});
    return lines;
  }

  testing::DoorFixture f;
  // Stays empty when the poster never runs or when a test replaces the script, so such tests read
  // SYS1.MSG from the directory instead.
  std::string posted;  // the mail as the poster found it
};

TEST_F(SysopMailTest, ListsEachCallerWithHisRequestsPostsAndDeletesTheMail) {
  door::SendSysopRequestMail(f.door());

  // Request lines are indented by three blanks, and a line with one blank follows each caller, the
  // last one included.
  EXPECT_EQ(posted, Joined(Mail({"1. JOHN DOE",
                                               "   1234567,GAMES,#:\\ARCADE\\PACMAN.ZIP,12-30-2026",
                                               " ",
                                               "2. JANE ROE",
                                               "   7654321,TOOLS,#:\\UTIL\\ZIPPER.ZIP,12-31-2026",
                                               "   7654321,TOOLS,#:\\UTIL\\LISTER.ZIP,12-31-2026",
                                               " "})));
  // The configuration file, the mail file right after -T.
  EXPECT_EQ(f.commands().lines(), std::vector<std::string>{kPostLine});
  EXPECT_FALSE(Exists("SYS1.MSG"));
  EXPECT_EQ(f.ErrorLog(), "");
}

TEST_F(SysopMailTest, NoMailWithoutThePosterItsSettingsOrARequest) {
  for (const char* missing : {"MSGPOST.EXE", "POST2SYS.CFG", "USEROFRL.DAT"}) {
    // Brings back the file removed in the previous round, so exactly one is missing each time: in
    // the second round MSGPOST.EXE is there again and only POST2SYS.CFG is gone.
    SetUp();
    // The scripted poster would run whatever is missing: the door itself decides to post nothing.
    std::filesystem::remove(f.dir().path() / missing);

    door::SendSysopRequestMail(f.door());

    EXPECT_EQ(f.commands().lines(), std::vector<std::string>{}) << missing;
    EXPECT_FALSE(Exists("SYS1.MSG")) << missing;
  }
}

TEST_F(SysopMailTest, AMissingRequestListIsNotedAndTheMailStillGoes) {
  std::filesystem::remove(f.dir().path() / "AC8.OLR");

  door::SendSysopRequestMail(f.door());

  EXPECT_EQ(posted, Joined(Mail({"1. JOHN DOE",
                                               "   (request list AC8.OLR missing)",
                                               " ",
                                               "2. JANE ROE",
                                               "   7654321,TOOLS,#:\\UTIL\\ZIPPER.ZIP,12-31-2026",
                                               "   7654321,TOOLS,#:\\UTIL\\LISTER.ZIP,12-31-2026",
                                               " "})));
  // Comparing the whole log also proves that the missing list is noted once and that nothing else
  // is logged.
  EXPECT_EQ(f.ErrorLog(), "! 12-31-2026 12:00:00 KESL v1.2b: AC8.OLR Not Exist.\r\n");
  EXPECT_FALSE(Exists("SYS1.MSG"));
}

// Both named files exist on the disk, so they are reported missing because of the form of their
// names, a directory part in one and a blank in the other, and not because opening them failed.
TEST_F(SysopMailTest, ARequestListNameThatIsNoPlainNameOfTheWorkDirectoryIsAMissingList) {
  f.WriteLines("NOTES/SECRET.OLR", {"the sysop's own notes"});
  f.WriteLines("SECRET.OLR X", {"a file with a blank in its name"});
  f.WriteLines("USEROFRL.DAT", {"NOTES\\SECRET.OLR,JOHN DOE,12-30-2026", "SECRET.OLR X,JANE ROE,12-31-2026"});

  door::SendSysopRequestMail(f.door());

  EXPECT_EQ(posted, Joined(Mail({"1. JOHN DOE", "   (request list NOTES\\SECRET.OLR missing)", " ",
                                               "2. JANE ROE", "   (request list SECRET.OLR X missing)", " "})));
  EXPECT_NE(f.ErrorLog().find(" KESL v1.2b: NOTES\\SECRET.OLR Not Exist.\r\n"), std::string::npos) << f.ErrorLog();
  EXPECT_NE(f.ErrorLog().find(" KESL v1.2b: SECRET.OLR X Not Exist.\r\n"), std::string::npos) << f.ErrorLog();
}

TEST_F(SysopMailTest, AFullDiskRaisesTheRunTimeErrorAndPostsNothing) {
  // On Linux every write to /dev/full fails for lack of space, so the link makes writing the mail
  // fail without filling a real disk.
  std::filesystem::create_symlink("/dev/full", f.dir().path() / "SYS1.MSG");
  try {
    door::SendSysopRequestMail(f.door());
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "no run-time error";
  } catch (const host::RunTimeError& failure) {
    EXPECT_EQ(failure.number, host::run_time::kDiskFull);
  }
  // The error has to come before the command, or a mail cut short would be posted.
  EXPECT_EQ(f.commands().lines(), std::vector<std::string>{});
}

TEST(SysopMailName, IsSysAndTheNodeNumber) {
  struct Case {
    int node;
    const char* name;
  } cases[] = {{0, "SYS0.MSG"}, {1, "SYS1.MSG"}, {12, "SYS12.MSG"}};
  // The number is not padded: node 1 gives SYS1.MSG and node 12 gives SYS12.MSG.
  for (const Case& c : cases) {
    testing::DoorFixture f(false, c.node);
    EXPECT_EQ(door::SysopMailFileName(f.door()), c.name);
  }
}

TEST_F(SysopMailTest, APosterThatCannotRunLeavesTheMailForTheNextLogOff) {
  // Takes the place of the script from SetUp; the command line is still recorded although the
  // program does not start.
  f.commands().Script("MSGPOST", [](const std::vector<std::string>&) { return testing::NotStarted("Access denied"); });
  door::SendSysopRequestMail(f.door());
  EXPECT_EQ(f.commands().lines(), std::vector<std::string>{kPostLine});
  // The second caller's heading shows that the kept mail goes on past the first caller.
  EXPECT_NE(f.Read("SYS1.MSG").find("2. JANE ROE"), std::string::npos);
  EXPECT_EQ(f.kit().startupMessages, std::vector<std::string>{"Access denied; the sysop mail stays in SYS1.MSG"});
}

TEST_F(SysopMailTest, APosterThatFailsLeavesTheMailItsErrorsInTheErrorLog) {
  f.commands().Script("MSGPOST", [](const std::vector<std::string>&) {
    return testing::Ran(3, {"message base locked"});
  });
  door::SendSysopRequestMail(f.door());
  EXPECT_NE(f.Read("SYS1.MSG").find("2. JANE ROE"), std::string::npos);
  // The search text starts after the time stamp. Each line of the poster's error output is logged
  // behind the program's name, and the exit status gets an entry of its own.
  EXPECT_NE(f.ErrorLog().find(" KESL v1.2b: MSGPOST: message base locked\r\n"), std::string::npos) << f.ErrorLog();
  EXPECT_NE(f.ErrorLog().find(" KESL v1.2b: MSGPOST ended with exit status 3.\r\n"), std::string::npos);
  // The startup message gives the exit status and the file that was kept, while the poster's own
  // words appear only in the error log.
  EXPECT_EQ(f.kit().startupMessages,
            std::vector<std::string>{"MSGPOST ended with exit status 3; the sysop mail stays in SYS1.MSG"});
}

}  // namespace
}  // namespace kesl
