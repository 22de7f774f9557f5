// The comment walk on archives built record by record: what it copies, where
// it stops, and that every stop leaves the archive exactly as it was.
#include "tools/zip_comment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/dos_error.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "support/forwarding_file_system.h"
#include "support/held_by_another.h"
#include "support/scratch_dir.h"

namespace kesl::tools {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

// Low byte first, and bits above the sixteenth are dropped: 0x8000 becomes 00 80.
std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The signature 0x04034B50 comes out as 50 4B 03 04, which starts with the letters PK.
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A local file header with its data; `size` overrides the compressed size field.
std::string Local(const std::string& name, const std::string& data, const std::string& extra = "",
                  int64_t size = -1) {
  // The fixed part is 30 bytes, 14 of them filler for fields the walk need not understand. A
  // negative size means the data's real length; 0x80000000 arrives as a positive int64_t and so
  // goes into the field as it is.
  return Le32(0x04034B50) + std::string(14, '\x01') + Le32(static_cast<uint32_t>(size < 0 ? data.size() : size)) +
         Le32(static_cast<uint32_t>(data.size())) + Le16(static_cast<uint32_t>(name.size())) +
         Le16(static_cast<uint32_t>(extra.size())) + name + extra + data;
}

std::string Central(const std::string& name, const std::string& extra = "", const std::string& comment = "",
                    uint32_t nameLength = 0xFFFFFFFF) {
  // The fixed part is 46 bytes. The last 12 are filler, and they cover the place of the local
  // header's offset, so a walk can succeed here only by going from record to record. A nameLength
  // other than 0xFFFFFFFF is written in place of the name's true length.
  return Le32(0x02014B50) + std::string(24, '\x02') +
         Le16(nameLength != 0xFFFFFFFF ? nameLength : static_cast<uint32_t>(name.size())) +
         Le16(static_cast<uint32_t>(extra.size())) + Le16(static_cast<uint32_t>(comment.size())) +
         std::string(12, '\x03') + name + extra + comment;
}

// The end record's fixed part, without the comment length.
std::string EndFixed() { return Le32(0x06054B50) + std::string(16, '\x04'); }

// The comment length always matches the comment here; tests that need another tail append it to
// EndFixed themselves.
std::string End(const std::string& comment = "") {
  return EndFixed() + Le16(static_cast<uint32_t>(comment.size())) + comment;
}

// The smallest complete archive: one entry, its central record and the end record.
std::string Archive(const std::string& data, const std::string& comment = "") {
  return Local("A.TXT", data) + Central("A.TXT") + End(comment);
}

using testing::ReplaceFails;

// Works in a scratch directory made current, so "GAME.ZIP" needs no drive. Put, Read and Exists go
// straight to the host's files and not through files_, so they show what is really on disk. The
// members must stay in this order, as each of the later ones is built on an earlier one.
class ZipCommentTest : public ::testing::Test {
 protected:
  ZipCommentTest() : inside_(scratch_.path()) {}

  fs::path Put(const std::string& name, const std::string& bytes) { return scratch_.Write(name, bytes); }
  std::string Read(const std::string& name) { return ScratchDir::Read(scratch_.path() / name); }
  bool Exists(const std::string& name) { return fs::exists(scratch_.path() / name); }

  ScratchDir scratch_;
  CurrentDir inside_;
  host::HostMap map_;
  host::PathResolver resolver_{map_};
  host::DosFileSystem files_{resolver_};
};

TEST_F(ZipCommentTest, TheNewCommentReplacesWhateverFollowedTheEndRecord) {
  // Stops just before the comment length, so this part must come back byte for byte, while the old
  // length and all behind it are replaced.
  const std::string body = Local("A.TXT", "hello") + Local("B.TXT", "") + Central("A.TXT", "ex", "file note") +
                           Central("B.TXT") + EndFixed();
  struct Case {
    const char* what;
    std::string oldTail;  // old comment length, comment and anything behind them
    std::string comment;
  } cases[] = {
      {"no comment gets one", Le16(0), "KESL BBS\r\n"},
      {"an old comment is replaced", Le16(200) + std::string(200, 'o'), std::string(50, 'n')},
      {"an empty comment removes the old one", Le16(5) + "older", ""},
      {"bytes behind the old comment go too", Le16(3) + "abc" + "trailing junk", "x"},
      {"the longest comment", Le16(0), std::string(kMaxZipComment, '\x1A')},
  };
  for (const Case& c : cases) {
    Put("GAME.ZIP", body + c.oldTail);
    ZipCommentResult result = WriteZipComment(files_, "GAME.ZIP", c.comment);
    EXPECT_TRUE(result.ok()) << c.what;
    // Comparing the whole file also catches an archive that was not shortened: in the second case
    // 200 bytes of comment become 50.
    EXPECT_EQ(Read("GAME.ZIP"), body + Le16(static_cast<uint32_t>(c.comment.size())) + c.comment) << c.what;
    EXPECT_FALSE(Exists(kZipTemporaryName)) << c.what;
  }
}

TEST_F(ZipCommentTest, LocalEntriesOfAnySizeAroundThePieceSize) {
  // n = data + name + extra; the name "A" and extra "EX" make 3 bytes of it.
  for (int64_t n : {3, 19999, 20000, 20001, 40000, 40001, 65537}) {
    // For n = 3 the data is empty, and name and extra field are all there is to copy.
    std::string data(static_cast<std::size_t>(n - 3), '\0');
    // The pattern repeats every 256 bytes, and 20000 is no multiple of that, so a piece of 20000
    // bytes written twice in place of the next one would show.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    const std::string body = Local("A", data, "EX") + Central("A", "EX") + EndFixed();
    Put("BIG.ZIP", body + Le16(0));
    EXPECT_TRUE(WriteZipComment(files_, "BIG.ZIP", "note").ok()) << n;
    EXPECT_EQ(Read("BIG.ZIP"), body + Le16(4) + "note") << n;
  }
}

TEST_F(ZipCommentTest, CentralRecordsUpToTheLongestPiece) {
  // name + extra + comment + 12 fixed bytes in one piece of at most 32,767.
  const std::string fits = Central("N", std::string(32000, 'e'), std::string(754, 'c'));
  // The record reaches the limit exactly: 1 + 32000 + 754 + 12 = 32767. One more byte of comment
  // is a bad length, as the next test shows.
  const std::string body = Local("N", "x") + fits + EndFixed();
  Put("WIDE.ZIP", body + Le16(0));
  EXPECT_TRUE(WriteZipComment(files_, "WIDE.ZIP", "c").ok());
  EXPECT_EQ(Read("WIDE.ZIP"), body + Le16(1) + "c");
}

// Each archive breaks off or goes wrong at a known place. The length fields are taken as signed,
// so 0x80000000 as a compressed size and 0x8000 as a name length are negative and refused.
TEST_F(ZipCommentTest, EveryStopLeavesTheArchiveAsItWas) {
  const std::string good = Archive("hello", "old");
  const std::string local = Local("A.TXT", "hello");
  struct Case {
    const char* what;
    std::string archive;
    ZipCommentOutcome outcome;
    // For an archive that ends early this is its length; for an unknown record or a bad length it
    // is where that record starts. The local entry is 30 + 5 + 5 = 40 bytes, so "PK" behind it
    // gives 42, and an unknown record behind it gives 40.
    int64_t offset;
  } cases[] = {
      {"empty file", "", ZipCommentOutcome::kArchiveEnds, 0},
      {"text, no archive", "just some text, no archive at all", ZipCommentOutcome::kUnknownRecord, 0},
      {"self-extracting stub in front", "MZ\x90\x00" + good, ZipCommentOutcome::kUnknownRecord, 0},
      {"data descriptor after an entry", local + Le32(0x08074B50) + std::string(12, 'd') + Central("A.TXT") + End(),
       ZipCommentOutcome::kUnknownRecord, static_cast<int64_t>(local.size())},
      {"ZIP64 end record", local + Le32(0x06064B50) + std::string(52, 'z'), ZipCommentOutcome::kUnknownRecord,
       static_cast<int64_t>(local.size())},
      {"signature cut short", local + "PK", ZipCommentOutcome::kArchiveEnds, static_cast<int64_t>(local.size() + 2)},
      {"ends inside an entry's data", local.substr(0, local.size() - 1), ZipCommentOutcome::kArchiveEnds,
       static_cast<int64_t>(local.size() - 1)},
      {"ends inside a local header", local.substr(0, 20), ZipCommentOutcome::kArchiveEnds, 20},
      {"ends inside the end record", local + EndFixed().substr(0, 12), ZipCommentOutcome::kArchiveEnds,
       static_cast<int64_t>(local.size() + 12)},
      {"ends before its end record", local + Central("A.TXT"), ZipCommentOutcome::kArchiveEnds,
       static_cast<int64_t>(local.size() + Central("A.TXT").size())},
      {"negative compressed size", Local("A.TXT", "hello", "", 0x80000000) + End(), ZipCommentOutcome::kBadLength, 0},
      {"central record one byte too long", local + Central("N", std::string(32000, 'e'), std::string(755, 'c')) + End(),
       ZipCommentOutcome::kBadLength, static_cast<int64_t>(local.size())},
      {"negative name length", local + Central("A.TXT", "", "", 0x8000) + End(), ZipCommentOutcome::kBadLength,
       static_cast<int64_t>(local.size())},
  };
  for (const Case& c : cases) {
    Put("GAME.ZIP", c.archive);
    ZipCommentResult result = WriteZipComment(files_, "GAME.ZIP", "new comment");
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(result.offset, c.offset) << c.what;
    // The walk may have copied records before it stopped, so both the archive and the absence of
    // the temporary file are checked.
    EXPECT_EQ(Read("GAME.ZIP"), c.archive) << c.what;
    EXPECT_FALSE(Exists(kZipTemporaryName)) << c.what;
  }
}

TEST_F(ZipCommentTest, RefusalsBeforeTheWalk) {
  const std::string archive = Archive("data", "old");
  Put("GAME.ZIP", archive);
  // One byte over the limit is refused as a whole; the comment is not cut to fit.
  EXPECT_EQ(WriteZipComment(files_, "GAME.ZIP", std::string(kMaxZipComment + 1, 'c')).outcome,
            ZipCommentOutcome::kCommentTooLong);
  EXPECT_EQ(Read("GAME.ZIP"), archive);

  // A missing archive is not made, nor a temporary file beside it.
  ZipCommentResult missing = WriteZipComment(files_, "NONE.ZIP", "c");
  EXPECT_EQ(missing.outcome, ZipCommentOutcome::kArchiveMissing);
  EXPECT_EQ(missing.error, host::dos_error::kFileNotFound);
  EXPECT_FALSE(Exists("NONE.ZIP"));
  EXPECT_FALSE(Exists(kZipTemporaryName));
  // A missing directory counts as a missing archive too, not as a file error.
  EXPECT_EQ(WriteZipComment(files_, "NODIR\\NONE.ZIP", "c").outcome, ZipCommentOutcome::kArchiveMissing);

  // An archive that bears the temporary file's own name is never emptied.
  Put("temp.$$$", archive);
  // The names match without regard to case, so the temporary file would be the archive itself.
  EXPECT_EQ(WriteZipComment(files_, "TEMP.$$$", "c").outcome, ZipCommentOutcome::kFileError);
  EXPECT_EQ(Read("temp.$$$"), archive);
}

TEST_F(ZipCommentTest, ALeftoverTemporaryFileGivesNoByte) {
  const std::string body = Local("A.TXT", "hello") + Central("A.TXT") + EndFixed();
  Put("sub/GAME.ZIP", body + Le16(0));
  // Far longer than the new archive of 114 bytes, so a leftover that was overwritten but not
  // emptied would show behind it. The temporary file lies beside the archive, which is why the one
  // in the current directory must survive.
  Put("sub/TEMP.$$$", std::string(100000, 'L'));
  Put("TEMP.$$$", "the current directory's is not touched");
  ZipCommentResult result = WriteZipComment(files_, "SUB\\GAME.ZIP", "c");
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(result.removedLeftover);  // for the log of the program that ran it
  EXPECT_EQ(Read("sub/GAME.ZIP"), body + Le16(1) + "c");
  EXPECT_FALSE(Exists("sub/TEMP.$$$"));
  EXPECT_EQ(Read("TEMP.$$$"), "the current directory's is not touched");
  // The first call left no temporary file behind, so the second has none to remove.
  EXPECT_FALSE(WriteZipComment(files_, "SUB\\GAME.ZIP", "d").removedLeftover);
}

// Another program comments an archive of the same directory now and holds
// its TEMP.$$$: this call leaves both its file and this archive alone.
TEST_F(ZipCommentTest, ATemporaryFileHeldByAnotherProgramIsLeftAlone) {
  const std::string archive = Archive("data", "old");
  Put("GAME.ZIP", archive);
  // Holds the file until the end of the test. This is what sets it apart from a leftover, which
  // would be removed and reported in removedLeftover.
  testing::HeldByAnother other(scratch_.path() / "TEMP.$$$", "the other program's archive, half written");
  ZipCommentResult result = WriteZipComment(files_, "GAME.ZIP", "new");
  EXPECT_EQ(result.outcome, ZipCommentOutcome::kFileError);
  // The error says that the temporary name is taken, not that the archive could not be opened.
  EXPECT_EQ(result.error, host::dos_error::kFileExists);
  EXPECT_FALSE(result.removedLeftover);
  EXPECT_EQ(Read("GAME.ZIP"), archive);
  EXPECT_EQ(Read("TEMP.$$$"), "the other program's archive, half written");
}

TEST_F(ZipCommentTest, AFailedReplaceKeepsTheArchive) {
  const std::string archive = Archive("data", "old");
  Put("GAME.ZIP", archive);
  // Passes calls on to files_ but makes the replace fail, the step that puts the finished
  // temporary file in the archive's place. Until then the archive must be untouched, and after the
  // failure the temporary file has to go.
  ReplaceFails files(files_);
  ZipCommentResult result = WriteZipComment(files, "GAME.ZIP", "new");
  EXPECT_EQ(result.outcome, ZipCommentOutcome::kFileError);
  EXPECT_EQ(result.error, host::dos_error::kNotSameDevice);
  EXPECT_EQ(Read("GAME.ZIP"), archive);
  EXPECT_FALSE(Exists(kZipTemporaryName));
}

TEST_F(ZipCommentTest, DosNamesFindTheArchiveUnderItsOwnName) {
  map_.SetDrive('C', scratch_.str(), false);
  // The third argument makes the drive read-only, though its directory lies in the same scratch
  // directory as drive C.
  map_.SetDrive('D', (scratch_.path() / "cd").string(), true);
  const std::string body = Local("A.TXT", "hello") + Central("A.TXT") + EndFixed();
  Put("Node01/Game.Zip", body + Le16(0));
  EXPECT_TRUE(WriteZipComment(files_, "C:\\NODE01\\GAME.ZIP", "c").ok());
  EXPECT_EQ(Read("Node01/Game.Zip"), body + Le16(1) + "c");
  // One entry means that no GAME.ZIP was made beside Game.Zip and no temporary file stayed: the
  // replacement took over the archive's own spelling.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path() / "Node01"), fs::directory_iterator()), 1);

  // A CD drive is read-only: the archive there stays as it is.
  Put("cd/GAME.ZIP", body + Le16(0));
  EXPECT_EQ(WriteZipComment(files_, "D:\\GAME.ZIP", "c").outcome, ZipCommentOutcome::kFileError);
  EXPECT_EQ(Read("cd/GAME.ZIP"), body + Le16(0));
}

}  // namespace
}  // namespace kesl::tools
