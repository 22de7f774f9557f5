// The catalogue entries and the index header's four parts.
#include "door/cd_catalogue.h"

#include <gtest/gtest.h>

#include "door/door_fixture.h"
#include "host/run_time_error.h"

namespace kesl {
namespace {

TEST(CdCatalogueTest, HeaderSplitsIntoNameTypeNumberAndListDirectory) {
  struct Case {
    const char* header;
    const char* name;
    const char* type;
    int32_t number;
    const char* listDir;
  } cases[] = {
      {"GAMES CD * CD * 123456 * C:\\KESL\\LISTS", "GAMES CD ", "CD", 123456, "C:\\KESL\\LISTS"},
      {"  Blanks  *  HD  *  -42  *  LISTS  ", "  Blanks  ", "HD", -42, "LISTS"},  // the name keeps its blanks
      {"Two*CD*7", "Two", "CD", 0, ""},     // no third star: number and list directory empty
      {"One*CD", "One", "", 0, ""},
      {"None", "", "", 0, ""},
  };
  testing::DoorFixture f;
  for (const Case& c : cases) {
    door::SplitCdHeader(f.door(), c.header);
    const door::DoorCall& call = f.door().call;
    EXPECT_EQ(call.currentCd.name, c.name) << c.header;
    EXPECT_EQ(call.cdType, c.type) << c.header;
    EXPECT_EQ(call.cdNumber, c.number) << c.header;
    EXPECT_EQ(call.cdListDir, c.listDir) << c.header;
  }
}

TEST(CdCatalogueTest, EntryKSkipsSixItemsPerEntry) {
  testing::DoorFixture f;
  f.WriteLines("CDLIST.CFG", {"D:\\,DL,Games,GAMES.IDX,,", "#:\\,RL,\"Utils, old\",UTILS.IDX,a,b"});
  door::ReadCdEntry(f.door(), 2);
  const door::CdEntry& cd = f.door().call.currentCd;
  EXPECT_EQ(cd.driveRoot, "#:\\");
  EXPECT_EQ(cd.status, "RL");
  EXPECT_EQ(cd.name, "Utils, old");
  EXPECT_EQ(cd.indexFile, "UTILS.IDX");
  EXPECT_EQ(cd.spare1, "a");
  EXPECT_EQ(cd.spare2, "b");
}

TEST(CdCatalogueTest, FewerItemsThanAnnouncedAndMissingFilesAreRunTimeErrors) {
  testing::DoorFixture f;
  f.WriteLines("CDLIST.CFG", {"D:\\,DL,Games,GAMES.IDX,,"});
  auto numberOf = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const host::RunTimeError& failure) {
      return failure.number;
    }
    return 0;
  };
  EXPECT_EQ(numberOf([&] { door::ReadCdEntry(f.door(), 2); }), 62);
  EXPECT_EQ(numberOf([&] { door::ReadIndexHeader(f.door(), "GAMES.IDX"); }), 53);
}

}  // namespace
}  // namespace kesl
