#include "exchange/marker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "support/held_by_another.h"
#include "support/scratch_dir.h"

namespace kesl::exchange {
namespace {

using kesl::testing::CurrentDir;
using kesl::testing::HeldByAnother;
using kesl::testing::ScratchDir;

TEST(Marker, MadeOnceAsACopyOfTheMainScreenAndHeldUntilItGoes) {
  ScratchDir dir;
  CurrentDir inside(dir.path());
  dir.Write("KeslMain.Ans", "\x1b[0mMENU");
  host::HostMap map;
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);

  {
    host::HeldFile marker;
    EXPECT_EQ(MakeMarker(files, "MUOL.LOK", &marker), 0);
    EXPECT_FALSE(marker.removedLeftover());
    EXPECT_EQ(ScratchDir::Read(dir.path() / "MUOL.LOK"), "\x1b[0mMENU");
    // Someone holds it: the second program must not think it does, nor take it for a leftover.
    host::HeldFile second;
    EXPECT_EQ(MakeMarker(files, "MUOL.LOK", &second), host::dos_error::kFileExists);
    EXPECT_EQ(MakeMarker(files, "muol.lok", &second), host::dos_error::kFileExists);
    EXPECT_EQ(host::RemoveLeftover(files, "MUOL.LOK"), host::LeftoverTest::kHeld);
    EXPECT_TRUE(files.Exists("MUOL.LOK"));
  }
  EXPECT_FALSE(files.Exists("MUOL.LOK"));  // gone with its holder
}

TEST(Marker, MadeEvenWithoutTheMainScreen) {
  ScratchDir dir;
  CurrentDir inside(dir.path());
  host::HostMap map;
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);
  host::HeldFile marker;
  EXPECT_EQ(MakeMarker(files, "WAITREQF.NEW", &marker), 0);
  EXPECT_TRUE(files.Exists("WAITREQF.NEW"));
  EXPECT_FALSE(files.Exists("KESLMAIN.ANS"));  // the missing source was not created either
}

// A marker that nobody holds was left by a program that was stopped: the
// next maker removes it and makes its own, and says so for the log.
TEST(Marker, ALeftoverOfAStoppedProgramIsRemovedAndMadeAgain) {
  ScratchDir dir;
  CurrentDir inside(dir.path());
  dir.Write("KESLMAIN.ANS", "MENU");
  dir.Write("muol.lok", "left by a killed server");
  host::HostMap map;
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);
  host::HeldFile marker;
  EXPECT_EQ(MakeMarker(files, "MUOL.LOK", &marker), 0);
  EXPECT_TRUE(marker.removedLeftover());
  EXPECT_EQ(ScratchDir::Read(dir.path() / "MUOL.LOK"), "MENU");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "muol.lok"));
}

class BusyMarkerTest : public ::testing::Test {
 protected:
  BusyMarkerTest() : inside_(dir_.path()), resolver_(map_), files_(resolver_) {}

  // A marker that another, living program holds.
  void Hold(const std::string& name) { held_[name] = std::make_unique<HeldByAnother>(dir_.path() / name, "marker"); }
  // Its program finishes and deletes it.
  void Remove(const std::string& name) {
    held_.erase(name);
    std::filesystem::remove(dir_.path() / name);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }

  ScratchDir dir_;
  CurrentDir inside_;
  host::HostMap map_;
  host::PathResolver resolver_;
  host::DosFileSystem files_;
  std::map<std::string, std::unique_ptr<HeldByAnother>> held_;
};

TEST_F(BusyMarkerTest, FindBusyMarkerLooksInTheGivenDirectoryInTheFixedOrder) {
  EXPECT_EQ(FindBusyMarker(files_).busy, nullptr);
  dir_.Write("CODE.OKT", "the sysop's hold");  // nobody holds it, and it counts all the same
  Hold("WORK/USEROFRL.TMP");
  Hold("WORK/waitreqf.new");  // a name's case does not matter
  const BusyMarker* here = FindBusyMarker(files_).busy;
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(here->name, "CODE.OKT");
  EXPECT_EQ(here->alert, "File UserCode.OK locked.");
  const BusyMarker* work = FindBusyMarker(files_, (dir_.path() / "WORK").string()).busy;
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->name, "WAITREQF.NEW");
  EXPECT_EQ(work->alert, "File WAITREQF.DAT locked.");
  std::filesystem::create_directory(dir_.path() / "MUOL.LOK");  // a directory is no marker
  EXPECT_EQ(FindBusyMarker(files_).busy->name, "CODE.OKT");
  EXPECT_TRUE(Exists("CODE.OKT"));
}

// Markers that nobody holds are leftovers of stopped programs: each one met
// before the first marker in use is removed and named for the log; the
// sysop's CODE.OKT is never removed, and a marker in use is never touched.
TEST_F(BusyMarkerTest, LeftoversAreRemovedAndNamedTheSysopsHoldNever) {
  struct Case {
    std::vector<std::string> leftovers, held;
    bool sysopHold;
    std::vector<std::string> removed;
    const char* busy;  // nullptr: none
  };
  const std::vector<Case> cases = {
      {{"MUOL.LOK", "WAITREQF.NEW", "USEROFRL.TMP"}, {}, false, {"MUOL.LOK", "WAITREQF.NEW", "USEROFRL.TMP"}, nullptr},
      {{"MUOL.LOK", "USEROFRL.TMP"}, {"WAITREQF.NEW"}, false, {"MUOL.LOK"}, "WAITREQF.NEW"},
      {{"WAITREQF.NEW"}, {}, true, {"WAITREQF.NEW"}, "CODE.OKT"},
      {{}, {"MUOL.LOK"}, true, {}, "MUOL.LOK"},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    for (const std::string& name : c.leftovers) dir_.Write(name, "left by a killed program");
    for (const std::string& name : c.held) Hold(name);
    if (c.sysopHold) dir_.Write("CODE.OKT", "");
    MarkerSearch search = FindBusyMarker(files_);
    EXPECT_EQ(search.removed, c.removed) << "case " << k;
    EXPECT_EQ(search.busy ? std::string(search.busy->name) : "none", c.busy ? c.busy : "none") << "case " << k;
    for (const std::string& name : c.removed) EXPECT_FALSE(Exists(name)) << "case " << k << " " << name;
    for (const std::string& name : c.held) EXPECT_TRUE(Exists(name)) << "case " << k << " " << name;
    EXPECT_EQ(Exists("CODE.OKT"), c.sysopHold) << "case " << k;
    for (const BusyMarker& m : kBusyMarkers) Remove(std::string(m.name));
  }
}

// Each alert is for the first marker in use, and after each the test
// starts again from MUOL.LOK: the sysop's OK may find a marker of an earlier
// place that came back meanwhile. A program that dies meanwhile leaves its
// marker behind: the wait removes it, names it, and goes on.
TEST_F(BusyMarkerTest, WaitForMarkersAlertsAtTheFirstOneAndStartsAgainAfterEachAlert) {
  for (const BusyMarker& marker : kBusyMarkers)
    if (marker.name != kSysopHold) Hold(std::string(marker.name));
  dir_.Write("CODE.OKT", "");
  struct Step {
    std::vector<std::string> make, remove, die;  // what the other programs do before the sysop's OK
  };
  const std::vector<Step> steps = {
      {{}, {"WAITREQF.NEW"}, {}},                // MUOL.LOK stays: alerted again
      {{}, {}, {"MUOL.LOK"}},                    // its program is killed: the leftover goes -> USEROFRL.TMP
      {{"WAITREQF.NEW"}, {"USEROFRL.TMP"}, {}},  // back: WAITREQF.NEW, not CODE.OKT
      {{}, {"WAITREQF.NEW"}, {}},                // -> CODE.OKT
      {{"MUOL.LOK"}, {"CODE.OKT"}, {}},          // back to the first name
      {{}, {"MUOL.LOK"}, {}},                    // none left: the wait ends
  };
  std::vector<std::string> alerts;
  std::vector<std::string> leftovers;
  auto alert = [&](const BusyMarker& marker) {
    alerts.push_back(std::string(marker.name) + ": " + std::string(marker.alert));
    if (alerts.size() > steps.size()) {  // a wait that does not see the markers go: end it
      for (const BusyMarker& m : kBusyMarkers) Remove(std::string(m.name));
      return;
    }
    const Step& step = steps[alerts.size() - 1];
    for (const std::string& name : step.make) Hold(name);
    for (const std::string& name : step.remove) Remove(name);
    for (const std::string& name : step.die) held_[name]->Release();
  };
  WaitForMarkers(files_, alert, [&](const std::string& path) { leftovers.push_back(path); });
  EXPECT_EQ(alerts, (std::vector<std::string>{
                        "MUOL.LOK: File USEROFRL.DAT locked.",
                        "MUOL.LOK: File USEROFRL.DAT locked.",
                        "USEROFRL.TMP: File USEROFRL.DAT locked.",
                        "WAITREQF.NEW: File WAITREQF.DAT locked.",
                        "CODE.OKT: File UserCode.OK locked.",
                        "MUOL.LOK: File USEROFRL.DAT locked.",
                    }));
  EXPECT_EQ(leftovers, std::vector<std::string>{"MUOL.LOK"});

  int calls = 0;
  WaitForMarkers(files_, [&](const BusyMarker&) { ++calls; }, [&](const std::string&) { ++calls; });
  EXPECT_EQ(calls, 0);  // nothing to wait for
}

}  // namespace
}  // namespace kesl::exchange
