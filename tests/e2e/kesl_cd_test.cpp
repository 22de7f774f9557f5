// kesl_cd as the sysop runs it: the number it prints is the one the CD check
// computes from a DIR listing of the drive's root, and it never changes for
// an unchanged disc.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>

#include "exchange/cd_number.h"
#include "host/host.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace kesl {
namespace {

using testing::CurrentDir;
using testing::RunProgram;
using testing::ScratchDir;

TEST(KeslCd, PrintsTheNumberTheCdCheckComputes) {
  ScratchDir dir;
  dir.Write("disc/Games/Arcade.zip", "zip");
  dir.Write("disc/readme.txt", "hello");
  dir.Write("bbs/KESL.CFG", "");
  dir.Write("KESLHOST.CFG", "C: bbs\nD: disc cdrom ; the demo disc\n");
  CurrentDir inside(dir.path());

  testing::ProgramOutput first = RunProgram("kesl_cd", {"D:"}, {"KESL_HOST="});
  testing::ProgramOutput second = RunProgram("kesl_cd", {"d:"}, {"KESL_HOST="});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out, second.out);

  host::HostMap map;
  std::string error;
  ASSERT_TRUE(host::HostMap::LoadFile("KESLHOST.CFG", &map, &error)) << error;
  host::Host host(map);
  exchange::ListDriveRoot(host.commands(), "D:\\", "C:\\D.DAT");
  EXPECT_EQ(first.out, std::to_string(exchange::CdNumberOfListingFile(host.files(), "C:\\D.DAT")) +
                           "\nDIR times in UTC (the host map has no TZ: entry)\n");
}

// A CD number sums the times DIR prints, so it must not follow the zone of
// whoever runs a program: a board started by a service (UTC) and a sysop's
// shell (Europe/Berlin) once disagreed about which disc was in the drive.
TEST(KeslCd, OneNumberWhateverZoneItRunsIn) {
  ScratchDir dir;
  // Late in the evening, UTC: another day in Berlin, another hour in New York.
  std::tm tm{};
  tm.tm_year = 95;
  tm.tm_mon = 2;
  tm.tm_mday = 14;
  tm.tm_hour = 23;
  tm.tm_min = 30;
  const auto stamp = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(timegm(&tm)));
  for (const char* name : {"disc/README.TXT", "disc/GAMES/ARCADE.ZIP", "disc/SETUP.EXE"})
    std::filesystem::last_write_time(dir.Write(name, "data"), stamp);
  std::filesystem::last_write_time(dir.path() / "disc/GAMES", stamp);
  CurrentDir inside(dir.path());
  const std::string map = (dir.path() / "KESLHOST.CFG").string();
  auto numbersUnderEveryZone = [&](const std::string& mapText) {
    dir.Write("KESLHOST.CFG", mapText);
    std::set<std::string> outputs;
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
      testing::ProgramOutput run = RunProgram("kesl_cd", {"D:"}, {"KESL_HOST=", std::string("TZ=") + zone});
      EXPECT_EQ(run.err, "") << zone;
      outputs.insert(run.out);
    }
    EXPECT_EQ(outputs.size(), 1u) << mapText;
    return *outputs.begin();
  };
  const std::string utc = numbersUnderEveryZone("C: .\nD: disc cdrom\n");
  EXPECT_EQ(utc.substr(utc.find('\n')), "\nDIR times in UTC (the host map has no TZ: entry)\n");
  EXPECT_EQ(numbersUnderEveryZone("C: .\nD: disc cdrom\nTZ: UTC\n"),
            utc.substr(0, utc.find('\n')) + "\nDIR times in UTC (TZ: of " + map + ")\n");
  // The sysop may fix another zone (the one the disc's numbers were taken in).
  const std::string berlin = numbersUnderEveryZone("C: .\nD: disc cdrom\nTZ: Europe/Berlin\n");
  EXPECT_EQ(berlin.substr(berlin.find('\n')), "\nDIR times in Europe/Berlin (TZ: of " + map + ")\n");
  EXPECT_NE(berlin.substr(0, berlin.find('\n')), utc.substr(0, utc.find('\n')));
}

TEST(KeslCd, ClearAnswersForBadInput) {
  ScratchDir dir;
  CurrentDir inside(dir.path());
  dir.Write("KESLHOST.CFG", "C: .\nD /nowhere\n");
  testing::ProgramOutput broken = RunProgram("kesl_cd", {"D:"}, {"KESL_HOST="});
  EXPECT_EQ(broken.exitCode, 0);
  EXPECT_EQ(broken.err, "KESLHOST.CFG line 2: expected NAME: VALUE, found \"D /nowhere\"\n");

  dir.Write("KESLHOST.CFG", "C: .\n");
  EXPECT_NE(RunProgram("kesl_cd", {"E:"}, {"KESL_HOST="}).err.find("Drive E: is not in the host map"),
            std::string::npos);
  EXPECT_EQ(RunProgram("kesl_cd", {}).out.rfind("Usage: KESL_CD D:", 0), 0u);

  dir.Write("KESLHOST.CFG", "C: .\nTZ: Mars/Olympus_Mons\n");
  EXPECT_EQ(RunProgram("kesl_cd", {"C:"}, {"KESL_HOST="}).err,
            "KESLHOST.CFG line 2: TZ: unknown time zone \"Mars/Olympus_Mons\" (UTC, or a zone such as Europe/Berlin)\n");
}

}  // namespace
}  // namespace kesl
