// KESL.CFG and the allowance it gives.
#include "door/door_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "door/door_fixture.h"
#include "host/run_time_error.h"
#include "link/door_kit.h"

namespace kesl {
namespace {

// The thirteen lines stand in the order the door reads them, so a test changes a setting by its
// index, one less than its line number. Overlong and padded values are here on purpose, to
// exercise the cutting and trimming.
std::vector<std::string> Settings(const std::string& cdCount) {
  return {"2 drives",  "E:\\XYZ",  cdCount, "C:\\KESL\\WORK\\DIRECTORY\\TO   ", "9",
          "LINE SIX IS CUT AT TWENTY-FIVE", "C:\\KESL\\COMMENT.TXT   ", "500", "20", "unused", "DOORS.LOG", "ERRORS.LOG",
          " 10 "};
}

TEST(DoorSettingsTest, ThirteenLinesCutTrimmedAndReadAsNumbers) {
  testing::DoorFixture f;
  // The level must be set before the settings are read, since the read also works out the byte
  // limit from it.
  f.kit().caller.securityLevel = 20;
  f.WriteLines("KESL.CFG", Settings("42"));
  door::ReadDoorSettings(f.door());
  const door::DoorSettings& s = f.door().settings;
  // The number is taken from the front of "2 drives" and the words after it are ignored.
  EXPECT_EQ(s.driveCount, 2);
  // Three characters are kept, so XYZ is dropped.
  EXPECT_EQ(s.firstDrive, "E:\\");
  EXPECT_EQ(s.cdCount, 42);                                // 42 is the most the CD list holds
  EXPECT_EQ(s.workDir, "C:\\KESL\\WORK\\DIRECTORY\\TO");  // trailing blanks dropped
  EXPECT_EQ(s.unusedLine6, "LINE SIX IS CUT AT TWENTY");        // first 25 characters
  EXPECT_EQ(s.zipCommentFile, "C:\\KESL\\COMMENT.TXT");
  EXPECT_EQ(s.bytesPerStep, 500);
  EXPECT_EQ(s.globalDownloadLevel, 20);
  EXPECT_EQ(s.activityLogName, "DOORS.LOG");
  EXPECT_EQ(s.errorLogName, "ERRORS.LOG");
  EXPECT_EQ(s.requestLevel, 10);
  EXPECT_EQ(f.door().call.byteLimit, 1000000);  // 500 x floor(20 / 7) x 1000
}

// Only whole steps of seven levels count: level 13 still earns one step of 500,000 bytes, level 14
// earns two, and level 6 earns none.
TEST(DoorSettingsTest, AllowancePerSevenLevels) {
  struct Case {
    int32_t perStep;
    int level;
    int32_t bytes;
  } cases[] = {{500, 6, 0}, {500, 7, 500000}, {500, 13, 500000}, {500, 14, 1000000}, {0, 100, 0}};
  for (const Case& c : cases) EXPECT_EQ(door::ByteAllowance(c.perStep, c.level), c.bytes) << c.level;
}

TEST(DoorSettingsTest, ShortFileIsInputPastEndAndNamedForTheSysop) {
  testing::DoorFixture f;
  std::vector<std::string> lines = Settings("3");
  // Dropping the last line leaves twelve, so the read runs out at the request level.
  lines.resize(12);
  f.WriteLines("KESL.CFG", lines);
  try {
    door::ReadDoorSettings(f.door());
    // Without this the test would pass when nothing is thrown.
    FAIL() << "a short KESL.CFG was accepted";
  } catch (const host::RunTimeError& failure) {
    EXPECT_EQ(failure.number, 62);
  }
  EXPECT_NE(f.screen().RowText(1).find("KESL.CFG has 12 lines; 13 are needed."), std::string::npos);
}

TEST(DoorSettingsTest, MissingFileIsFileNotFound) {
  testing::DoorFixture f;
  // The scratch directory starts without a KESL.CFG, which gives error 53 rather than the 62 of a
  // short file.
  try {
    door::ReadDoorSettings(f.door());
    FAIL();
  } catch (const host::RunTimeError& failure) {
    EXPECT_EQ(failure.number, 53);
  }
}

TEST(DoorSettingsTest, APathLongerThanItsWidthIsReportedWithTheCutTextAndAHint) {
  const std::string linuxPath = "/srv/bbs/doors/kesl/work/directory";
  // The 25th character is the slash after "work", so the cut path still looks like a directory but
  // is not the one configured.
  const std::string notice4 = "KESL.CFG line 4 is longer than 25 characters and reads as \"/srv/bbs/doors/kesl/work/\": "
                              "give the directory a drive letter in KESLHOST.CFG (C: /srv/bbs) and write the path "
                              "with it (C:\\KESL).";
  {
    // Cut, the work directory is not there: the door ends at start, no bare error 76.
    testing::DoorFixture f;
    std::vector<std::string> lines = Settings("3");
    lines[3] = linuxPath;
    f.WriteLines("KESL.CFG", lines);
    EXPECT_THROW(door::ReadDoorSettings(f.door()), link::DoorEnded);
    const std::vector<std::string>& messages = f.kit().startupMessages;
    EXPECT_EQ(messages.at(0), notice4);
    EXPECT_NE(f.screen().RowText(1).find("KESL.CFG line 4 is longer than 25 characters"), std::string::npos);
    EXPECT_EQ(f.kitFixture().Sent().find("line 4"), std::string::npos);  // the sysop's, not the caller's
  }
  {
    // A comment file cut is reported; the call goes on (its downloads go out without the comment).
    testing::DoorFixture f;
    std::vector<std::string> lines = Settings("3");
    // The part added here is 26 characters long by itself, so the line exceeds the width wherever
    // the scratch directory lies.
    lines[6] = f.dir().str() + "/a/long/way/to/COMMENT.TXT";
    f.WriteLines("KESL.CFG", lines);
    door::ReadDoorSettings(f.door());
    ASSERT_EQ(f.kit().startupMessages.size(), 1u);
    // Only the start is compared, because the quoted text after it depends on the scratch
    // directory's path.
    EXPECT_EQ(f.kit().startupMessages[0].rfind("KESL.CFG line 7 is longer than 25 characters and reads as \"", 0), 0u);
    EXPECT_EQ(f.door().settings.zipCommentFile, lines[6].substr(0, 25));
  }
}

TEST(DoorSettingsTest, FortyThreeDiscsEndTheDoorWithALocalMessageOnly) {
  testing::DoorFixture f;
  // 43 is the first count over the limit; the first test shows that 42 is accepted.
  f.WriteLines("KESL.CFG", Settings("43"));
  EXPECT_THROW(door::ReadDoorSettings(f.door()), link::DoorEnded);
  const std::vector<std::string>& messages = f.kit().startupMessages;
  // The message is searched for anywhere in the list, so the test does not depend on its place
  // among other startup messages.
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Number of CD-Disks exceeded maximum of 42 CD-Disks."),
            messages.end());
  EXPECT_EQ(f.kitFixture().Sent().find("exceeded"), std::string::npos);  // not to the caller
}

}  // namespace
}  // namespace kesl
