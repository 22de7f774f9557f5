// kesl_cd as the sysop runs it: the number it prints is the one the CD check
// computes from a DIR listing of the drive's root, and it never changes for
// an unchanged disc.
#include <gtest/gtest.h>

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
  EXPECT_EQ(first.out, std::to_string(exchange::CdNumberOfListingFile(host.files(), "C:\\D.DAT")) + "\n");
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
}

}  // namespace
}  // namespace kesl
