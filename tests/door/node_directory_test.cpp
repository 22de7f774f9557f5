// The node directory at start-up: the node from DOOR.SYS, the directory made,
// an earlier call's tags and archive view dropped; other drop files refused.
#include "door/node_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "door/door_fixture.h"
#include "link/door_kit.h"

namespace kesl {
namespace {

TEST(NodeDirectoryTest, NodeFromDoorSysAndLeftoversOfAnEarlierCallDropped) {
  testing::DoorFixture f;
  f.WriteLines("BBS/DOOR.SYS", {"COM1:", "14400", "8", " 12 "});
  f.dir().Write("NODE012/TAGED.LST", "old tags");
  f.dir().Write("NODE012/TAGED.NUM", " 1");
  f.dir().Write("NODE012/VZIP.DAT", "old view");
  f.dir().Write("NODE012/KEEP.ME", "other");
  f.kit().config.dropFileType = "DOORSYS";
  f.kit().config.dropFilePath = (f.dir().path() / "BBS/door.sys").string();  // any case
  door::PrepareNodeDirectory(f.door());
  EXPECT_EQ(f.kit().state.nodeNumber, 12);
  EXPECT_EQ(f.door().call.nodeDir, "\\NODE012");
  for (const char* gone : {"TAGED.LST", "TAGED.NUM", "VZIP.DAT"})
    EXPECT_FALSE(std::filesystem::exists(f.dir().path() / "NODE012" / gone)) << gone;
  EXPECT_TRUE(std::filesystem::exists(f.dir().path() / "NODE012/KEEP.ME"));
  EXPECT_EQ(std::filesystem::current_path(), f.dir().path());

  f.WriteLines("BBS/DOOR.SYS", {"COM1:", "14400", "8", "3"});
  door::PrepareNodeDirectory(f.door());
  EXPECT_TRUE(std::filesystem::is_directory(f.dir().path() / "NODE03"));  // made when missing
}

TEST(NodeDirectoryTest, OtherDropFilesAndAMissingOneEndTheDoorWithMessageAndLog) {
  struct Case {
    const char* type;
    const char* file;
    const char* message;  // the message up to its first color code (it is erased after 5 seconds)
    const char* logged;
  } cases[] = {
      {"PCB14", "PCBOARD.SYS", "KESL System Error: Only ", " KESL v1.2b: Only DOOR.SYS Support.\r\n"},
      {"DOORSYS", "GONE.SYS", "BBS System Error: ", " Not Exist.\r\n"},
  };
  for (const Case& c : cases) {
    testing::DoorFixture f;
    f.dir().Write("PCBOARD.SYS", "x");
    f.kit().config.dropFileType = c.type;
    f.kit().config.dropFilePath = (f.dir().path() / c.file).string();
    EXPECT_THROW(door::PrepareNodeDirectory(f.door()), link::DoorEnded) << c.type;
    std::string sent = f.kitFixture().Sent();
    EXPECT_NE(sent.find(c.message), std::string::npos) << c.type << sent.size();
    EXPECT_NE(f.ErrorLog().find(c.logged), std::string::npos) << f.ErrorLog();
  }
}

}  // namespace
}  // namespace kesl
