// The caller's waiting files at the door: a line of the waiting list that
// names anything but a file of the caller's waiting directory is a missing
// file, for the download (nothing sent or deleted, the line struck with
// the not-found message) and for declining (nothing deleted).
#include "door/waiting_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/download_support.h"
#include "door/watched_line.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;

// A remote caller with code 1A2B, files waiting in the waiting directory
// 1A2B of the work directory (drive C:), beside the board's own files and
// another caller's, and a file off the drive linked from the waiting
// directory; DSZ is scripted on the door's command recorder.
class WaitingBench {
 public:
  WaitingBench() {
    door::Door& door = f.door();
    f.kitFixture().map().SetDrive('C', f.dir().str(), false);
    door.call.callerCode = "1A2B";
    door.call.byteLimit = 10'000'000;
    f.kit().state.endMinute = 12 * 60 + 60;
    f.dir().Write("KESL.CFG", "the board's settings\r\n");
    f.dir().Write("1A2B/GOOD.ZIP", "the served file");
    f.dir().Write("1A2B/A KESL.CFG", "a name with a blank");
    f.dir().Write("C0DE/THEIRS.ZIP", "another caller's file");
    outside.Write("SECRET.ZIP", "not the board's");
    f.dir().Write("outside/SECRET.ZIP", "not the caller's");
    fs::create_symlink(outside.path() / "SECRET.ZIP", f.dir().path() / "1A2B/LINKED.ZIP");
    f.dir().Write("WAITREQF.DAT", "JOHN DOE,1A2B.OK,12-30-2026\r\n");
    // The sender delivers every file; `sent` keeps each one's bytes by name.
    f.commands().Script("DSZ", [this](const std::vector<std::string>& arguments) {
      const testing::FileToSend file = testing::SenderFile(f, arguments);
      sent[file.name] = file.bytes;
      return testing::Ran(0);
    });
  }

  std::string Work(const std::string& relative) const { return f.dir().str() + "/" + relative; }
  // The waiting list: the hostile lines, then the served file.
  void List(const std::vector<std::string>& hostile) {
    std::vector<std::string> lines = hostile;
    lines.push_back(Work("1A2B/GOOD.ZIP"));
    f.WriteLines("1A2B.OK", lines);
  }
  // Every file the hostile lines could reach, as it was.
  void ExpectUntouched() const {
    EXPECT_EQ(f.Read("KESL.CFG"), "the board's settings\r\n");
    EXPECT_EQ(f.Read("1A2B/A KESL.CFG"), "a name with a blank");
    EXPECT_EQ(f.Read("C0DE/THEIRS.ZIP"), "another caller's file");
    EXPECT_EQ(f.Read("outside/SECRET.ZIP"), "not the caller's");
    EXPECT_EQ(testing::ScratchDir::Read(outside.path() / "SECRET.ZIP"), "not the board's");
  }
  std::string Plain() const { return testing::PlainText(line.sent()); }

  testing::ScratchDir outside;  // off every drive
  testing::DoorFixture f;
  testing::WatchedLine& line = testing::WatchedLine::Install(f);
  std::map<std::string, std::string> sent;  // what the scripted sender was given, by name
};

// Waiting-list lines that name no file of the caller's waiting directory.
std::vector<std::string> HostileLines(const WaitingBench& bench) {
  return {bench.Work("KESL.CFG"),           bench.Work("1A2B\\..\\KESL.CFG"),  bench.Work("1A2B/../KESL.CFG"),
          bench.Work("1A2B\\A KESL.CFG"),   bench.Work("1A2B\\>..\\KESL.CFG"), bench.Work("C0DE\\THEIRS.ZIP"),
          bench.Work("outside/SECRET.ZIP"), bench.Work("1A2B\\LINKED.ZIP"),    "KESL.CFG"};
}

TEST(WaitingFiles, LinesNamingNoFileOfTheWaitingDirectoryAreMissingFilesForTheDownload) {
  WaitingBench bench;
  const std::vector<std::string> hostile = HostileLines(bench);
  bench.List(hostile);

  door::CollectWaitingFiles(bench.f.door());

  // Only the served file was sent (the port number with its sign's place, as the door writes numbers).
  EXPECT_EQ(bench.f.commands().lines(),
            std::vector<std::string>{"DSZ port  1 ha both sz -r " + bench.Work("1A2B/GOOD.ZIP")});
  EXPECT_EQ(bench.sent, (std::map<std::string, std::string>{{"GOOD.ZIP", "the served file"}}));
  bench.ExpectUntouched();
  const std::string sent = bench.Plain();
  const std::string errors = bench.f.ErrorLog();
  for (const std::string& line : hostile) {
    EXPECT_NE(sent.find("Transfering Error: " + line + " Not Exist...    "), std::string::npos) << line;
    EXPECT_NE(errors.find(" KESL v1.2b: " + line + " Not Exist.\r\n"), std::string::npos) << line;
  }
  // The lines that name nothing are struck with the file sent: nothing waits any more.
  EXPECT_FALSE(fs::exists(bench.f.dir().path() / "1A2B.OK"));
  EXPECT_FALSE(fs::exists(bench.f.dir().path() / "1A2B/GOOD.ZIP"));
  EXPECT_FALSE(fs::exists(bench.f.dir().path() / "WAITREQF.DAT"));
}

TEST(WaitingFiles, DecliningDeletesOnlyFilesOfTheWaitingDirectory) {
  WaitingBench bench;
  bench.List(HostileLines(bench));

  door::DeclineWaitingFiles(bench.f.door());

  bench.ExpectUntouched();
  EXPECT_TRUE(fs::is_symlink(bench.f.dir().path() / "1A2B/LINKED.ZIP"));
  EXPECT_FALSE(fs::exists(bench.f.dir().path() / "1A2B/GOOD.ZIP"));
  EXPECT_FALSE(fs::exists(bench.f.dir().path() / "1A2B.OK"));
  EXPECT_FALSE(fs::exists(bench.f.dir().path() / "WAITREQF.DAT"));
  EXPECT_EQ(bench.f.commands().lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kesl
