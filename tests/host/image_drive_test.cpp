// A drive mapped to an ISO 9660 image file, read in place: it lists,
// resolves, opens and copies as the same files on a CD drive mapped to a
// directory, answers to the Joliet and Rock Ridge names too, refuses every
// change, and is a drive that is not ready while its image is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/command_interpreter.h"
#include "host/dir_listing.h"
#include "host/dos_error.h"
#include "host/file_system.h"
#include "support/disc_image.h"
#include "support/scratch_dir.h"
#include "support/zmodem_terminal.h"

namespace kesl::host {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::MakeDiscImage;
using kesl::testing::RunTool;
using kesl::testing::ScratchDir;
using kesl::testing::StampTree;

constexpr std::time_t kDiscTime = 795223800;  // 1995-03-14 23:30 UTC: another day east of Greenwich

// Gives an empty vector when `first` is at or past the end, so comparing the tails of a listing
// that came out too short ends in a failed expectation and not in iterators out of range.
std::vector<std::string> From(const std::vector<std::string>& lines, size_t first) {
  return first < lines.size() ? std::vector<std::string>(lines.begin() + static_cast<long>(first), lines.end())
                              : std::vector<std::string>{};
}

// Builds the value from the highest byte down: the bytes 00 08 00 00 give 0, 0, 8, then 8 << 8 =
// 2048. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the bytes
// already gathered.
uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// Where the record named `name` lies in the directory whose own record is
// at `record` (ISO 9660 names as written, ";1" included for files).
size_t RecordIn(const std::string& image, size_t record, const std::string& name) {
  // A directory record holds its extent as a sector number at offset 2 and its length in bytes at
  // offset 10, each in both byte orders with the little-endian half first, which is the half Le32
  // reads. Extent 20 means byte 20 * 2048 = 40960.
  const size_t start = size_t{Le32(image, record + 2)} * 2048;
  const size_t end = start + Le32(image, record + 10);
  for (size_t at = start; at < end;) {
    const size_t length = static_cast<uint8_t>(image[at]);
    // A record does not cross a sector boundary, so a zero length byte marks padding up to the
    // next sector. From 41500 the walk goes on at (20 + 1) * 2048 = 43008; adding the zero length
    // instead would never move on.
    if (length == 0) {
      at = (at / 2048 + 1) * 2048;
      continue;
    }
    // The length of the name is at offset 32 and the name itself at 33. The whole name has to
    // match, so a file is found only with its version suffix.
    if (image.compare(at + 33, static_cast<uint8_t>(image[at + 32]), name) == 0) return at;
    at += length;
  }
  // ADD_FAILURE marks the test failed without leaving the function. Returning the record passed in
  // gives the caller a valid offset to go on with.
  ADD_FAILURE() << name << " not found";
  return record;
}

// The image with GAMES\ARCADE made the root again, as a crafted image could.
std::string WithADirectoryHoldingTheRoot(std::string image) {
  // The primary volume descriptor is in sector 16, and the root directory's own record is at byte
  // 156 of it: 16 * 2048 + 156 = 32924.
  const size_t root = 16 * 2048 + 156;
  const size_t arcade = RecordIn(image, RecordIn(image, root, "GAMES"), "ARCADE");
  // ARCADE keeps its name and its place in GAMES, but its contents are now the root's, so a walk
  // down the tree meets GAMES again without end. Eight bytes replace eight, so no other offset in
  // the image moves.
  image.replace(arcade + 2, 8, image, root + 2, 8);    // extent, both byte orders
  image.replace(arcade + 10, 8, image, root + 10, 8);  // length
  return image;
}

// Each test gets its own scratch directory, with a writable C: on "bbs" to copy into. What the
// resolver reports about a drive is gathered in `problems_`, so a test can check both that a
// damaged image is reported and that a good one is not.
class ImageDriveTest : public ::testing::Test {
 protected:
  ImageDriveTest() : inside_(scratch_.path()) {
    fs::create_directories(scratch_.path() / "bbs");
    map_.SetDrive('C', (scratch_.path() / "bbs").string(), false);
    resolver_.SetProblemReport([this](const std::string& problem) { problems_.push_back(problem); });
  }

  // A disc of 8.3 names with files of several times, mapped as an image on
  // D: and as its directory on E:.
  void MapDisc(const std::vector<std::string>& imageOptions) {
    scratch_.Write("disc/README.TXT", "Read me first.\r\n");
    // 5003 bytes fill two sectors of 2048 and 907 bytes of a third, so a reader that counts in
    // whole sectors would return padding after "end".
    scratch_.Write("disc/GAMES/ARCADE/ASTRO.ZIP", std::string(5000, 'A') + "end");
    scratch_.Write("disc/GAMES/ARCADE/EMPTY.DAT", "");
    scratch_.Write("disc/GAMES/CARDS.TXT", "cards");
    // The order matters: writing files sets new times on them and their directories, so the
    // stamping follows the writes, and the two times that differ are set last so that the stamping
    // does not level them.
    StampTree(scratch_.path() / "disc", kDiscTime);
    fs::last_write_time(scratch_.path() / "disc/GAMES",
                        fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{kDiscTime - 86400}}));
    // One hour after 23:30 UTC is 00:30 on the next day, so README.TXT differs from the other
    // files in its UTC date as well as its hour.
    fs::last_write_time(scratch_.path() / "disc/README.TXT",
                        fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{kDiscTime + 3600}}));
    ASSERT_TRUE(MakeDiscImage(scratch_.path() / "disc", scratch_.path() / "games", imageOptions));
    map_.SetDrive('D', (scratch_.path() / "games").string(), true);
    map_.SetDrive('E', (scratch_.path() / "disc").string(), true);
  }

  // The members are built in this order, and it has to stay: `inside_` takes the path of
  // `scratch_`, `resolver_` refers to `map_`, and `files_` refers to `resolver_`.
  ScratchDir scratch_;
  CurrentDir inside_;
  HostMap map_;
  PathResolver resolver_{map_};
  DosFileSystem files_{resolver_};
  std::vector<std::string> problems_;
};

TEST_F(ImageDriveTest, DirOfAnImageIsDirOfTheSameTreeOnADirectory) {
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"-J"}, {"-R"}, {"-J", "-R"}}) {
    SCOPED_TRACE(::testing::PrintToString(options));
    // Each round starts without the tree and the image of the round before, so a listing can only
    // come from an image made with the current options.
    fs::remove_all(scratch_.path() / "disc");
    fs::remove(scratch_.path() / "games");
    MapDisc(options);
    // Each argument is paired with the directory the heading must name. A pattern or a single file
    // is listed under its parent, so \README.TXT is headed by \.
    const std::vector<std::pair<std::string, std::string>> listings = {
        {"\\", "\\"},
        {"\\GAMES", "\\GAMES"},
        {"\\GAMES\\ARCADE", "\\GAMES\\ARCADE"},
        {"\\GAMES\\ARCADE\\*.ZIP", "\\GAMES\\ARCADE"},
        {"\\README.TXT", "\\"},
    };
    for (const auto& [argument, directoryOf] : listings) {
      SCOPED_TRACE(argument);
      std::vector<std::string> image = DirListingLines("D:" + argument, resolver_);
      std::vector<std::string> directory = DirListingLines("E:" + argument, resolver_);
      ASSERT_GT(image.size(), 6u);
      EXPECT_EQ(image[1], " Volume in drive D is CDROM");
      EXPECT_EQ(image[3], " Directory of D:" + directoryOf);
      EXPECT_EQ(From(image, 4), From(directory, 4));  // names, sizes, times, totals and 0 bytes free
    }
  }
  EXPECT_TRUE(problems_.empty());
}

TEST_F(ImageDriveTest, FilesOfAnImageOpenSizeAndCopyAsOnADisc) {
  MapDisc({"-J", "-R"});
  const std::string astro = std::string(5000, 'A') + "end";
  EXPECT_TRUE(files_.Exists("D:\\GAMES\\ARCADE\\ASTRO.ZIP"));
  EXPECT_TRUE(files_.Exists("d:\\games\\arcade\\astro.zip"));
  EXPECT_TRUE(files_.Exists("D:\\GAMES\\ARCADE\\EMPTY.DAT"));
  EXPECT_FALSE(files_.Exists("D:\\GAMES\\ARCADE"));  // a directory is no file
  EXPECT_TRUE(files_.DirExists("D:\\GAMES\\ARCADE"));
  EXPECT_FALSE(files_.Exists("D:\\GAMES\\ARCADE\\NONE.ZIP"));
  EXPECT_EQ(files_.Size("D:\\GAMES\\ARCADE\\ASTRO.ZIP"), static_cast<int64_t>(astro.size()));

  const ResolvedPath resolved = files_.Resolve("D:\\GAMES\\ARCADE\\ASTRO.ZIP");
  EXPECT_TRUE(resolved.exists);
  EXPECT_TRUE(resolved.readOnly);
  EXPECT_EQ(resolved.drive, 'D');
  // The host path is the image's path with the ISO names added, though "games" is a regular file
  // and nothing exists there for the host system. DosPathOf has to turn such a path back into the
  // DOS name.
  EXPECT_EQ(resolved.hostPath, (scratch_.path() / "games/GAMES/ARCADE/ASTRO.ZIP").string());
  EXPECT_EQ(resolver_.DosPathOf(resolved.hostPath), "D:\\GAMES\\ARCADE\\ASTRO.ZIP");

  File in;
  ASSERT_EQ(files_.Open("D:\\GAMES\\ARCADE\\ASTRO.ZIP", FileMode::kInput, &in), 0);
  // The buffer has room for ten bytes more than the file holds, and is then cut to the count Read
  // returned. A read running on into the rest of the sector would make the string too long.
  std::string read(astro.size() + 10, '\0');
  read.resize(in.Read(read.data(), read.size()));
  EXPECT_EQ(read, astro);  // exactly the file: not a byte of what follows it in the image
  EXPECT_EQ(in.Write("x"), dos_error::kAccessDenied);
  in.Close();
  File text;
  ASSERT_EQ(files_.Open("D:\\README.TXT", FileMode::kInput, &text), 0);
  std::string line;
  for (int c; (c = text.ReadByte()) >= 0;) line += static_cast<char>(c);
  EXPECT_EQ(line, "Read me first.\r\n");

  ASSERT_EQ(files_.Copy("D:\\GAMES\\ARCADE\\ASTRO.ZIP", "C:\\ASTRO.ZIP"), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "bbs/ASTRO.ZIP"), astro);
  // The copy carries the time of the source along: it must equal that of the file the image was
  // made from, not the time of copying.
  EXPECT_EQ(fs::last_write_time(scratch_.path() / "bbs/ASTRO.ZIP"),
            fs::last_write_time(scratch_.path() / "disc/GAMES/ARCADE/ASTRO.ZIP"));
  EXPECT_EQ(files_.Copy("D:\\GAMES\\NONE.ZIP", "C:\\NONE.ZIP"), dos_error::kFileNotFound);

  // Nothing on the disc changes.
  File out;
  EXPECT_EQ(files_.Open("D:\\NEW.TXT", FileMode::kOutput, &out), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Open("D:\\README.TXT", FileMode::kAppend, &out), dos_error::kAccessDenied);
  EXPECT_EQ(files_.OpenNew("D:\\NEW.TXT", &out), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Delete("D:\\README.TXT"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Rename("D:\\README.TXT", "D:\\READ.ME"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.MakeDir("D:\\NEWDIR"), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Copy("C:\\ASTRO.ZIP", "D:\\ASTRO2.ZIP"), dos_error::kAccessDenied);
  // GAMES does exist on D:, yet the expected answer here is path not found, unlike the access
  // denied of the calls above.
  EXPECT_EQ(files_.ChangeDir("D:\\GAMES"), dos_error::kPathNotFound);
  // An image is whole sectors, so even one byte appended to it would leave a remainder of 1.
  EXPECT_EQ(fs::file_size(scratch_.path() / "games") % 2048, 0u);
}

TEST_F(ImageDriveTest, LongNamesOfJolietAndRockRidgeLeadToTheIsoNames) {
  // The same long file name is in both long directories with contents of 4 and 5 bytes, so the
  // size tells which directory a long path was led to.
  scratch_.Write("disc/Long Directory Name/A very long file name.txt", "long");
  scratch_.Write("disc/Long Directory Name/Short.txt", "short");
  scratch_.Write("disc/Other Long Directory/A very long file name.txt", "other");
  struct Case {
    std::vector<std::string> options;
    bool longNames;
  };
  for (const Case& c : std::vector<Case>{{{"-J", "-R"}, true}, {{"-J"}, true}, {{"-R"}, true}, {{}, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    fs::remove(scratch_.path() / "long.img");
    ASSERT_TRUE(MakeDiscImage(scratch_.path() / "disc", scratch_.path() / "long.img", c.options));
    map_.SetDrive('D', (scratch_.path() / "long.img").string(), true);
    const std::string image = (scratch_.path() / "long.img").string();

    // DIR shows what DOS saw: the ISO 9660 names.
    std::vector<std::string> root = DirListingLines("D:\\", resolver_);
    ASSERT_GE(root.size(), 7u);
    EXPECT_EQ(root[5].substr(0, 18), "LONG_DIR     <DIR>");
    EXPECT_EQ(root[6].substr(0, 18), "OTHER_LO     <DIR>");
    std::vector<std::string> inside = DirListingLines("D:\\LONG_DIR", resolver_);
    ASSERT_GE(inside.size(), 8u);
    // The first entry is at index 7 here and at 5 in the root, because a subdirectory lists "."
    // and ".." first.
    EXPECT_EQ(inside[7].substr(0, 26), "A_VERY_L TXT             4");

    const ResolvedPath byIsoName = resolver_.Resolve("D:\\LONG_DIR\\A_VERY_L.TXT");
    EXPECT_TRUE(byIsoName.exists);
    EXPECT_EQ(byIsoName.hostPath, image + "/LONG_DIR/A_VERY_L.TXT");
    // The case differs from the name on the disc, so this also checks that long names match
    // without regard to case. With neither extension in the image there is no long name to find,
    // and the path must not exist.
    const ResolvedPath byLongName = resolver_.Resolve("D:\\Long Directory Name\\a very long file name.TXT");
    EXPECT_EQ(byLongName.exists, c.longNames);
    if (c.longNames) {
      EXPECT_EQ(byLongName.hostPath, byIsoName.hostPath);
      EXPECT_EQ(resolver_.Resolve("D:\\Other Long Directory\\A very long file name.txt").hostPath,
                image + "/OTHER_LO/A_VERY_L.TXT");
      EXPECT_EQ(files_.Size("D:\\Other Long Directory\\A very long file name.txt"), 5);
    }
  }
  EXPECT_TRUE(problems_.empty());
}

TEST_F(ImageDriveTest, ADamagedImageIsADriveThatIsNotReady) {
  MapDisc({"-J", "-R"});
  const fs::path image = scratch_.path() / "games";
  const std::string whole = ScratchDir::Read(image);
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  // Half the image, or its first 18 sectors, still holds the primary descriptor in sector 16, so
  // the volume is recognized and then found too short. The 100000 bytes of 'x' reach past that
  // sector but hold no descriptor there, and the empty file does not reach it.
  const std::vector<Case> cases = {
      {"truncated", whole.substr(0, whole.size() / 2),
       "truncated"},
      {"no image", std::string(100000, 'x'), "no readable ISO 9660 volume"},
      {"empty", "", "no readable ISO 9660 volume"},
      {"volume descriptors only", whole.substr(0, 18 * 2048), "truncated"},
      {"directory loop", WithADirectoryHoldingTheRoot(whole), "a directory holds itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    problems_.clear();
    // Only the file's bytes change; D: is not mapped again. The resolver has to notice the new
    // contents by itself, in each round and when the whole image returns at the end.
    scratch_.Write("games", c.bytes);
    EXPECT_EQ(DirListingLines("D:\\", resolver_), (std::vector<std::string>{"", "Not ready reading drive D"}));
    EXPECT_FALSE(files_.Exists("D:\\README.TXT"));
    EXPECT_FALSE(files_.DirExists("D:\\GAMES"));
    EXPECT_EQ(files_.Copy("D:\\README.TXT", "C:\\README.TXT"), dos_error::kFileNotFound);
    EXPECT_FALSE(resolver_.DriveReady('D'));
    ASSERT_EQ(problems_.size(), 1u);  // once for this state of the file, however often it is used
    // Finding the text at position 0 tests for a prefix, so the report may go on with details
    // after the problem named here.
    EXPECT_EQ(problems_[0].find("Drive D: not ready, " + image.string() + ": " + c.problem), 0u) << problems_[0];
  }
  // The whole image back in place: the drive is ready again, and nothing more is reported.
  problems_.clear();
  scratch_.Write("games", whole);
  EXPECT_TRUE(files_.Exists("D:\\README.TXT"));
  EXPECT_TRUE(problems_.empty());
}

// No name leaves the image: ".." stops at the drive's root, and a Rock
// Ridge symbolic link is what a DOS machine saw of it, an empty file:
// nothing it points to is ever read.
TEST_F(ImageDriveTest, NoNameLeadsOutOfTheImage) {
  scratch_.Write("disc/README.TXT", "inside");
  fs::create_symlink("/etc/passwd", scratch_.path() / "disc/PASSWD");
  // One link points off the disc and the other to a file on it that holds 6 bytes. A size of 0 for
  // both shows that neither target is followed.
  fs::create_symlink("README.TXT", scratch_.path() / "disc/ALSO.TXT");
  ASSERT_TRUE(MakeDiscImage(scratch_.path() / "disc", scratch_.path() / "games", {"-R"}));
  map_.SetDrive('D', (scratch_.path() / "games").string(), true);
  const std::string image = (scratch_.path() / "games").string();
  EXPECT_EQ(resolver_.Resolve("D:\\..\\..\\README.TXT").hostPath, image + "/README.TXT");
  EXPECT_TRUE(files_.Exists("D:\\..\\..\\README.TXT"));
  EXPECT_EQ(files_.Size("D:\\PASSWD"), 0);
  EXPECT_EQ(files_.Size("D:\\ALSO.TXT"), 0);
  ASSERT_EQ(files_.Copy("D:\\PASSWD", "C:\\PASSWD"), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "bbs/PASSWD"), "");
  const std::vector<std::string> root = DirListingLines("D:\\", resolver_);
  // Five heading lines, the three entries ALSO, PASSWD and README, and two lines of totals make
  // 10.
  ASSERT_EQ(root.size(), 10u);
  EXPECT_EQ(root[5].substr(0, 26), "ALSO     TXT             0");
  EXPECT_EQ(root[6].substr(0, 26), "PASSWD                   0");
}

// The check that keeps links on a drive from leading off it looks at host
// directories only: an image file, or a drive's directory, reached through
// a link is read as itself, while a link on a directory drive to an image
// off that drive is as missing as any other link leading off it.
TEST_F(ImageDriveTest, AnImageReachedThroughALinkIsReadAsItself) {
  scratch_.Write("disc/GAMES/ASTRO.ZIP", "astro");
  scratch_.Write("disc/README.TXT", "inside");
  fs::create_directories(scratch_.path() / "store");
  ASSERT_TRUE(MakeDiscImage(scratch_.path() / "disc", scratch_.path() / "store/games.iso", {"-J", "-R"}));
  fs::create_directories(scratch_.path() / "mapped");
  // A relative link target is resolved from the directory the link is in, so "../store" is found
  // from "mapped" and from "other" alike.
  fs::create_symlink("../store/games.iso", scratch_.path() / "mapped/games");
  fs::create_symlink("../disc", scratch_.path() / "mapped/tree");
  fs::create_directories(scratch_.path() / "other");
  fs::create_symlink("../store/games.iso", scratch_.path() / "other/GAMES.ISO");
  map_.SetDrive('D', (scratch_.path() / "mapped/games").string(), true);
  map_.SetDrive('E', (scratch_.path() / "mapped/tree").string(), true);
  map_.SetDrive('F', (scratch_.path() / "other").string(), true);

  for (const char* drive : {"D:", "E:"}) {
    SCOPED_TRACE(drive);
    const ResolvedPath resolved = files_.Resolve(std::string(drive) + "\\GAMES\\ASTRO.ZIP");
    EXPECT_EQ(resolved.error, 0);
    EXPECT_TRUE(resolved.exists);
    EXPECT_TRUE(files_.Exists(std::string(drive) + "\\README.TXT"));
    EXPECT_EQ(files_.Size(std::string(drive) + "\\GAMES\\ASTRO.ZIP"), 5);
    // Takes away the copy made in the round before, so the contents read below can only come from
    // this drive.
    fs::remove(scratch_.path() / "bbs/ASTRO.ZIP");
    ASSERT_EQ(files_.Copy(std::string(drive) + "\\GAMES\\ASTRO.ZIP", "C:\\ASTRO.ZIP"), 0);
    EXPECT_EQ(ScratchDir::Read(scratch_.path() / "bbs/ASTRO.ZIP"), "astro");
    const std::vector<std::string> listing = DirListingLines(std::string(drive) + "\\GAMES", resolver_);
    ASSERT_GT(listing.size(), 8u);
    EXPECT_EQ(listing[7].substr(0, 26), "ASTRO    ZIP             5");
  }
  EXPECT_TRUE(resolver_.DriveReady('D'));
  // The part of this path after "games" lies inside the image, and that the image itself is
  // reached through a link must not count as leaving the drive.
  EXPECT_FALSE(resolver_.LeavesDrive((scratch_.path() / "mapped/games/GAMES/ASTRO.ZIP").string()));

  EXPECT_EQ(files_.Resolve("F:\\GAMES.ISO").error, dos_error::kFileNotFound);
  EXPECT_FALSE(files_.Exists("F:\\GAMES.ISO"));
  EXPECT_EQ(files_.Copy("F:\\GAMES.ISO", "C:\\GAMES.ISO"), dos_error::kFileNotFound);
  EXPECT_FALSE(fs::exists(scratch_.path() / "bbs/GAMES.ISO"));
  EXPECT_EQ(DirListingLines("F:\\", resolver_).back(), "File not found");
  EXPECT_TRUE(problems_.empty());
}

TEST_F(ImageDriveTest, AnotherImageInTheSamePlaceIsReadAnew) {
  MapDisc({"-J", "-R"});
  // This lookup makes the resolver read the first image, so the checks after the rename would fail
  // if it went on answering from what it had read.
  EXPECT_TRUE(files_.Exists("D:\\README.TXT"));
  scratch_.Write("other/NEWS.TXT", "news");
  ASSERT_TRUE(MakeDiscImage(scratch_.path() / "other", scratch_.path() / "other.iso"));
  fs::rename(scratch_.path() / "other.iso", scratch_.path() / "games");
  EXPECT_FALSE(files_.Exists("D:\\README.TXT"));
  EXPECT_EQ(files_.Size("D:\\NEWS.TXT"), 4);
}

TEST_F(ImageDriveTest, TheArchiveListerGetsACopyThatGoesWhenItEnds) {
  scratch_.Write("zipped/GAME.EXE", "MZ game");
  scratch_.Write("disc/GAMES/ASTRO.ZIP", "");
  // Writing the file and removing it leaves the GAMES directory behind, where zip then creates the
  // archive afresh.
  fs::remove(scratch_.path() / "disc/GAMES/ASTRO.ZIP");
  ASSERT_EQ(RunTool({"zip", "-q", "-j", (scratch_.path() / "disc/GAMES/ASTRO.ZIP").string(),
                     (scratch_.path() / "zipped/GAME.EXE").string()}).status, 0);
  ASSERT_TRUE(MakeDiscImage(scratch_.path() / "disc", scratch_.path() / "games"));
  map_.SetDrive('D', (scratch_.path() / "games").string(), true);
  const fs::path tmp = scratch_.path() / "tmp";
  fs::create_directories(tmp);
  // Temporary files go to an empty directory of the test's own, so the copy can be located while
  // the command runs and its removal checked afterwards.
  setenv("TMPDIR", tmp.c_str(), 1);
  CommandInterpreter commands(resolver_, files_);
  CommandResult listed = commands.Run("PKUNZIP -v D:\\GAMES\\ASTRO.ZIP > C:\\VZIP.DAT");
  // Comes before the assertions, since a failed ASSERT returns at once and would leave the
  // variable set for the tests that follow.
  unsetenv("TMPDIR");
  ASSERT_TRUE(listed.ran) << listed.error;
  ASSERT_EQ(listed.argv.size(), 3u);
  EXPECT_EQ(fs::path(listed.argv[2]).filename(), "ASTRO.ZIP");
  // Two levels up is the temporary directory: the copy is in a directory of its own there, which
  // lets it keep the name ASTRO.ZIP.
  EXPECT_EQ(fs::path(listed.argv[2]).parent_path().parent_path(), tmp);
  EXPECT_NE(ScratchDir::Read(scratch_.path() / "bbs/VZIP.DAT").find("GAME.EXE"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(tmp));  // the copy and its directory are gone
}

}  // namespace
}  // namespace kesl::host
