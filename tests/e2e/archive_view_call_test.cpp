// The archive view in a whole call, the door started as a board starts it
// (its own standard error kept in a file): the caller sees the archive named
// by its DOS path, and what the archive lister says about a damaged archive
// goes to the node's error log, never to the caller or the door's terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/caller_pty.h"
#include "support/door_process.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/zmodem_terminal.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

TEST(ArchiveViewCall, TheCallerSeesTheDosPathAndADamagedArchivesErrorsGoToTheErrorLogOnly) {
  ScratchDir dir;
  testing::CallerPty caller;
  testing::WriteTestBoard(dir, {.comPort = caller.slavePath()});
  // Archive 1 becomes a real ZIP, rewritten in place so that its directory
  // keeps its time (and the disc its CD number); archive 2 stays no ZIP.
  const std::string zip = testing::RandomZip(dir.path() / "scratch", 1000);
  {
    std::FILE* f = std::fopen((dir.path() / "discs/GAMES/ARCADE" / testing::ArchiveName(1)).c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fwrite(zip.data(), 1, zip.size(), f);
    std::fclose(f);
  }
  testing::DoorProcess door(dir.path() / "KESL", {"DOORCONF.CFG"}, dir.path() / "stderr.txt");
  auto see = [&](const std::string& text) {
    ASSERT_TRUE(caller.Pump(15000, text)) << "waiting for \"" << text << "\"\n" << caller.screen().Text();
    caller.Pump(150);
  };
  auto viewArchive = [&](const std::string& letter) {
    see(testing::kMainMenuTitle);
    ASSERT_TRUE(caller.Type("C\r"));
    see(testing::kDirectoriesTitle);
    ASSERT_TRUE(caller.Type("1\r"));
    see(testing::ArchiveName(5));
    ASSERT_TRUE(caller.Type("Z\r"));
    see("to TAG desired Archive");
    ASSERT_TRUE(caller.Type(letter + "\r"));
  };
  see(testing::kCdListPrompt);
  ASSERT_TRUE(caller.Type("1\r"));

  viewArchive("A");
  see("DATA.BIN");
  EXPECT_NE(caller.screen().Text().find("Archive:  D:\\ARCADE\\" + testing::ArchiveName(1)), std::string::npos)
      << caller.screen().Text();
  ASSERT_TRUE(caller.Type("y"));

  viewArchive("B");
  see("Viewing Error: " + testing::ArchiveName(2) + " could not be listed...");
  see(testing::kMainMenuTitle);
  ASSERT_TRUE(caller.Type("R\r"));
  EXPECT_EQ(door.WaitForExit(caller), 0) << caller.screen().Text();

  EXPECT_EQ(caller.received().find(dir.str()), std::string::npos);  // no Linux path reached the caller
  EXPECT_EQ(caller.received().find("End-of-central-directory"), std::string::npos);
  EXPECT_EQ(ScratchDir::Read(dir.path() / "stderr.txt"), "");
  const std::string errors = ScratchDir::Read(dir.path() / "KESL/ERRORS01.LOG");
  EXPECT_NE(errors.find(" KESL v1.2b: unzip:   End-of-central-directory signature not found."), std::string::npos)
      << errors;
  EXPECT_NE(errors.find(" KESL v1.2b: unzip ended with exit status 9.\r\n"), std::string::npos) << errors;
}

}  // namespace
}  // namespace kesl
