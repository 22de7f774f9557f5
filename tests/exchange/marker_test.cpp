#include "exchange/marker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kesl::exchange {
namespace {

using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

TEST(Marker, MadeOnceAsACopyOfTheMainScreen) {
  ScratchDir dir;
  CurrentDir inside(dir.path());
  dir.Write("KeslMain.Ans", "\x1b[0mMENU");
  host::HostMap map;
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);

  EXPECT_TRUE(MakeMarker(files, "MUOL.LOK"));
  EXPECT_EQ(ScratchDir::Read(dir.path() / "MUOL.LOK"), "\x1b[0mMENU");
  EXPECT_FALSE(MakeMarker(files, "MUOL.LOK"));  // someone holds it: the second program must not think it does
  EXPECT_FALSE(MakeMarker(files, "muol.lok"));
}

TEST(Marker, MadeEvenWithoutTheMainScreen) {
  ScratchDir dir;
  CurrentDir inside(dir.path());
  host::HostMap map;
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);
  EXPECT_TRUE(MakeMarker(files, "WAITREQF.NEW"));
  EXPECT_TRUE(files.Exists("WAITREQF.NEW"));
  EXPECT_FALSE(files.Exists("KESLMAIN.ANS"));  // the missing source was not created either
}

class BusyMarkerTest : public ::testing::Test {
 protected:
  BusyMarkerTest() : inside_(dir_.path()), resolver_(map_), files_(resolver_) {}

  void Make(const std::string& name) { dir_.Write(name, "marker"); }
  void Remove(const std::string& name) { std::filesystem::remove(dir_.path() / name); }

  ScratchDir dir_;
  CurrentDir inside_;
  host::HostMap map_;
  host::PathResolver resolver_;
  host::DosFileSystem files_;
};

TEST_F(BusyMarkerTest, FirstBusyMarkerLooksInTheGivenDirectoryInTheFixedOrder) {
  EXPECT_EQ(FirstBusyMarker(files_), nullptr);
  Make("CODE.OKT");
  Make("WORK/USEROFRL.TMP");
  Make("WORK/waitreqf.new");  // a name's case does not matter
  const BusyMarker* here = FirstBusyMarker(files_);
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(here->name, "CODE.OKT");
  EXPECT_EQ(here->alert, "File UserCode.OK locked.");
  const BusyMarker* work = FirstBusyMarker(files_, (dir_.path() / "WORK").string());
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->name, "WAITREQF.NEW");
  EXPECT_EQ(work->alert, "File WAITREQF.DAT locked.");
  std::filesystem::create_directory(dir_.path() / "MUOL.LOK");  // a directory is no marker
  EXPECT_EQ(FirstBusyMarker(files_)->name, "CODE.OKT");
}

// Each alert is for the first marker that exists, and after each the test
// starts again from MUOL.LOK: the sysop's OK may find a marker of an earlier
// place that came back meanwhile.
TEST_F(BusyMarkerTest, WaitForMarkersAlertsAtTheFirstOneAndStartsAgainAfterEachAlert) {
  for (const BusyMarker& marker : kBusyMarkers) Make(std::string(marker.name));
  struct Step {
    std::vector<std::string> make, remove;  // what the other programs do before the sysop's OK
  };
  const std::vector<Step> steps = {
      {{}, {"WAITREQF.NEW"}},                 // MUOL.LOK stays: alerted again
      {{}, {"MUOL.LOK"}},                     // -> USEROFRL.TMP
      {{"WAITREQF.NEW"}, {"USEROFRL.TMP"}},   // back: WAITREQF.NEW, not CODE.OKT
      {{}, {"WAITREQF.NEW"}},                 // -> CODE.OKT
      {{"MUOL.LOK"}, {"CODE.OKT"}},           // back to the first name
      {{}, {"MUOL.LOK"}},                     // none left: the wait ends
  };
  std::vector<std::string> alerts;
  WaitForMarkers(files_, [&](const BusyMarker& marker) {
    alerts.push_back(std::string(marker.name) + ": " + std::string(marker.alert));
    if (alerts.size() > steps.size()) {  // a wait that does not see the markers go: end it
      for (const BusyMarker& m : kBusyMarkers) Remove(std::string(m.name));
      return;
    }
    const Step& step = steps[alerts.size() - 1];
    for (const std::string& name : step.make) Make(name);
    for (const std::string& name : step.remove) Remove(name);
  });
  EXPECT_EQ(alerts, (std::vector<std::string>{
                        "MUOL.LOK: File USEROFRL.DAT locked.",
                        "MUOL.LOK: File USEROFRL.DAT locked.",
                        "USEROFRL.TMP: File USEROFRL.DAT locked.",
                        "WAITREQF.NEW: File WAITREQF.DAT locked.",
                        "CODE.OKT: File UserCode.OK locked.",
                        "MUOL.LOK: File USEROFRL.DAT locked.",
                    }));

  int calls = 0;
  WaitForMarkers(files_, [&](const BusyMarker&) { ++calls; });  // nothing to wait for
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace kesl::exchange
