// Downloads of the tagged files and the archive view, with DSZ scripted on
// the door's command recorder (its lines kept, the files it was given read)
// and the real raventol and unzip.
#include "door/archive_view.h"
#include "door/transfer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/download_support.h"
#include "door/tag_store.h"
#include "door/watched_line.h"
#include "host/caller_line.h"
#include "host/caller_line_signals.h"
#include "support/caller_pty.h"
#include "text/fields.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kComment = testing::kBoardComment;
using testing::kEmptyZip;

std::string Plain(const std::string& sent) { return testing::PlainText(sent); }

int Count(const std::string& text, const std::string& part) { return testing::CountOf(text, part); }

// A caller's download: the node directory NODE01, disc D: holding GAMES,
// the comment file, a large allowance and an hour left.
class Download {
 public:
  explicit Download(bool remote = true) : f(remote) {
    f.kitFixture().map().SetDrive('D', f.dir().str() + "/CD", true);
    fs::create_directories(f.dir().path() / "CD/GAMES");
    fs::create_directories(f.dir().path() / "NODE01");
    door::Door& door = f.door();
    door.call.nodeDir = "\\NODE01";
    door.call.byteLimit = 10'000'000;
    door.settings.zipCommentFile = f.dir().str() + "/COMMENT.TXT";
    f.dir().Write("COMMENT.TXT", kComment);
    f.kit().state.endMinute = 12 * 60 + 60;  // the fake clock stands at 12:00
  }

  void Disc(const std::string& name, const std::string& bytes) { f.dir().Write("CD/GAMES/" + name, bytes); }
  // A sender that delivers every file it is given; `sent` keeps each one's bytes by name.
  void ScriptedSender() {
    f.commands().Script("DSZ", [this](const std::vector<std::string>& arguments) {
      const testing::FileToSend file = testing::SenderFile(f, arguments);
      sent[file.name] = file.bytes;
      return testing::Ran(0);
    });
  }
  void Tags(const std::vector<std::string>& names) {
    int k = 0;
    for (const std::string& name : names) door::WriteTag(f.door(), ++k, {"D:\\GAMES", name, "     50", " .04"});
    door::WriteTagCount(f.door(), k);
  }
  // The sender's command lines, in order.
  std::vector<std::string> SenderCalls() { return f.commands().LinesOf("DSZ"); }
  // The port number is written with its sign's place, as the door writes numbers.
  std::string SenderCall(const std::string& name) const {
    return "DSZ port  1 ha both sz -r " + f.dir().str() + "\\NODE01\\" + name;
  }
  bool InNode(const std::string& name) const { return fs::exists(f.dir().path() / "NODE01" / name); }
  bool TagFilesGone() const { return !InNode(door::kTagListFile) && !InNode(door::kTagCountFile); }
  std::string DownloadLine(const std::string& name) const {
    return " KESL v1.2b, DownLoad: " + f.dir().str() + "\\NODE01\\" + name + "\r\n";
  }

  testing::DoorFixture f;
  std::map<std::string, std::string> sent;  // what the scripted sender was given, by name
};

TEST(TransferTest, EstimatedMinutesAtTheLineSpeed) {
  struct Case {
    int32_t bytes;
    int32_t connectRate;
    const char* minutes;
  } cases[] = {
      {1'000'000, 14400, " 11.57"},
      {86'400, 14400, " 1"},
      {10, 14400, " .04"},  // 1.157407407407407D-04
      {1'000'000, 2400, " 69.44"},
      {172'800, 0, " 2"},  // a local call counts 14400
  };
  for (const Case& c : cases) {
    testing::DoorFixture f;
    f.kit().state.connectRate = c.connectRate;
    EXPECT_EQ(door::EstimateMinutes(f.door(), c.bytes), c.minutes) << c.bytes << " at " << c.connectRate;
  }
}

// The time is judged before the allowance; a file that just fits either is sent.
TEST(TransferTest, TransferRefusalJudgesTheTimeFirstThenTheBytes) {
  struct Case {
    double minutes;
    float minutesLeft;
    int32_t bytes;
    int32_t byteLimit;
    const char* refusal;
  } cases[] = {
      {2.08, 60, 30'000, 50'000, ""},
      {60, 60, 50'000, 50'000, ""},  // both just fit
      {2.08, 1, 30'000, 50'000, "Transfer Time <@X0F 2.08@X0C> exceeded Remaining Time <@X0F 1@X0C>"},
      {2.08, 1, 30'000, 20'000, "Transfer Time <@X0F 2.08@X0C> exceeded Remaining Time <@X0F 1@X0C>"},
      {.04, 0, 10, 0, "Transfer Time <@X0F .04@X0C> exceeded Remaining Time <@X0F 0@X0C>"},
      {2.08, 60, 30'000, 20'000, "Size of this File <@X0F 30000@X0C> exceeded Remaining Bytes <@X0F 20000@X0C>"},
      {.04, 60, 10, -5, "Size of this File <@X0F 10@X0C> exceeded Remaining Bytes <@X0F-5@X0C>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(door::TransferRefusal(c.minutes, c.minutesLeft, c.bytes, c.byteLimit), c.refusal)
        << c.minutes << " of " << c.minutesLeft << ", " << c.bytes << " of " << c.byteLimit;
}

TEST(TransferTest, RemoteDownloadSendsEachTagCommentingZipsAndGoesOnPastAMissingFile) {
  Download d;
  d.ScriptedSender();
  d.Disc("GAME1.ZIP", kEmptyZip);
  d.Disc("TOOL.ARJ", "ARJ bytes");
  d.Disc("GAME2.ZIP", kEmptyZip);
  d.Tags({"GAME1.ZIP", "TOOL.ARJ", "MISSING.ZIP", "GAME2.ZIP"});

  door::TransferTaggedFiles(d.f.door());

  EXPECT_EQ(d.SenderCalls(), (std::vector<std::string>{d.SenderCall("GAME1.ZIP"), d.SenderCall("TOOL.ARJ"),
                                                       d.SenderCall("GAME2.ZIP")}));
  // ZIP archives went out with the board's comment, the ARJ as it is on the disc.
  EXPECT_EQ(d.sent["GAME1.ZIP"], kEmptyZip.substr(0, 20) + std::string("\x18\0", 2) + kComment);
  EXPECT_EQ(d.sent["GAME2.ZIP"], d.sent["GAME1.ZIP"]);
  EXPECT_EQ(d.sent["TOOL.ARJ"], "ARJ bytes");
  for (const char* name : {"GAME1.ZIP", "TOOL.ARJ", "GAME2.ZIP"}) EXPECT_FALSE(d.InNode(name)) << name;
  EXPECT_TRUE(d.TagFilesGone());

  std::string activity = d.f.ActivityLog();
  EXPECT_EQ(Count(activity, "DownLoad:"), 3) << activity;
  EXPECT_LT(activity.find(d.DownloadLine("GAME1.ZIP")), activity.find(d.DownloadLine("TOOL.ARJ")));
  EXPECT_LT(activity.find(d.DownloadLine("TOOL.ARJ")), activity.find(d.DownloadLine("GAME2.ZIP")));
  EXPECT_EQ(activity.rfind("# 12-31-2026 12:00:", 0), 0u) << activity;
  std::string errors = d.f.ErrorLog();
  EXPECT_EQ(errors.substr(0, 13), "! 12-31-2026 ");
  EXPECT_EQ(errors.substr(21), " KESL v1.2b: D:\\GAMES\\MISSING.ZIP Not Exist.\r\n");

  std::string sent = Plain(d.f.kitFixture().Sent());
  EXPECT_EQ(Count(sent, "Attaching Comment to GAME"), 2) << sent;
  EXPECT_EQ(Count(sent, "Starting Zmodem DownLoad of "), 3);
  EXPECT_NE(sent.find("Transfering MISSING.ZIP  to Hard Disk...    "), std::string::npos);
  EXPECT_NE(sent.find("Transfering Error: D:\\GAMES\\MISSING.ZIP Not Exist...    "), std::string::npos);
}

// A disc file's name may hold "@": it is shown as it is, never as a color
// code or a macro.
TEST(TransferTest, ATagNameIsShownAsItIs) {
  Download d;
  d.ScriptedSender();
  d.Disc("@X4FA@.ZIP", kEmptyZip);
  d.Tags({"@X4FA@.ZIP"});

  door::TransferTaggedFiles(d.f.door());

  std::string sent = Plain(d.f.kitFixture().Sent());
  EXPECT_NE(sent.find("Transfering @X4FA@.ZIP   to Hard Disk..."), std::string::npos) << sent;
  EXPECT_NE(sent.find("Attaching Comment to @X4FA@.ZIP   ..."), std::string::npos) << sent;
  EXPECT_NE(sent.find("Starting Zmodem DownLoad of @X4FA@.ZIP   ..."), std::string::npos) << sent;
}

TEST(TransferTest, OnlyAFileTheSenderDeliveredIsLoggedAndCountedItsErrorsGoToTheErrorLog) {
  Download d;
  // A sender that fails on one file, saying why on its error output.
  d.f.commands().Script("DSZ", [&](const std::vector<std::string>& arguments) {
    if (testing::SenderFile(d.f, arguments).name == "REFUSED.ARJ")
      return testing::Ran(1, {"no Zmodem on the other side"});
    return testing::Ran(0);
  });
  d.Disc("ONE.ARJ", "1");
  d.Disc("REFUSED.ARJ", "2");
  d.Disc("TWO.ARJ", "3");
  d.Tags({"ONE.ARJ", "REFUSED.ARJ", "TWO.ARJ"});

  EXPECT_EQ(door::TransferTaggedFiles(d.f.door()), 2 * 50);  // the bytes tagged for the two delivered

  const std::string activity = d.f.ActivityLog();
  EXPECT_EQ(Count(activity, "DownLoad:"), 2) << activity;
  EXPECT_EQ(activity.find(d.DownloadLine("REFUSED.ARJ")), std::string::npos) << activity;
  const std::string errors = d.f.ErrorLog();
  EXPECT_NE(errors.find(" KESL v1.2b: DSZ: no Zmodem on the other side\r\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find(" KESL v1.2b: DSZ ended with exit status 1.\r\n"), std::string::npos) << errors;
  EXPECT_EQ(Plain(d.f.kitFixture().Sent()).find("no Zmodem"), std::string::npos);
  for (const char* name : {"ONE.ARJ", "REFUSED.ARJ", "TWO.ARJ"}) EXPECT_FALSE(d.InNode(name)) << name;
  EXPECT_TRUE(d.TagFilesGone());
}

TEST(TransferTest, FileBeyondTheTimeOrAllowanceStopsAndDropsTheLaterTags) {
  struct Case {
    const char* what;
    int32_t byteLimit;
    int minutesLeft;
    const char* message;
  } cases[] = {
      // The tag listed 50 bytes; the file on the disc has 30000.
      {"allowance", 20'000, 60, "Size of this File < 30000> exceeded Remaining Bytes < 20000>"},
      {"time", 10'000'000, 1, "Transfer Time < 2.08> exceeded Remaining Time < 1>"},  // 240 characters a second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Download d;
    d.ScriptedSender();
    d.f.door().call.byteLimit = c.byteLimit;
    d.f.kit().state.endMinute = 12 * 60 + c.minutesLeft;
    d.Disc("SMALL.ARJ", std::string(50, 's'));
    d.Disc("LARGE.ARJ", std::string(30'000, 'l'));
    d.Disc("LATER.ARJ", std::string(50, 'e'));
    d.Tags({"SMALL.ARJ", "LARGE.ARJ", "LATER.ARJ"});

    door::TransferTaggedFiles(d.f.door());

    EXPECT_EQ(d.SenderCalls(), std::vector<std::string>{d.SenderCall("SMALL.ARJ")});
    EXPECT_NE(Plain(d.f.kitFixture().Sent()).find(c.message), std::string::npos);
    EXPECT_FALSE(d.InNode("LARGE.ARJ"));
    EXPECT_TRUE(d.TagFilesGone());
    EXPECT_EQ(Count(d.f.ActivityLog(), "DownLoad:"), 1);
    EXPECT_EQ(d.f.door().call.byteLimit, c.byteLimit);  // lowered by the file menu, not here
  }
}

// The allowance is judged on the copy that would go out, its comment included.
TEST(TransferTest, TheAllowanceJudgesTheCommentedCopy) {
  Download d;
  d.ScriptedSender();
  const int32_t commented = static_cast<int32_t>(kEmptyZip.size() + 24);
  d.f.door().call.byteLimit = commented - 1;
  d.Disc("GAME1.ZIP", kEmptyZip);
  d.Tags({"GAME1.ZIP"});

  door::TransferTaggedFiles(d.f.door());

  EXPECT_EQ(d.SenderCalls(), std::vector<std::string>{});
  EXPECT_NE(Plain(d.f.kitFixture().Sent())
                .find("Size of this File < " + std::to_string(commented) + "> exceeded Remaining Bytes < " +
                      std::to_string(commented - 1) + ">"),
            std::string::npos);
}

TEST(TransferTest, LocalCallSendsOnPortOneAndKeepsTheCopies) {
  Download d(false);
  d.ScriptedSender();
  d.f.kit().state.portNumber = 3;
  d.Disc("GAME1.ZIP", kEmptyZip);
  d.Disc("TOOL.ARJ", "ARJ bytes");
  d.Tags({"GAME1.ZIP", "TOOL.ARJ"});

  door::TransferTaggedFiles(d.f.door());

  EXPECT_EQ(d.SenderCalls(), (std::vector<std::string>{d.SenderCall("GAME1.ZIP"), d.SenderCall("TOOL.ARJ")}));
  EXPECT_EQ(d.f.Read("NODE01/GAME1.ZIP"), d.sent["GAME1.ZIP"]);
  EXPECT_EQ(d.f.Read("NODE01/TOOL.ARJ"), "ARJ bytes");
  EXPECT_TRUE(d.TagFilesGone());
  EXPECT_EQ(Count(d.f.ActivityLog(), "DownLoad:"), 2);
}

TEST(TransferTest, SenderThatCannotStartIsReportedAndTheCallGoesOn) {
  Download d;
  testing::ScopedEnv path("PATH", d.f.dir().str() + "/NODE01");  // neither DSZ nor sz anywhere
  d.Disc("ONE.ARJ", "1");
  d.Disc("TWO.ARJ", "2");
  d.Tags({"ONE.ARJ", "TWO.ARJ"});

  door::TransferTaggedFiles(d.f.door());

  std::string errors = d.f.ErrorLog();
  EXPECT_EQ(Count(errors, " KESL v1.2b: Bad command or file name: DSZ"), 2) << errors;
  EXPECT_EQ(Count(Plain(d.f.kitFixture().Sent()), "Transfering Error: Zmodem sender could not be started..."), 2);
  EXPECT_EQ(Count(d.f.ActivityLog(), "DownLoad:"), 0);  // nothing was sent
  EXPECT_FALSE(d.InNode("ONE.ARJ"));
  EXPECT_FALSE(d.InNode("TWO.ARJ"));
  EXPECT_TRUE(d.TagFilesGone());
}

TEST(TransferTest, CallerHangingUpDuringTheTransferEndsTheCallWithNothingLeftBehind) {
  Download d;
  // The caller is gone while the sender runs: the board's hang-up signal reaches the door.
  d.f.commands().Script("DSZ", [](const std::vector<std::string>&) {
    testing::BoardHangsUp();
    return testing::Ran(0);
  });
  d.Disc("ONE.ARJ", "1");
  d.Disc("TWO.ARJ", "2");
  d.Tags({"ONE.ARJ", "TWO.ARJ"});

  EXPECT_THROW(door::TransferTaggedFiles(d.f.door()), link::DoorEnded);
  host::ClearHangUpForTesting();

  EXPECT_EQ(d.SenderCalls(), std::vector<std::string>{d.SenderCall("ONE.ARJ")});
  EXPECT_FALSE(d.InNode("ONE.ARJ"));
  EXPECT_TRUE(d.TagFilesGone());
  EXPECT_NE(d.f.ErrorLog().find(" KESL v1.2b: User Dropped Carrier.\r\n"), std::string::npos);
  EXPECT_EQ(d.f.ActivityLog().find(d.DownloadLine("TWO.ARJ")), std::string::npos);
  EXPECT_EQ(d.f.kit().state.baudRate, 1);  // ended as any carrier loss
}

// Wherever the call ends by the caller hanging up, no copy and no tag file
// stays in the node directory: the hang-up is noticed by the carrier test
// after a sender, or only by the next output (after the comment step of
// the next tag, say, when the test after the sender still found carrier).
TEST(TransferTest, AHangUpAtAnyMomentOfAMultiFileDownloadLeavesTheNodeDirectoryClean) {
  // The sender and RAVENTOL, scripted, do nothing but count their runs; on
  // the run hangUpAt names ("DSZ n" or "RAVENTOL n") the board's hang-up
  // signal comes.
  struct Case {
    const char* moment;
    const char* hangUpAt;  // "" for a caller gone before the download
    std::vector<std::string> sent;
  } cases[] = {
      {"caller gone before the download", "", {}},
      {"during the first file's transfer", "DSZ 1", {"ONE.ARJ"}},
      {"while the second file is commented", "RAVENTOL 1", {"ONE.ARJ"}},
      {"during the second file's transfer", "DSZ 2", {"ONE.ARJ", "TWO.ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    Download d;
    std::map<std::string, int> runs;
    for (const std::string program : {"DSZ", "RAVENTOL"}) {
      d.f.commands().Script(program, [&, program](const std::vector<std::string>&) {
        if (program + " " + std::to_string(++runs[program]) == c.hangUpAt) testing::BoardHangsUp();
        return testing::Ran(0);
      });
    }
    d.Disc("ONE.ARJ", "1");
    d.Disc("TWO.ZIP", kEmptyZip);
    d.Disc("THREE.ARJ", "3");
    d.Tags({"ONE.ARJ", "TWO.ZIP", "THREE.ARJ"});
    if (std::string(c.hangUpAt).empty()) d.f.kitFixture().HangUp();

    EXPECT_THROW(door::TransferTaggedFiles(d.f.door()), link::DoorEnded);
    host::ClearHangUpForTesting();

    std::vector<std::string> senderRuns;
    for (const std::string& name : c.sent) senderRuns.push_back(d.SenderCall(name));
    EXPECT_EQ(d.SenderCalls(), senderRuns);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(d.f.dir().path() / "NODE01"))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_EQ(d.f.kit().state.baudRate, 1);            // ended as any carrier loss
  }
}

// The hostile names of list entries, as tags and as the archive to view.
constexpr const char* kHostileNames[] = {"..\\KESL.CFG", ">..\\KESL.CFG", "A KESL.CFG", "C:KESL.CFG",
                                         "\\KESL.CFG",   "../KESL.CFG",  "..",         "<KESL.CFG"};

// A tag whose name could lead off its directory sends, copies and deletes
// nothing: it is reported as a missing file and the next tag goes on.
TEST(TransferTest, TagsNamingAnythingButAFileOfTheirDirectoryAreMissingFiles) {
  for (const char* hostile : kHostileNames) {
    SCOPED_TRACE(hostile);
    Download d;
    d.ScriptedSender();
    d.f.dir().Write("KESL.CFG", "the board's settings\r\n");
    d.f.dir().Write("CD/KESL.CFG", "a disc file of that name");
    d.Disc("KESL.CFG", "another one");
    d.Disc("GOOD.ARJ", "good");
    d.Tags({hostile, "GOOD.ARJ"});

    door::TransferTaggedFiles(d.f.door());

    EXPECT_EQ(d.SenderCalls(), std::vector<std::string>{d.SenderCall("GOOD.ARJ")});
    EXPECT_EQ(d.f.Read("KESL.CFG"), "the board's settings\r\n");
    EXPECT_EQ(d.f.Read("CD/KESL.CFG"), "a disc file of that name");
    EXPECT_EQ(d.f.Read("CD/GAMES/KESL.CFG"), "another one");
    const std::string path = std::string("D:\\GAMES\\") + hostile;
    EXPECT_NE(d.f.ErrorLog().find(" KESL v1.2b: " + path + " Not Exist.\r\n"), std::string::npos) << d.f.ErrorLog();
    EXPECT_NE(Plain(d.f.kitFixture().Sent()).find("Transfering Error: " + path + " Not Exist...    "),
              std::string::npos);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(d.f.dir().path() / "NODE01"))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
  }
}

// Runs a program found on PATH in the current directory; its exit status.
int RunTool(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

constexpr char kPageLetters[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNn";

TEST(ArchiveViewTest, ListsTheChosenArchivePageByPageWithTheMorePrompt) {
  Download d;
  d.f.dir().Write("FILEDESC.ANS", "FILE DESCRIPTIONS\r\n");
  d.f.dir().Write("NODE01/VZIP.DAT", "an earlier view\r\n");
  // 30 members: unzip -v lists them over two pages of 24 lines.
  std::vector<std::string> zip = {"zip", "-q", "BIG.ZIP"};
  for (int n = 1; n <= 30; ++n) {
    std::string member = "MEMBER" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".TXT";
    d.Disc(member, "member " + std::to_string(n));
    zip.push_back(member);
  }
  {
    testing::CurrentDir disc(d.f.dir().path() / "CD/GAMES");
    ASSERT_EQ(RunTool(zip), 0);
  }
  door::Door& door = d.f.door();
  door.call.filePage[0] = {"SMALL.ZIP   ", "A", "", "", "", "GAMES"};
  door.call.filePage[1] = {"BIG.ZIP     ", "B", "", "", "", "GAMES"};
  door.call.mixedDirPage = true;  // search results: each place has its own directory
  door.call.currentCd.driveRoot = "D:\\";
  d.f.kit().state.noDisplayAbort = true;  // as the door runs: keys typed during a display wait for the prompt
  // B; an "x" the More prompt does not take, N; then any key at the end.
  d.f.kitFixture().Type("B\rxn\r");
  testing::WatchedLine& line = testing::WatchedLine::Install(d.f);  // the caller reads all the time

  door::ViewArchive(door);

  EXPECT_EQ(door.call.filePage[1].letter, "<");
  EXPECT_EQ(door.call.filePage[0].letter, "A");
  EXPECT_EQ(door.call.dirPath, "D:\\GAMES");
  std::string listing = d.f.Read("NODE01/VZIP.DAT");
  EXPECT_NE(listing.find("MEMBER30.TXT"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("an earlier view"), std::string::npos);
  EXPECT_EQ(listing.rfind("Archive:  D:\\GAMES\\BIG.ZIP\n", 0), 0u) << listing;  // its DOS path, as PKUNZIP shows it
  std::string sent = Plain(line.sent());
  EXPECT_EQ(sent.find(d.f.dir().str()), std::string::npos) << sent;  // no Linux path reaches the caller
  EXPECT_EQ(Count(sent, "More [Y]es, [N]o, [C]ontinous? "), 1) << sent;
  EXPECT_NE(sent.find("MEMBER01.TXT"), std::string::npos);
  EXPECT_EQ(sent.find("MEMBER30.TXT"), std::string::npos);  // N ended the listing
  EXPECT_NE(sent.find("Press [ANY KEY] to continue:"), std::string::npos);
  EXPECT_EQ(d.f.Row(1).substr(0, 17), "FILE DESCRIPTIONS");
  EXPECT_EQ(d.f.kit().state.allowedChars, kPageLetters);
}

TEST(ArchiveViewTest, NoPlaceChosenOnlyRemovesTheEarlierListing) {
  for (const char* keys : {"\r", "F\r"}) {  // Enter, and a letter the page does not have
    SCOPED_TRACE(keys);
    Download d;
    d.f.dir().Write("NODE01/VZIP.DAT", "an earlier view\r\n");
    d.f.door().call.filePage[0] = {"SMALL.ZIP   ", "A", "", "", "", ""};
    d.f.door().call.dirPath = "D:\\GAMES";
    d.f.kitFixture().Type(keys);

    door::ViewArchive(d.f.door());

    EXPECT_FALSE(d.InNode("VZIP.DAT"));
    EXPECT_EQ(d.f.door().call.filePage[0].letter, "A");
    EXPECT_EQ(Plain(d.f.kitFixture().Sent()).find("File not found"), std::string::npos);
  }
}

TEST(ArchiveViewTest, ANameThatCouldLeaveItsDirectoryIsNotListedAndReportedMissing) {
  for (const char* hostile : kHostileNames) {
    SCOPED_TRACE(hostile);
    Download d;
    d.f.dir().Write("KESL.CFG", "the board's settings\r\n");
    d.f.door().call.filePage[0] = {text::PadOrCut(hostile, 12), "A", "", "", "", ""};
    d.f.door().call.dirPath = "D:\\GAMES";
    d.f.kitFixture().Type("A\r");

    door::ViewArchive(d.f.door());

    EXPECT_EQ(d.f.Read("KESL.CFG"), "the board's settings\r\n");
    EXPECT_FALSE(d.InNode("VZIP.DAT"));
    const std::string path = std::string("D:\\GAMES\\") + hostile;
    EXPECT_NE(Plain(d.f.kitFixture().Sent()).find("Viewing Error: " + path + " Not Exist...    "), std::string::npos);
    EXPECT_NE(d.f.ErrorLog().find(" KESL v1.2b: " + path + " Not Exist.\r\n"), std::string::npos) << d.f.ErrorLog();
  }
}

TEST(ArchiveViewTest, ADamagedArchiveIsReportedAndTheListersErrorsGoToTheErrorLogOnly) {
  Download d;
  d.Disc("BROKEN.ZIP", "not a ZIP archive at all");
  d.f.door().call.filePage[0] = {"BROKEN.ZIP  ", "A", "", "", "", ""};
  d.f.door().call.dirPath = "D:\\GAMES";
  d.f.kitFixture().Type("A\r");
  testing::WatchedLine& line = testing::WatchedLine::Install(d.f);

  door::ViewArchive(d.f.door());

  const std::string sent = Plain(line.sent());
  EXPECT_NE(sent.find("Viewing Error: BROKEN.ZIP could not be listed..."), std::string::npos) << sent;
  EXPECT_EQ(sent.find("End-of-central-directory"), std::string::npos) << sent;
  const std::string errors = d.f.ErrorLog();
  EXPECT_NE(errors.find(" KESL v1.2b: unzip:   End-of-central-directory signature not found."), std::string::npos)
      << errors;
  EXPECT_NE(errors.find(" KESL v1.2b: unzip ended with exit status 9.\r\n"), std::string::npos) << errors;
  EXPECT_FALSE(d.InNode("VZIP.DAT"));
}

TEST(ArchiveViewTest, AListerThatCannotStartIsReportedAndLogged) {
  Download d;
  d.f.door().call.filePage[0] = {"SMALL.ZIP   ", "A", "", "", "", ""};
  d.f.door().call.dirPath = "D:\\GAMES";
  testing::ScopedEnv noPrograms("PATH", (d.f.dir().path() / "NODE01").string());  // neither PKUNZIP nor unzip
  d.f.kitFixture().Type("A\r");

  door::ViewArchive(d.f.door());

  EXPECT_NE(Plain(d.f.kitFixture().Sent()).find("Viewing Error: Archive lister could not be started..."),
            std::string::npos);
  EXPECT_NE(d.f.ErrorLog().find(" KESL v1.2b: Bad command or file name"), std::string::npos) << d.f.ErrorLog();
  EXPECT_FALSE(d.InNode("VZIP.DAT"));
}

}  // namespace
}  // namespace kesl
