// The program's own scratch file: made empty under $TMPDIR with a name of
// its own, and removed when it goes.
#include "host/scratch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/caller_pty.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFile, IsMadeEmptyInTmpdirWithANameOfItsOwnAndRemovedWhenItGoes) {
  testing::ScratchDir tmp;
  testing::ScopedEnv env("TMPDIR", tmp.str());
  std::string first;
  {
    ScratchFile one("kesl_cd");
    ScratchFile two("kesl_cd");
    first = one.path();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fs::path(first).parent_path(), tmp.path());
    EXPECT_TRUE(fs::path(first).filename().string().starts_with("kesl_cd-"));
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_EQ(fs::file_size(first), 0u);
    EXPECT_NE(two.path(), first);
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(ScratchFile, NoneWhereTmpdirCannotHoldOne) {
  testing::ScratchDir tmp;
  testing::ScopedEnv env("TMPDIR", tmp.str() + "/missing");
  ScratchFile file("kesl_cd");
  EXPECT_EQ(file.path(), "");
}

}  // namespace
}  // namespace kesl::host
