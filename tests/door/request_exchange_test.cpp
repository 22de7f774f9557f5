// The door's lines in the request exchange files: a request line and the
// caller's request record as written, the removal of the caller's own lines
// only, and the busy-marker test with its message.
#include "door/request_exchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "door/door_fixture.h"
#include "support/held_by_another.h"

namespace kesl {
namespace {

bool Exists(testing::DoorFixture& f, const char* name) { return std::filesystem::exists(f.dir().path() / name); }

// A caller in request mode on an off-line disc.
void RequestingCaller(testing::DoorFixture& f) {
  door::DoorCall& call = f.door().call;
  call.callerCode = "AC8";
  call.requestListName = "AC8.OLR";
  call.cdNumber = 123456;
  call.currentCd.name = "Arcade Games";
  call.currentCd.driveRoot = "#:\\";
  call.dirPath = "#:\\GAMES";
  f.kit().caller.userName = "JOHN DOE";
}

TEST(RequestExchangeTest, ARequestLineNamesTheDiscTheTrimmedPathAndTheDate) {
  testing::DoorFixture f;
  RequestingCaller(f);
  f.clock().Set({2026, 3, 7, 9, 30, 0, 6});
  door::AppendRequestedFile(f.door(), "ARCADE.ZIP  ");
  EXPECT_EQ(f.Read("AC8.OLR"), "123456,Arcade Games,#:\\GAMES\\ARCADE.ZIP,03-07-2026\r\n");
  EXPECT_TRUE(f.door().call.requestMade);

  f.door().call.dirPath = "#:\\GAMES\\PUZZLE";
  f.clock().Advance(86400);
  door::AppendRequestedFile(f.door(), " TETRIS.ARJ");
  EXPECT_EQ(f.Read("AC8.OLR"),
            "123456,Arcade Games,#:\\GAMES\\ARCADE.ZIP,03-07-2026\r\n"
            "123456,Arcade Games,#:\\GAMES\\PUZZLE\\TETRIS.ARJ,03-08-2026\r\n");
}

TEST(RequestExchangeTest, TheUserRequestIsAppendedAfterTheOtherCallers) {
  testing::DoorFixture f;
  RequestingCaller(f);
  f.WriteLines("USEROFRL.DAT", {"1F0.OLR,ANN SMITH,12-30-2026"});
  door::AppendUserRequest(f.door());
  EXPECT_EQ(f.Read("USEROFRL.DAT"), "1F0.OLR,ANN SMITH,12-30-2026\r\nAC8.OLR,JOHN DOE,12-31-2026\r\n");
}

TEST(RequestExchangeTest, RemoveUserRequestDropsOnlyTheCallersLineAndAnEmptyFile) {
  testing::DoorFixture f;
  RequestingCaller(f);
  f.WriteLines("USEROFRL.DAT", {
                                   "1F0.OLR,ANN SMITH,12-30-2026",
                                   "AC8.OLR,JOHN DOE,12-30-2026",
                                   "AC80.OLR,JOHN DOEX,12-30-2026",  // a name that merely begins alike
                                   " AC8.OLR ,JOHN DOE,12-31-2026",  // blanks around the field do not count
                                   "AC8.OK,JOHN DOE,12-31-2026",
                               });
  EXPECT_TRUE(door::RemoveUserRequest(f.door()));
  EXPECT_EQ(f.Read("USEROFRL.DAT"),
            "1F0.OLR,ANN SMITH,12-30-2026\r\nAC80.OLR,JOHN DOEX,12-30-2026\r\nAC8.OK,JOHN DOE,12-31-2026\r\n");
  EXPECT_FALSE(Exists(f, "USEROFRL.TMP"));

  f.WriteLines("USEROFRL.DAT", {"AC8.OLR,JOHN DOE,12-30-2026"});
  EXPECT_TRUE(door::RemoveUserRequest(f.door()));
  EXPECT_FALSE(Exists(f, "USEROFRL.DAT"));
  EXPECT_TRUE(door::RemoveUserRequest(f.door()));  // nothing to remove
  EXPECT_FALSE(Exists(f, "USEROFRL.DAT"));
  EXPECT_EQ(f.kitFixture().Sent().find("Try Latter"), std::string::npos);
}

TEST(RequestExchangeTest, RemoveWaitingEntryComparesTheWaitingListFieldOnly) {
  testing::DoorFixture f;
  RequestingCaller(f);
  f.WriteLines("WAITREQF.DAT", {
                                   "AC8.OK,1F0.OK,12-29-2026",  // the name field is not compared
                                   "JOHN DOE,AC8.OK,12-30-2026",
                                   "ANN SMITH,AC80.OK,12-30-2026",
                               });
  EXPECT_TRUE(door::RemoveWaitingEntry(f.door()));
  EXPECT_EQ(f.Read("WAITREQF.DAT"), "AC8.OK,1F0.OK,12-29-2026\r\nANN SMITH,AC80.OK,12-30-2026\r\n");
  EXPECT_FALSE(Exists(f, "WAITREQF.NEW"));

  f.WriteLines("WAITREQF.DAT", {"JOHN DOE , AC8.OK ,12-30-2026"});
  EXPECT_TRUE(door::RemoveWaitingEntry(f.door()));
  EXPECT_FALSE(Exists(f, "WAITREQF.DAT"));
}

// Another program's rewrite holds the temporary file: nothing changes, and
// the caller is told to try later.
TEST(RequestExchangeTest, ARemovalWhileTheTemporaryFileExistsChangesNothing) {
  testing::DoorFixture f;
  RequestingCaller(f);
  f.WriteLines("USEROFRL.DAT", {"AC8.OLR,JOHN DOE,12-30-2026"});
  testing::HeldByAnother requestsTemp(f.dir().path() / "USEROFRL.TMP", "1F0.OLR,ANN SMITH,12-30-2026\r\n");
  f.WriteLines("WAITREQF.DAT", {"JOHN DOE,AC8.OK,12-30-2026"});
  testing::HeldByAnother waitingTemp(f.dir().path() / "WAITREQF.NEW", "");
  f.kitFixture().Sent();

  EXPECT_FALSE(door::RemoveUserRequest(f.door()));
  EXPECT_NE(f.kitFixture().Sent().find("Try Latter, "), std::string::npos);
  EXPECT_FALSE(door::RemoveWaitingEntry(f.door()));

  EXPECT_EQ(f.Read("USEROFRL.DAT"), "AC8.OLR,JOHN DOE,12-30-2026\r\n");
  EXPECT_EQ(f.Read("USEROFRL.TMP"), "1F0.OLR,ANN SMITH,12-30-2026\r\n");
  EXPECT_EQ(f.Read("WAITREQF.DAT"), "JOHN DOE,AC8.OK,12-30-2026\r\n");
  EXPECT_TRUE(Exists(f, "WAITREQF.NEW"));
  EXPECT_EQ(f.ErrorLog(), "");
}

// A temporary file that nobody holds was left by a program that was
// stopped: the removal goes on, and the error log names the leftover.
TEST(RequestExchangeTest, ATemporaryFileLeftByAStoppedProgramIsRemovedAndLogged) {
  testing::DoorFixture f;
  RequestingCaller(f);
  f.WriteLines("USEROFRL.DAT", {"AC8.OLR,JOHN DOE,12-30-2026", "1F0.OLR,ANN SMITH,12-30-2026"});
  f.WriteLines("USEROFRL.TMP", {"1F0.OLR,ANN SMITH,12-30-2026"});
  f.WriteLines("WAITREQF.DAT", {"JOHN DOE,AC8.OK,12-30-2026"});
  f.WriteLines("WAITREQF.NEW", {"ANN SMITH,1F0.OK,12-30-2026"});

  EXPECT_TRUE(door::RemoveUserRequest(f.door()));
  EXPECT_TRUE(door::RemoveWaitingEntry(f.door()));
  EXPECT_EQ(f.Read("USEROFRL.DAT"), "1F0.OLR,ANN SMITH,12-30-2026\r\n");
  EXPECT_FALSE(Exists(f, "WAITREQF.DAT"));
  EXPECT_FALSE(Exists(f, "USEROFRL.TMP"));
  EXPECT_FALSE(Exists(f, "WAITREQF.NEW"));
  const std::string dir = f.dir().str() + "\\";
  EXPECT_EQ(f.ErrorLog(), "! 12-31-2026 12:00:00 KESL v1.2b: " + dir + "USEROFRL.TMP Left Over, Removed.\r\n"
                          "! 12-31-2026 12:00:00 KESL v1.2b: " + dir + "WAITREQF.NEW Left Over, Removed.\r\n");
}

// Busy markers held by living programs make the lock busy; the sysop's CODE.OKT
// does whoever made it. The same names left by stopped programs are
// removed and logged, and the request actions go on.
TEST(RequestExchangeTest, EachBusyMarkerMakesTheLockBusyWithTheTryLaterMessage) {
  for (const std::string name : {"MUOL.LOK", "WAITREQF.NEW", "USEROFRL.TMP", "CODE.OKT"}) {
    testing::DoorFixture f;
    std::optional<testing::HeldByAnother> other;
    if (name == "CODE.OKT") f.WriteLines(name, {"marker"});
    else other.emplace(f.dir().path() / name, "marker");
    f.kitFixture().Sent();
    const double start = f.clock().SecondsSinceMidnight();

    EXPECT_TRUE(door::CheckRequestLock(f.door())) << name;

    EXPECT_EQ(f.clock().SecondsSinceMidnight() - start, 3) << name;
    const std::string sent = f.kitFixture().Sent();
    // At row 16, col 2, in the message color with "Processing" in white.
    EXPECT_TRUE(sent.starts_with("\x1b[16;2f\x1b[1;31;40mTry Latter, \x1b[1;37;40mProcessing"
                                 "\x1b[1;31;40m Data on other Node..."))
        << name << ": " << ::testing::PrintToString(sent);
    EXPECT_EQ(f.Row(16), std::string(80, ' ')) << name;  // erased after its three seconds
    EXPECT_TRUE(Exists(f, name.c_str())) << name;
  }
  for (const std::string name : {"MUOL.LOK", "WAITREQF.NEW", "USEROFRL.TMP"}) {
    testing::DoorFixture f;
    f.WriteLines(name, {"left by a killed program"});
    EXPECT_FALSE(door::CheckRequestLock(f.door())) << name;
    EXPECT_FALSE(Exists(f, name.c_str())) << name;
    EXPECT_EQ(f.ErrorLog(), "! 12-31-2026 12:00:00 KESL v1.2b: " + f.dir().str() + "\\" + name +
                                " Left Over, Removed.\r\n")
        << name;
  }
}

TEST(RequestExchangeTest, WithNoMarkerTheLockIsFreeAndNothingShown) {
  testing::DoorFixture f;
  f.WriteLines("USEROFRL.DAT", {"AC8.OLR,JOHN DOE,12-30-2026"});
  f.WriteLines("WAITREQF.DAT", {"JOHN DOE,AC8.OK,12-30-2026"});
  f.kitFixture().Sent();
  const double start = f.clock().SecondsSinceMidnight();
  EXPECT_FALSE(door::CheckRequestLock(f.door()));
  EXPECT_EQ(f.clock().SecondsSinceMidnight(), start);
  EXPECT_EQ(f.kitFixture().Sent(), "");
}

}  // namespace
}  // namespace kesl
