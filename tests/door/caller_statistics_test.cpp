// The statistics screen: ten values of the call at their places and colors.
#include "door/caller_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door_fixture.h"

namespace kesl {
namespace {

struct Row {
  int row;
  std::string left;   // at col 29, blue on grey
  std::string right;  // at col 71, red on grey
};

void ExpectRows(testing::DoorFixture& f, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    std::string text = f.Row(r.row);
    EXPECT_EQ(text.substr(27, r.left.size() + 2), " " + r.left + " ") << r.row;
    EXPECT_EQ(text.substr(69, r.right.size() + 2), " " + r.right + " ") << r.row;
    for (size_t i = 0; i < r.left.size(); ++i) {
      EXPECT_EQ(f.Foreground(r.row, 29 + static_cast<int>(i)), 1) << r.row;
      EXPECT_EQ(f.Background(r.row, 29 + static_cast<int>(i)), 7) << r.row;
    }
    for (size_t i = 0; i < r.right.size(); ++i) {
      EXPECT_EQ(f.Foreground(r.row, 71 + static_cast<int>(i)), 4) << r.row;
      EXPECT_EQ(f.Background(r.row, 71 + static_cast<int>(i)), 7) << r.row;
    }
  }
}

TEST(CallerStatisticsTest, TenValuesStandAtTheirPlacesWithoutTheLeadingBlank) {
  testing::DoorFixture f;
  link::DoorKit& kit = f.kit();
  kit.caller.userName = "JOHN DOE";
  kit.caller.securityLevel = 20;
  kit.caller.callClock = "09:41";
  kit.state.nodeNumber = 3;
  kit.state.portNumber = 2;
  kit.state.connectRate = 14400;
  kit.config.networkMode = true;
  kit.config.lockedRate = 38400;
  f.door().call.minutesLeft = 42.5f;
  f.door().call.byteLimit = 700000;
  f.kitFixture().Type("\r");

  door::ShowCallerStatistics(f.door());

  ExpectRows(f, {{6, "JOHN DOE", "3"},
                 {7, "20", "2"},
                 {8, "09:41", "1"},
                 {9, "42.5", "14400"},
                 {10, "700000", "38400"}});
  EXPECT_EQ(kit.line->ReceiveWaiting(), 0u);
}

TEST(CallerStatisticsTest, ValuesTheDropFileDidNotFillShowAsTheyAre) {
  testing::DoorFixture f;
  link::DoorKit& kit = f.kit();
  kit.caller.userName = "SOME CALLER";
  kit.state.nodeNumber = -1;  // a negative number keeps its sign
  kit.state.portNumber = 0;
  kit.state.connectRate = 0;
  f.kitFixture().Type("\r");

  door::ShowCallerStatistics(f.door());

  ExpectRows(f, {{6, "SOME CALLER", "-1"}, {7, "0", "0"}, {8, "", "0"}, {9, "0", "0"}, {10, "0", "0"}});
}

}  // namespace
}  // namespace kesl
