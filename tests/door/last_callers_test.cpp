// The last-callers list: growing to ten, dropping the oldest after that, the
// record layout, the busy sign NO of another node, and the L screen.
#include "door/last_callers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/door_logs.h"
#include "host/held_file.h"
#include "link/input.h"
#include "link/kit_parts.h"
#include "support/clock_with_event.h"
#include "support/held_by_another.h"

namespace kesl {
namespace {

using testing::ClockWithEvent;

std::string Blanks(size_t n) { return std::string(n, ' '); }

std::string NameField(const std::string& name) { return name + Blanks(26 - name.size()); }

// Ten calls of CALLER 1 .. CALLER 10, one a minute from noon.
void FillList(testing::DoorFixture& f) {
  for (int call = 1; call <= 10; ++call) {
    f.kit().caller.userName = "CALLER " + std::to_string(call);
    door::UpdateLastCallers(f.door());
    f.clock().Advance(60);
  }
}

bool Exists(testing::DoorFixture& f, const char* name) { return std::filesystem::exists(f.dir().path() / name); }

TEST(LastCallersTest, TheEleventhCallDropsTheOldestAndTheCountStaysTen) {
  testing::DoorFixture f;
  for (int call = 1; call <= 11; ++call) {
    f.kit().caller.userName = "CALLER " + std::to_string(call);
    door::UpdateLastCallers(f.door());
    EXPECT_EQ(f.Read("LAST10C.NUM"), call < 10 ? " " + std::to_string(call) + " " : " 10") << call;
    EXPECT_EQ(f.Read("LAST10C.LOG").size(), static_cast<size_t>(46 * std::min(call, 10))) << call;
    f.clock().Advance(61);
  }
  std::string list = f.Read("LAST10C.LOG");
  ASSERT_EQ(list.size(), 460u);
  EXPECT_EQ(list.substr(0, 46), "12-31-202612:01:01" + NameField("CALLER 2") + " 1");
  EXPECT_EQ(list.substr(9 * 46), "12-31-202612:10:10" + NameField("CALLER 11") + " 1");
  for (int k = 1; k <= 10; ++k)  // oldest first
    EXPECT_EQ(list.substr((k - 1) * 46 + 18, 26), NameField("CALLER " + std::to_string(k + 1))) << k;
  EXPECT_FALSE(Exists(f, "NO"));
  EXPECT_FALSE(Exists(f, "LAST10C.TMP"));
}

// The full list's replacement left under way while the door goes on: NO
// held meanwhile, the list and NO right at the finish whatever the current
// directory is by then, finished by the door's next wait, and by a door
// that ends before.
TEST(LastCallersTest, AReplacementLeftUnderWayEndsAtItsFinishOrWithTheDoor) {
  testing::DoorFixture f;
  FillList(f);
  f.kit().caller.userName = "CALLER 11";
  door::StartLastCallersUpdate(f.door());
  EXPECT_EQ(host::RemoveLeftover(f.kit().files, "NO"), host::LeftoverTest::kHeld);
  std::filesystem::create_directories(f.dir().path() / "ELSEWHERE");
  ASSERT_EQ(f.kit().files.ChangeDir("ELSEWHERE"), 0);
  door::FinishLastCallersUpdate(f.door());
  EXPECT_EQ(f.Read("LAST10C.LOG").substr(9 * 46 + 18, 26), NameField("CALLER 11"));
  EXPECT_FALSE(Exists(f, "NO"));
  EXPECT_FALSE(Exists(f, "LAST10C.TMP"));
  EXPECT_EQ(f.Read("LAST10C.NUM"), " 10");

  // The door's next wait finishes it: NO is held no longer than the sync.
  f.kit().caller.userName = "CALLER 12";
  door::StartLastCallersUpdate(f.door());
  link::WaitForInput(f.kit(), true, 0);
  EXPECT_FALSE(Exists(f, "NO"));
  EXPECT_EQ(f.Read("LAST10C.LOG").substr(9 * 46 + 18, 26), NameField("CALLER 12"));

  {
    door::Door ending(f.kit());
    ending.settings = f.door().settings;
    f.kit().caller.userName = "CALLER 13";
    door::StartLastCallersUpdate(ending);
  }
  EXPECT_FALSE(f.kit().hooks.beforeWait);  // the ended door left nothing for the kit to call
  EXPECT_EQ(f.Read("LAST10C.LOG").substr(9 * 46 + 18, 26), NameField("CALLER 13"));
  EXPECT_EQ(f.Read("LAST10C.LOG").substr(8 * 46 + 18, 26), NameField("CALLER 12"));
  EXPECT_FALSE(Exists(f, "NO"));
  EXPECT_FALSE(Exists(f, "LAST10C.TMP"));
}

TEST(LastCallersTest, RecordCutsTheNameTo26AndTheNodeTextTo2) {
  struct Case {
    int node;
    std::string name;
    std::string record;
  } cases[] = {
      {1, "JOHN DOE", "12-31-202612:00:00JOHN DOE" + Blanks(18) + " 1"},
      {5, "", "12-31-202612:00:00" + Blanks(26) + " 5"},
      {12, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "12-31-202612:00:00ABCDEFGHIJKLMNOPQRSTUVWXYZ 1"},
  };
  for (const Case& c : cases) {
    testing::DoorFixture f(true, c.node);
    f.kit().caller.userName = c.name;
    door::UpdateLastCallers(f.door());
    EXPECT_EQ(f.Read("LAST10C.LOG"), c.record) << c.node;
    EXPECT_EQ(f.Read("LAST10C.NUM"), " 1 ") << c.node;
  }
}

TEST(LastCallersTest, ABusySignThatStaysIsReportedAndTheListIsLeft) {
  testing::DoorFixture f;
  FillList(f);
  const std::string list = f.Read("LAST10C.LOG");
  testing::HeldByAnother otherNode(f.dir().path() / "NO", "another node\r\n");
  f.kitFixture().Sent();
  double start = f.clock().SecondsSinceMidnight();

  door::UpdateLastCallers(f.door());

  EXPECT_EQ(f.Read("LAST10C.LOG"), list);
  EXPECT_EQ(f.Read("LAST10C.NUM"), " 10");
  EXPECT_EQ(f.Read("NO"), "another node\r\n");  // the other node's sign is not touched
  EXPECT_EQ(f.ErrorLog(), "! 12-31-2026 12:10:05 KESL v1.2b: LAST10C.LOG Error.\r\n");
  EXPECT_NE(f.kitFixture().Sent().find("\x1b[21;3f\x1b[1;31;40mKESL: LAST10C.LOG Error - Report to your SysOp."),
            std::string::npos);
  EXPECT_EQ(f.clock().SecondsSinceMidnight() - start, 10);  // the wait and the message
}


TEST(LastCallersTest, ABusySignThatGoesWithinTheWaitLeavesTheListUnchanged) {
  testing::DoorFixture f;
  FillList(f);
  const std::string list = f.Read("LAST10C.LOG");
  testing::HeldByAnother otherNode(f.dir().path() / "NO", "another node\r\n");
  double start = f.clock().SecondsSinceMidnight();
  // The other node finishes its replacement two seconds into the wait.
  ClockWithEvent clock(f.clock(), start + 2, [&f] { std::filesystem::remove(f.dir().path() / "NO"); });
  link::DoorKit& fixtureKit = f.kit();
  link::DoorKit kit(fixtureKit.console, clock, fixtureKit.files, fixtureKit.commands, fixtureKit.map);
  kit.state = fixtureKit.state;
  kit.caller.userName = "CALLER 11";
  door::Door door(kit);
  door.settings = f.door().settings;
  door.settingsRead = true;

  door::UpdateLastCallers(door);

  EXPECT_EQ(f.Read("LAST10C.LOG"), list);
  EXPECT_EQ(f.Read("LAST10C.NUM"), " 10");
  EXPECT_FALSE(Exists(f, "NO"));
  EXPECT_EQ(f.ErrorLog(), "");
  EXPECT_EQ(f.clock().SecondsSinceMidnight() - start, 5);
}

// NO or LAST10C.TMP with nobody holding it was left by a node that was
// stopped during its replacement: it is removed with its error-log line,
// and this call is listed at once, with no wait and no list error.
TEST(LastCallersTest, SignsLeftByAStoppedNodeAreRemovedLoggedAndTheCallListed) {
  const std::vector<std::vector<std::string>> leftoverSets = {{"NO"}, {"LAST10C.TMP"}, {"NO", "LAST10C.TMP"}};
  for (const std::vector<std::string>& leftovers : leftoverSets) {
    testing::DoorFixture f;
    FillList(f);
    for (const std::string& name : leftovers) f.WriteLines(name, {"half a replacement"});
    const double start = f.clock().SecondsSinceMidnight();
    f.kit().caller.userName = "CALLER 11";
    door::UpdateLastCallers(f.door());
    const std::string list = f.Read("LAST10C.LOG");
    ASSERT_EQ(list.size(), 460u);
    EXPECT_EQ(list.substr(9 * 46 + 18, 26), NameField("CALLER 11")) << leftovers.front();
    EXPECT_EQ(list.substr(18, 26), NameField("CALLER 2")) << leftovers.front();
    std::string expected;
    for (const std::string& name : leftovers)
      expected += "! 12-31-2026 12:10:00 KESL v1.2b: " + name + " Left Over, Removed.\r\n";
    EXPECT_EQ(f.ErrorLog(), expected);
    EXPECT_EQ(f.clock().SecondsSinceMidnight(), start);  // no wait for another node
    EXPECT_FALSE(Exists(f, "NO"));
    EXPECT_FALSE(Exists(f, "LAST10C.TMP"));
  }
}

TEST(LastCallersTest, ANameFullOfCodesAndMacrosIsShownAsItIsAndTheScreenGoesOn) {
  testing::DoorFixture f;
  link::ConnectKitParts(f.kit());  // the macros of a real call, @WAIT@ among them
  const std::string evil = "EVIL @WAIT@ @X1Fguy";
  f.kit().caller.userName = evil;
  door::UpdateLastCallers(f.door());
  f.kit().caller.userName = "JOHN DOE";  // the next caller looks at the list
  f.kitFixture().Type("m\r");

  door::ShowLastCallers(f.door());

  EXPECT_EQ(f.Row(4).substr(10, 58), " Node: 1  12-31-2026  12:00:00  " + NameField(evil));
  for (int col = 43; col < 43 + static_cast<int>(evil.size()); ++col) {
    EXPECT_EQ(f.Foreground(4, col), 15) << col;  // the list's colors, not the name's codes
    EXPECT_EQ(f.Background(4, col), 1) << col;
  }
  EXPECT_EQ(f.kitFixture().Sent().find("Press [ANY KEY]"), std::string::npos);
  EXPECT_EQ(f.kit().state.inputBuffer, "M");  // the key reached the screen's own prompt
}

TEST(LastCallersTest, ScreenShowsEachEntryOnItsRowUntilM) {
  testing::DoorFixture f;
  for (const char* name : {"ANN", "BOB", "CLAIRE DE LUNE"}) {
    f.kit().caller.userName = name;
    door::UpdateLastCallers(f.door());
    f.clock().Advance(90);
  }
  f.kitFixture().Type("\rm\r");  // Enter alone does not end the screen

  door::ShowLastCallers(f.door());

  EXPECT_EQ(f.Row(4).substr(10, 58), " Node: 1  12-31-2026  12:00:00  " + NameField("ANN"));
  EXPECT_EQ(f.Row(5).substr(10, 58), " Node: 1  12-31-2026  12:01:30  " + NameField("BOB"));
  EXPECT_EQ(f.Row(6).substr(10, 58), " Node: 1  12-31-2026  12:03:00  " + NameField("CLAIRE DE LUNE"));
  EXPECT_EQ(f.Row(7), Blanks(80));
  struct Cell {
    int col, fg, bg;
  } cells[] = {{12, 3, 0}, {17, 3, 1}, {21, 2, 0}, {33, 15, 0}, {43, 15, 1}};
  for (const Cell& c : cells) {
    EXPECT_EQ(f.Foreground(4, c.col), c.fg) << c.col;
    EXPECT_EQ(f.Background(4, c.col), c.bg) << c.col;
  }
  EXPECT_EQ(f.kit().line->ReceiveWaiting(), 0u);
  EXPECT_EQ(f.kit().state.inputBuffer, "M");
}

}  // namespace
}  // namespace kesl
