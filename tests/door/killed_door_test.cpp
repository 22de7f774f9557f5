// A door killed at any moment of its CD check or of its last-callers
// update never blocks the board: the next call finds the shared files whole,
// removes what the killed door left (one error-log line each) and does its
// own check or update in full.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/cd_check.h"
#include "door/door_fixture.h"
#include "door/last_callers.h"
#include "exchange/cd_number.h"
#include "support/killed_at_moment.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::KilledRun;

// The names a killed door may leave, among those it makes while it works.
std::vector<std::string> LeftOf(const testing::DoorFixture& f, const std::vector<std::string>& names) {
  std::vector<std::string> left;
  for (const std::string& name : names)
    if (fs::exists(f.dir().path() / name)) left.push_back(name);
  return left;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

// Runs `step` on the fixture's door, with the door's file system in place of
// the fixture's (the child's killing one).
void OnDoorWith(testing::DoorFixture& f, host::FileSystem& files, const std::function<void(door::Door&)>& step) {
  link::DoorKit& base = f.kit();
  link::DoorKit kit(base.console, base.clock, files, base.commands, base.map);
  kit.state = base.state;
  kit.caller = base.caller;
  door::Door door(kit);
  door.settings = f.door().settings;
  door.settingsRead = true;
  step(door);
}

class KilledCdCheck : public ::testing::Test {
 protected:
  KilledCdCheck() {
    f_.dir().Write("discs/one/README.TXT", "disc one\r\n");
    f_.dir().Write("discs/two/GAMES/A.ZIP", "zip");
    f_.kitFixture().map().SetDrive('D', (f_.dir().path() / "discs/one").string(), true);
    f_.kitFixture().map().SetDrive('E', (f_.dir().path() / "discs/two").string(), true);
    door::DoorSettings& settings = f_.door().settings;
    settings.driveCount = 2;
    settings.firstDrive = "D:\\";
    settings.cdCount = 2;
    f_.WriteLines("ONE.IDX", {"Disc One*CD*" + std::to_string(NumberOf('D')) + "*LISTS", "A.LST,GAMES,Games"});
    f_.WriteLines("TWO.IDX", {"Disc Two*CD*" + std::to_string(NumberOf('E')) + "*LISTS", "A.LST,GAMES,Games"});
  }
  int32_t NumberOf(char drive) {
    const std::string listing = (f_.dir().path() / "listing.tmp").string();
    exchange::ListDriveRoot(f_.kit().commands, std::string(1, drive) + ":\\", listing);
    const int32_t number = exchange::CdNumberOfListingFile(f_.kit().files, listing);
    fs::remove(listing);
    return number;
  }

  testing::DoorFixture f_{/*remote=*/false};
};

constexpr char kOffLine[] = "#:\\,RL,Disc One,ONE.IDX,,\r\n#:\\,RL,Disc Two,TWO.IDX,,\r\n";
constexpr char kOnLine[] = "D:\\,DL,Disc One,ONE.IDX,,\r\nE:\\,DL,Disc Two,TWO.IDX,,\r\n";

TEST_F(KilledCdCheck, AtAnyMomentTheNextCallsCheckPutsTheDiscsOnLineAndLogsWhatWasLeft) {
  const std::vector<std::string> made = {"D.DAT", "E.DAT", "CDLIST.NEW"};
  int moment = 0;
  int leftSomething = 0;
  for (;; ++moment) {
    ASSERT_LT(moment, 2000) << "the check never ran to its end";
    f_.dir().Write("CDLIST.CFG", kOffLine);  // the discs were put in the drives since the last check
    fs::remove(f_.dir().path() / "ERRORS01.LOG");
    const KilledRun run = testing::RunKilledAt(f_.kit().files, moment, [&](host::FileSystem& files) {
      OnDoorWith(f_, files, [](door::Door& door) { door::CheckCds(door); });
    });
    ASSERT_NE(run, KilledRun::kFailed) << "moment " << moment;
    if (run == KilledRun::kFinished) break;

    const std::vector<std::string> left = LeftOf(f_, made);
    leftSomething += left.empty() ? 0 : 1;
    const std::string catalogue = f_.Read("CDLIST.CFG");
    EXPECT_TRUE(catalogue == kOffLine || catalogue == kOnLine) << "moment " << moment << ": " << catalogue;

    door::CheckCds(f_.door());  // the next call
    EXPECT_EQ(f_.Read("CDLIST.CFG"), kOnLine) << "moment " << moment << ", left " << Joined(left);
    std::string expected;
    for (const std::string& name : left)
      expected += "! 12-31-2026 12:00:00 KESL v1.2b: " + (name == "CDLIST.NEW" ? name : f_.dir().str() + "\\" + name) +
                  " Left Over, Removed.\r\n";
    EXPECT_EQ(f_.ErrorLog(), expected) << "moment " << moment;
    EXPECT_TRUE(LeftOf(f_, made).empty()) << "moment " << moment << ": " << Joined(LeftOf(f_, made));
  }
  EXPECT_GT(moment, 20);        // the check was stopped at each of its steps
  EXPECT_GT(leftSomething, 5);  // and many of them left files behind
}

// Ten callers listed: each update drops the oldest through NO and LAST10C.TMP.
class KilledLastCallers : public ::testing::Test {
 protected:
  void FillList() {
    std::string list;
    for (int k = 1; k <= 10; ++k) list += door::LastCallerRecord("12-31-2026", "11:00:00", Name(k), 1);
    f_.dir().Write("LAST10C.LOG", list);
    f_.dir().Write("LAST10C.NUM", " 10");
  }
  static std::string Name(int k) { return "CALLER " + std::to_string(k); }
  // The names in the list, oldest first.
  std::vector<std::string> Listed() const {
    const std::string list = f_.Read("LAST10C.LOG");
    std::vector<std::string> names;
    for (size_t at = 0; at + 46 <= list.size(); at += 46) {
      std::string name = list.substr(at + 18, 26);
      names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    return names;
  }
  static std::vector<std::string> Names(int first, int last) {
    std::vector<std::string> names;
    for (int k = first; k <= last; ++k) names.push_back(Name(k));
    return names;
  }

  testing::DoorFixture f_{/*remote=*/false};
};

TEST_F(KilledLastCallers, AtAnyMomentTheNextCallIsListedAtOnceAndWhatWasLeftLogged) {
  const std::vector<std::string> made = {"NO", "LAST10C.TMP"};
  int moment = 0;
  int leftSomething = 0;
  for (;; ++moment) {
    ASSERT_LT(moment, 2000) << "the update never ran to its end";
    FillList();
    fs::remove(f_.dir().path() / "ERRORS01.LOG");
    f_.kit().caller.userName = Name(11);
    const KilledRun run = testing::RunKilledAt(f_.kit().files, moment, [&](host::FileSystem& files) {
      OnDoorWith(f_, files, [](door::Door& door) { door::UpdateLastCallers(door); });
    });
    ASSERT_NE(run, KilledRun::kFailed) << "moment " << moment;
    if (run == KilledRun::kFinished) break;

    const std::vector<std::string> left = LeftOf(f_, made);
    leftSomething += left.empty() ? 0 : 1;
    const std::vector<std::string> before = Listed();
    ASSERT_TRUE(before == Names(1, 10) || before == Names(2, 11)) << "moment " << moment;  // whole, old or new

    const double start = f_.clock().SecondsSinceMidnight();
    f_.kit().caller.userName = Name(12);
    door::UpdateLastCallers(f_.door());  // the next call
    std::vector<std::string> after(before.begin() + 1, before.end());
    after.push_back(Name(12));
    EXPECT_EQ(Listed(), after) << "moment " << moment << ", left " << Joined(left);
    EXPECT_EQ(f_.clock().SecondsSinceMidnight(), start) << "moment " << moment;  // no wait for a node that is gone
    std::string expected;
    for (const std::string& name : left) expected += "! 12-31-2026 12:00:00 KESL v1.2b: " + name + " Left Over, Removed.\r\n";
    EXPECT_EQ(f_.ErrorLog(), expected) << "moment " << moment;
    EXPECT_TRUE(LeftOf(f_, made).empty()) << "moment " << moment;
  }
  EXPECT_GT(moment, 15);
  EXPECT_GT(leftSomething, 5);
}

}  // namespace
}  // namespace kesl
