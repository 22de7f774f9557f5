/*
 * Checks ReadCommentFile, which loads a file's bytes unchanged into a string and reports whether
 * it was read, missing or too long. The fixture makes a scratch directory the current one, so
 * names without a drive are looked up there.
 */
#include "tools/comment_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/file_system.h"
#include "host/host_map.h"
#include "support/scratch_dir.h"
#include "tools/zip_comment.h"

namespace kesl::tools {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

// The order of the members matters: inside_ needs the path of scratch_, resolver_ is built on
// map_, and files_ on resolver_.
class CommentFileTest : public ::testing::Test {
 protected:
  CommentFileTest() : inside_(scratch_.path()) {}

  ScratchDir scratch_;
  CurrentDir inside_;
  host::HostMap map_;
  host::PathResolver resolver_{map_};
  host::DosFileSystem files_{resolver_};
};

TEST_F(CommentFileTest, TheWholeFileByteForByte) {
  // The byte 1A is data at any place, not an end of file. One literal is split after \x1A because
  // the "af" of "after" would be read as more hex digits.
  const std::string cases[] = {
      "",
      "Downloaded from KESL BBS\r\n",
      "two lines\r\nand an end-of-file byte\r\n\x1A",
      "\x1A\x1A\x1A",
      "before\x1A" "after\x1A\x1A" "end",
      std::string("nul\0byte", 8),
      std::string(kMaxZipComment - 1, 'x') + "\x1A",
  };
  for (const std::string& bytes : cases) {
    scratch_.Write("VELMO.TXT", bytes);
    // Old contents show whether the call really replaces the string, above all for the empty file.
    std::string text = "stale";
    EXPECT_EQ(ReadCommentFile(files_, "velmo.txt", &text), CommentFileStatus::kRead) << bytes.substr(0, 40);
    EXPECT_EQ(text, bytes) << bytes.substr(0, 40);
  }
}

TEST_F(CommentFileTest, MissingOrTooLong) {
  std::string text = "stale";
  EXPECT_EQ(ReadCommentFile(files_, "NONE.TXT", &text), CommentFileStatus::kMissing);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(fs::exists(scratch_.path() / "NONE.TXT"));
  fs::create_directory(scratch_.path() / "DIR.TXT");
  EXPECT_EQ(ReadCommentFile(files_, "DIR.TXT", &text), CommentFileStatus::kMissing);

  // Sizes from 65536 up would look short if cut to 16 bits: 200000 would become 3392. The first
  // size is made of 1A bytes alone, which must not be trimmed to make it fit.
  for (std::size_t size : {kMaxZipComment + 1, std::size_t{65535}, std::size_t{65536}, std::size_t{200000}}) {
    scratch_.Write("LONG.TXT", std::string(size, size == kMaxZipComment + 1 ? '\x1A' : 'x'));
    text = "stale";
    EXPECT_EQ(ReadCommentFile(files_, "LONG.TXT", &text), CommentFileStatus::kTooLong) << size;
    EXPECT_EQ(text, "") << size;
  }
}

TEST_F(CommentFileTest, AFileOnAReadOnlyDriveIsRead) {
  map_.SetDrive('D', (scratch_.path() / "cd").string(), true);
  scratch_.Write("cd/VELMO.TXT", "on the disc\r\n\x1A");
  std::string text;
  EXPECT_EQ(ReadCommentFile(files_, "D:\\VELMO.TXT", &text), CommentFileStatus::kRead);
  EXPECT_EQ(text, "on the disc\r\n\x1A");
}

}  // namespace
}  // namespace kesl::tools
