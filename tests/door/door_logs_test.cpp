// The names of a node's logs and the lines appended to them.
#include "door/door_logs.h"

#include <gtest/gtest.h>

#include "door/door_fixture.h"

namespace kesl {
namespace {

// The part before the extension gets "0" and the node number, and the result is cut to eight
// before .LOG goes back on. KESLERROR with node 12 becomes KESLERROR012 and then KESLERRO, so a
// long base can push the node out of the name.
TEST(DoorLogsTest, NameIsTheBasePlusZeroAndNodeCutToEight) {
  struct Case {
    const char* configured;
    int node;
    const char* name;
  } cases[] = {
      {"DOORS.LOG", 1, "DOORS01.LOG"},   {"DOORS.LOG", 3, "DOORS03.LOG"}, {"ERRORS.LOG", 3, "ERRORS03.LOG"},
      {"KESLACT.LOG", 1, "KESLACT0.LOG"}, {"KESLERROR.LOG", 12, "KESLERRO.LOG"}, {"DOORS.LOG", 12, "DOORS012.LOG"},
      {"AB", 1, "AB01.LOG"},  // too short for an extension: taken whole
  };
  for (const Case& c : cases) EXPECT_EQ(door::LogName(c.configured, c.node), c.name) << c.configured;
}

TEST(DoorLogsTest, LinesAreAppendedWithCrLf) {
  testing::DoorFixture f;
  door::WriteActivityLog(f.door(), "+ one");
  door::WriteActivityLog(f.door(), "- two");
  door::WriteErrorLog(f.door(), "! three");
  EXPECT_EQ(f.ActivityLog(), "+ one\r\n- two\r\n");
  EXPECT_EQ(f.ErrorLog(), "! three\r\n");
  // The fake clock has not moved, which is why the next test can spell out whole log lines.
  EXPECT_EQ(door::LogStamp(f.door()), "12-31-2026 12:00:00");
}

TEST(DoorLogsTest, TheDoorsOwnErrorLineCarriesMarkStampAndName) {
  testing::DoorFixture f;
  door::LogDoorError(f.door(), "LAST10C.LOG Error.");
  door::LogRemovedLeftover(f.door(), "C:\\KESL\\REQFILE.BSY");
  EXPECT_EQ(f.ErrorLog(),
            "! 12-31-2026 12:00:00 KESL v1.2b: LAST10C.LOG Error.\r\n"
            "! 12-31-2026 12:00:00 KESL v1.2b: C:\\KESL\\REQFILE.BSY Left Over, Removed.\r\n");
  // Both calls write to the error log alone, even the report of a removed file.
  EXPECT_EQ(f.ActivityLog(), "");
}

}  // namespace
}  // namespace kesl
