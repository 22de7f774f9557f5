#include "exchange/marker.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kesl::exchange
