// raventol as the door runs it, on archives made by Info-ZIP zip and checked
// with unzip: the new comment is all the archive carries afterwards, with
// the old archive's owner and permission bits; every failure is named on
// the screen and in the exit code and leaves the archive byte for byte as
// it was.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "tools/raventol_run.h"

// Each test works in its own scratch directory and compares raventol's exit code, whole screen
// text or archive bytes with values worked out from the ZIP layout. The usual path is Zip to build
// an archive, Read to keep its bytes, Raventol to run the tool, then ExpectCommented to compare.
// The bytes must be read before the run, because a new file takes the archive's name. RunTool
// starts the outside programs and measures memory; runs expected to write to standard error call
// RunProgram directly, as Raventol insists that it stays empty.
extern char** environ;

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDir;
using testing::RunProgram;
using testing::ScratchDir;

struct ToolRun {
  // Stays -1 when the program could not be started, which no exit code can equal, so a check for 0
  // fails then too.
  int status = -1;
  std::string out;
  long peakKb = 0;  // the child's own peak resident size
};

// Runs a program found on PATH (or by its path) in the current directory,
// with standard input from the file `input` ("" for /dev/null).
ToolRun RunTool(std::vector<std::string> argv, const std::string& input = "") {
  ToolRun run;
  // A file rather than a pipe takes the output: the child can write as much as it likes while the
  // parent sits in wait4, where a full pipe would block both.
  FILE* out = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The argument array points into argv's own strings, so argv must not change until the program
  // is started; the closing null pointer ends the list.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. getrusage for children would give the largest of
    // all children so far, and a small run after a large one could not be told apart.
    wait4(pid, &status, 0, &usage);
    // An exit code passes through as it is; death by a signal becomes 128 plus its number, so
    // signal 9 gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKb = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The child wrote through a duplicate of this descriptor and so moved the shared file position
  // to the end; without the rewind the loop would read nothing.
  std::rewind(out);
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) run.out.append(buffer, n);
  std::fclose(out);
  return run;
}

// Low byte first, and two bytes even when one is zero: 300 (0x012C) gives 2C 01, and 50 gives 32
// 00.
std::string Le16(std::size_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Needs at + 1 inside the string. The casts to unsigned char matter where char is signed: a length
// of 200 is stored as C8 00, and C8 would otherwise be widened to a negative number.
std::size_t Le16At(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// The text opens with an empty row, so the two banner lines stand on rows 2 and 3 and what follows
// starts on row 4.
const std::string kBanner = std::string("\n    ") + tools::kRaventolBanner1 + "\n    " + tools::kRaventolBanner2 + "\n";

// Four line ends after the banner put the progress line on row 8. Both names must be given as
// raventol shows them, which is in capitals even if they were typed small.
std::string ProgressScreen(const std::string& archive, const std::string& comment) {
  return kBanner + "\n\n\n\n    Commenting " + archive + " with " + comment + " ...\n";
}

// The archive's bytes up to its end record's comment length field.
std::string WithoutComment(const std::string& archive) {
  // The end record is 22 bytes plus the comment, with the comment's length in bytes 20 and 21, so
  // 20 bytes are kept from its signature on. The search runs from the back because the record
  // comes last; the archive must have one, and its comment must not contain the signature.
  return archive.substr(0, archive.rfind(std::string("PK\x05\x06", 4)) + 20);
}

class RaventolTest : public ::testing::Test {
 protected:
  // inside_ is built from scratch_'s path, so scratch_ has to be declared before it. The tests use
  // bare names such as GAME.ZIP both through scratch_ and directly, and both must mean the same
  // directory.
  RaventolTest() : inside_(scratch_.path()) {
    scratch_.Write("A.TXT", "Some text that compresses, some text that compresses.\r\n");
    scratch_.Write("B.TXT", std::string(3000, 'b'));
  }

  std::string Read(const std::string& name) const { return ScratchDir::Read(scratch_.path() / name); }
  // Lists one directory without descending into it. Comparing the whole set shows up a leftover
  // file under a name the test did not think of.
  std::set<std::string> Names(const std::string& dir = ".") const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path() / dir)) names.insert(entry.path().filename());
    return names;
  }
  // Makes an archive of `files` with zip; an empty comment makes none (zip
  // stores a comment's line ends as CR LF and drops the last one).
  void Zip(const std::string& archive, const std::vector<std::string>& options, const std::string& comment = "",
           const std::vector<std::string>& files = {"A.TXT", "B.TXT"}) {
    // -X keeps extra file attributes out of the entries, which the test of entry sizes relies on
    // when it expects an extra field of length 0.
    std::vector<std::string> argv = {"zip", "-q", "-X"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(archive);
    argv.insert(argv.end(), files.begin(), files.end());
    // A failed ASSERT here leaves only Zip, not the test that called it; the test is marked as
    // failed but runs on.
    ASSERT_EQ(RunTool(argv).status, 0);
    if (comment.empty()) return;
    fs::path input = scratch_.Write("ZIPNOTE.IN", comment);
    // zip -z takes the comment from standard input. The input file is removed afterwards so that
    // it does not turn up in Names.
    ASSERT_EQ(RunTool({"zip", "-q", "-z", archive}, input.string()).status, 0);
    fs::remove(input);
  }
  // Runs raventol and expects its exit code.
  testing::ProgramOutput Raventol(const std::vector<std::string>& tail, int exitCode = tools::kRaventolDone) {
    testing::ProgramOutput run = RunProgram("raventol", tail, {"KESL_HOST="});
    EXPECT_EQ(run.exitCode, exitCode) << run.out;
    EXPECT_EQ(run.err, "");
    return run;
  }
  // unzip -t accepts the archive, unzip -z shows exactly `comment`, and every
  // byte before the old comment length field is as it was.
  void ExpectCommented(const std::string& archive, const std::string& before, const std::string& comment) {
    EXPECT_EQ(RunTool({"unzip", "-tq", archive}).status, 0) << archive;
    EXPECT_EQ(RunTool({"unzip", "-z", archive}).out, "Archive:  " + archive + "\n" + comment) << archive;
    // The expected archive is built from the old bytes: everything before the length field, the
    // new length, the new comment. Offsets inside the archive need no change, since the comment is
    // the last thing in it.
    EXPECT_EQ(Read(archive), WithoutComment(before) + Le16(comment.size()) + comment) << archive;
  }

  ScratchDir scratch_;
  CurrentDir inside_;
};

TEST_F(RaventolTest, ZipArchivesWithAndWithoutACommentGetTheNewOne) {
  const std::string comment = "Downloaded from the KESL CD-ROM door\n  Call us at 555-0199\n";
  scratch_.Write("VELMO.TXT", comment);
  Zip("PLAIN.ZIP", {});
  Zip("STORED.ZIP", {"-0"});
  Zip("OLD.ZIP", {}, "An old comment\nthat goes away");
  for (const std::string archive : {"PLAIN.ZIP", "STORED.ZIP", "OLD.ZIP"}) {
    const std::string before = Read(archive);
    EXPECT_EQ(Raventol({archive, "VELMO.TXT"}).out, ProgressScreen(archive, "VELMO.TXT"));
    ExpectCommented(archive, before, comment);
  }
  // The exact set also proves that no temporary file stays behind after three runs.
  EXPECT_EQ(Names(), (std::set<std::string>{"A.TXT", "B.TXT", "VELMO.TXT", "PLAIN.ZIP", "STORED.ZIP", "OLD.ZIP"}));
}

TEST_F(RaventolTest, ACommentOf200BytesBecomesOneOf50) {
  Zip("OLD.ZIP", {}, std::string(200, 'o'));
  const std::string before = Read("OLD.ZIP");
  // The comment's 200 bytes and its 2-byte length field end the file, so the field starts 202
  // bytes from the end. This makes sure zip stored the full 200 before the size is compared.
  ASSERT_EQ(Le16At(before, before.size() - 202), 200u);
  const std::string comment = std::string(49, 'n') + "\n";
  scratch_.Write("VELMO.TXT", comment);
  Raventol({"OLD.ZIP", "VELMO.TXT"});
  // 200 bytes go and 50 come, so the file must shrink by 150; a new comment merely written over
  // the old one would leave the size as it was.
  EXPECT_EQ(fs::file_size("OLD.ZIP"), before.size() - 150);
  ExpectCommented("OLD.ZIP", before, comment);
}

TEST_F(RaventolTest, AnEmptyCommentFileRemovesTheComment) {
  // After the run the length field must be 0 and the file must end right behind it.
  Zip("OLD.ZIP", {}, "old comment");
  const std::string before = Read("OLD.ZIP");
  scratch_.Write("VELMO.TXT", "");
  Raventol({"OLD.ZIP", "VELMO.TXT"});
  ExpectCommented("OLD.ZIP", before, "");
}

TEST_F(RaventolTest, LocalEntriesOf20000And20001Bytes) {
  // Data + one-byte name + no extra field: 20,000 and 20,001 bytes.
  scratch_.Write("A", std::string(19999, 'a'));
  scratch_.Write("B", std::string(20000, 'b'));
  // -0 stores the data unpacked, so the file sizes chosen above are the sizes in the archive;
  // deflate would shrink these runs of one letter to a few bytes.
  Zip("SIZES.ZIP", {"-0"}, "", {"A", "B"});
  const std::string before = Read("SIZES.ZIP");
  ASSERT_EQ(Le16At(before, 26), 1u);  // name length of the first entry
  ASSERT_EQ(Le16At(before, 28), 0u);  // no extra field
  const std::string comment = "sizes\n";
  scratch_.Write("VELMO.TXT", comment);
  Raventol({"SIZES.ZIP", "VELMO.TXT"});
  ExpectCommented("SIZES.ZIP", before, comment);
}

TEST_F(RaventolTest, NamesInSmallLettersFindFilesUnderTheirOwnNames) {
  // Maps drive C: to the scratch directory, so that c:\node01\game.zip below leads to
  // Node01/Game.Zip.
  scratch_.Write("KESLHOST.CFG", "C: .\n");
  fs::create_directory("Node01");
  Zip("Node01/Game.Zip", {});
  Zip("Arcade.Zip", {});
  const std::string comment = "board comment\n";
  scratch_.Write("Velmo.Txt", comment);
  const std::string game = Read("Node01/Game.Zip"), arcade = Read("Arcade.Zip");

  EXPECT_EQ(Raventol({"arcade.zip", "velmo.txt"}).out, ProgressScreen("ARCADE.ZIP", "VELMO.TXT"));
  ExpectCommented("Arcade.Zip", arcade, comment);
  // Here both paths come as one argument, with a drive and directories; the screen shows them in
  // capitals, while the files keep their own spelling.
  testing::ProgramOutput run = RunProgram("raventol", {"c:\\node01\\game.zip c:\\velmo.txt"});
  EXPECT_EQ(run.out, ProgressScreen("C:\\NODE01\\GAME.ZIP", "C:\\VELMO.TXT"));
  ExpectCommented("Node01/Game.Zip", game, comment);
  // The rewritten archive must be called Game.Zip again, with no second file such as GAME.ZIP
  // beside it.
  EXPECT_EQ(Names("Node01"), std::set<std::string>{"Game.Zip"});
}

TEST_F(RaventolTest, TwoBlanksLeaveABlankInFrontOfTheCommentPath) {
  Zip("GAME.ZIP", {});
  const std::string before = Read("GAME.ZIP");
  // A decoy: if both blanks were skipped, this file would be read and its text would end up in the
  // archive.
  scratch_.Write("VELMO.TXT", "not this one\n");
  // The tail is split at the first blank, so the second one belongs to the comment file's name.
  scratch_.Write(" VELMO.TXT", "this one\n");
  // The command interpreter hands the tail over as one argument.
  EXPECT_EQ(Raventol({"GAME.ZIP  VELMO.TXT"}).out, ProgressScreen("GAME.ZIP", " VELMO.TXT"));
  ExpectCommented("GAME.ZIP", before, "this one\n");
}

TEST_F(RaventolTest, ALeftoverTempFileGivesNoByte) {
  Zip("GAME.ZIP", {});
  const std::string before = Read("GAME.ZIP");
  // The leftover is far longer than the new archive. If it were written over without being cut to
  // zero first, its remaining L bytes would follow the comment and the byte comparison would fail.
  scratch_.Write("TEMP.$$$", std::string(50000, 'L'));
  scratch_.Write("VELMO.TXT", "new\n");
  Raventol({"GAME.ZIP", "VELMO.TXT"});
  ExpectCommented("GAME.ZIP", before, "new\n");
  EXPECT_FALSE(fs::exists("TEMP.$$$"));
}

// Joins two 16-bit halves, the low one first: 10 27 01 00 gives 0x2710 + 65536 = 75536.
std::size_t Le32At(const std::string& bytes, std::size_t at) { return Le16At(bytes, at) | Le16At(bytes, at + 2) << 16; }

TEST_F(RaventolTest, EveryFailureIsNamedInItsExitCodeAndLeavesTheArchiveAsItWas) {
  Zip("GOOD.ZIP", {}, "the old comment");
  const std::string good = Read("GOOD.ZIP");
  Zip("DESCR.ZIP", {"-fd"});  // local entries followed by data descriptors
  // A local header has 30 fixed bytes, with the packed size at 18, the name length at 26 and the
  // extra-field length at 28. The descriptor follows the data, so for A.TXT it lies at 30 + 5 plus
  // the extra field and the packed size.
  const std::string descriptors = Read("DESCR.ZIP");
  // Where the walk meets the first entry's data descriptor.
  const std::size_t descriptor = 30 + Le16At(descriptors, 26) + Le16At(descriptors, 28) + Le32At(descriptors, 18);
  // The first central record with name and extra-field lengths of 32,767 each.
  const std::size_t central = Le32At(good, good.rfind(std::string("PK\x05\x06", 4)) + 16);
  std::string tooLong = good;
  // Bytes 28 to 31 of a central record are the name and extra-field lengths; FF 7F is 32,767. Each
  // fits by itself, but together with the 46 fixed bytes they make a record of 65,580. Four bytes
  // replace four, so nothing else moves.
  tooLong.replace(central + 28, 4, "\xff\x7f\xff\x7f");
  // The end record with its 15-byte comment takes 37 bytes, so cutting 40 also takes the last 3
  // bytes of the central directory.
  const std::string cutCentral = good.substr(0, good.size() - 40);
  // WithoutComment leaves 20 bytes of the end record; 3 fewer leaves 17 of its 22, with the
  // signature still whole.
  const std::string cutEnd = WithoutComment(good).substr(0, WithoutComment(good).size() - 3);
  scratch_.Write("VELMO.TXT", "new comment\n");
  // One byte above the limit. The 70,000 bytes of the next file would be 4,464 if the length were
  // cut to 16 bits, and so would pass as allowed.
  scratch_.Write("LONG.TXT", std::string(32768, 'c'));
  scratch_.Write("HUGE.TXT", std::string(70000, 'c'));
  const std::string usage = kBanner + "\n\n    Sintax: RAVENTOL ARCHIVE.ZIP VELMO.TXT\n";
  // The reason stands on row 10, below the banner or the progress line.
  const std::string early = kBanner + std::string(6, '\n') + "    ";
  // The progress line ends row 8, and one more line end leads to row 10. Comment file errors use
  // the early form because that file is checked before the progress line appears.
  const std::string late = ProgressScreen("GAME.ZIP", "VELMO.TXT") + "\n    ";
  struct Case {
    const char* what;
    std::string archive;  // "" for none
    std::vector<std::string> tail;
    int exitCode;
    std::string screen;
  } cases[] = {
      {"no blank in the tail", good, {"GAME.ZIP"}, tools::kRaventolUsage, usage},
      {"empty tail", good, {}, tools::kRaventolUsage, usage},
      {"comment file missing", good, {"GAME.ZIP", "NONE.TXT"}, tools::kRaventolNoCommentFile,
       early + "Comment file NONE.TXT not found or unreadable.\n"},
      {"comment file of 32,768 bytes", good, {"GAME.ZIP", "LONG.TXT"}, tools::kRaventolCommentTooLong,
       early + "Comment file LONG.TXT is longer than 32,767 bytes.\n"},
      {"comment file of 70,000 bytes", good, {"GAME.ZIP", "HUGE.TXT"}, tools::kRaventolCommentTooLong,
       early + "Comment file HUGE.TXT is longer than 32,767 bytes.\n"},
      {"archive missing", "", {"GAME.ZIP", "VELMO.TXT"}, tools::kRaventolNoArchive,
       late + "Archive GAME.ZIP not found.\n"},
      {"not a ZIP file", "Just some text.\r\n", {"GAME.ZIP", "VELMO.TXT"}, tools::kRaventolNotZip,
       late + "GAME.ZIP is not a ZIP archive; left unchanged.\n"},
      {"self-extracting stub in front", "MZ" + std::string(510, '\0') + good, {"GAME.ZIP", "VELMO.TXT"},
       tools::kRaventolNotZip, late + "GAME.ZIP is not a ZIP archive; left unchanged.\n"},
      {"data descriptors", descriptors, {"GAME.ZIP", "VELMO.TXT"}, tools::kRaventolUnknownRecord,
       late + "GAME.ZIP: a record raventol does not know at byte " + std::to_string(descriptor) +
           "; left unchanged.\n"},
      {"cut inside its central directory", cutCentral, {"GAME.ZIP", "VELMO.TXT"}, tools::kRaventolArchiveEnds,
       late + "GAME.ZIP ends at byte " + std::to_string(cutCentral.size()) + ", before its end record; left unchanged.\n"},
      {"cut inside its end record", cutEnd, {"GAME.ZIP", "VELMO.TXT"}, tools::kRaventolArchiveEnds,
       late + "GAME.ZIP ends at byte " + std::to_string(cutEnd.size()) + ", before its end record; left unchanged.\n"},
      {"a central record over 32,767 bytes", tooLong, {"GAME.ZIP", "VELMO.TXT"}, tools::kRaventolBadLength,
       late + "GAME.ZIP: a record of impossible length at byte " + std::to_string(central) + "; left unchanged.\n"},
  };
  for (const Case& c : cases) {
    // Each case starts without the archive of the one before; otherwise the case of a missing
    // archive would find one.
    fs::remove("GAME.ZIP");
    if (!c.archive.empty()) scratch_.Write("GAME.ZIP", c.archive);
    EXPECT_EQ(Raventol(c.tail, c.exitCode).out, c.screen) << c.what;
    // A missing archive must not be created by the failed run.
    if (c.archive.empty())
      EXPECT_FALSE(fs::exists("GAME.ZIP")) << c.what;
    else
      EXPECT_EQ(Read("GAME.ZIP"), c.archive) << c.what;
    EXPECT_FALSE(fs::exists("TEMP.$$$")) << c.what;
  }
}

TEST_F(RaventolTest, ANewArchiveThatCannotBeWrittenIsAFileError) {
  Zip("GAME.ZIP", {});
  const std::string before = Read("GAME.ZIP");
  scratch_.Write("VELMO.TXT", "new\n");
  // A directory of that name stops the file from being created even for root, whom permission bits
  // would not hold back.
  fs::create_directory("TEMP.$$$");  // where the new archive would be built
  EXPECT_EQ(Raventol({"GAME.ZIP", "VELMO.TXT"}, tools::kRaventolFileError).out,
            ProgressScreen("GAME.ZIP", "VELMO.TXT") + "\n    GAME.ZIP could not be rewritten (DOS error 5); left unchanged.\n");
  EXPECT_EQ(Read("GAME.ZIP"), before);
  EXPECT_TRUE(fs::is_directory("TEMP.$$$"));
}

TEST_F(RaventolTest, TheNewArchiveKeepsTheOldOnesPermissionBitsAndOwner) {
  Zip("GAME.ZIP", {});
  scratch_.Write("VELMO.TXT", "new\n");
  // These bits are 0640, unlike the 0644 a new file gets under the common umask of 022, so they
  // show that the old bits were carried over.
  const fs::perms bits = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions("GAME.ZIP", bits);
  // Only root may give a file away; another user's archive keeps its owner
  // only when raventol runs as root, as a sysop's maintenance does.
  const bool root = geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  if (root) {
    ASSERT_EQ(chown("GAME.ZIP", kNobody, kNobody), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat("GAME.ZIP", &before), 0);
  Raventol({"GAME.ZIP", "VELMO.TXT"});
  EXPECT_EQ(RunTool({"unzip", "-z", "GAME.ZIP"}).out, "Archive:  GAME.ZIP\nnew\n");
  struct stat after {};
  ASSERT_EQ(stat("GAME.ZIP", &after), 0);
  // Without this the checks below would prove little: a file rewritten in place keeps its owner
  // and bits anyway.
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
  EXPECT_EQ(fs::status("GAME.ZIP").permissions(), bits);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  if (root) {
    EXPECT_EQ(after.st_uid, kNobody);
  }
}

TEST_F(RaventolTest, AMalformedHostMapEndsWithOneLine) {
  Zip("GAME.ZIP", {});
  const std::string before = Read("GAME.ZIP");
  scratch_.Write("VELMO.TXT", "new\n");
  scratch_.Write("KESLHOST.CFG", "C: .\nD /nowhere\n");
  // Both programs give the same message, but only raventol has an exit code of its own for it;
  // duvantek ends with 0.
  const std::pair<const char*, int> programs[] = {{"raventol", tools::kRaventolHostMap}, {"duvantek", 0}};
  for (const auto& [program, exitCode] : programs) {
    testing::ProgramOutput run = RunProgram(program, {"GAME.ZIP", "VELMO.TXT"}, {"KESL_HOST="});
    EXPECT_EQ(run.exitCode, exitCode) << program;
    // Not even the banner may appear, so the host map has to be read before anything is printed.
    EXPECT_EQ(run.out, "") << program;
    EXPECT_EQ(run.err, "KESLHOST.CFG line 2: expected NAME: VALUE, found \"D /nowhere\"\n") << program;
  }
  EXPECT_EQ(Read("GAME.ZIP"), before);
  EXPECT_EQ(Read("VELMO.TXT"), "new\n");
}

TEST_F(RaventolTest, MemoryStaysFlatWhateverTheArchiveSize) {
  std::string block(1 << 20, '\0');
  // Fills the block with varied bytes that are the same on every run.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
  {
    std::FILE* big = std::fopen("BIG.BIN", "wb");
    for (int i = 0; i < 48; ++i) std::fwrite(block.data(), 1, block.size(), big);
    std::fclose(big);
  }
  Zip("BIG.ZIP", {"-0"}, "", {"BIG.BIN"});
  Zip("SMALL.ZIP", {"-0"});
  fs::remove("BIG.BIN");
  scratch_.Write("VELMO.TXT", "comment\n");
  // RunTool is used here because it reports peakKb; a path with a slash in it is started directly,
  // without a search of PATH.
  const std::string raventol = std::string(KESL_BIN_DIR) + "/raventol";
  ToolRun small = RunTool({raventol, "SMALL.ZIP", "VELMO.TXT"});
  ToolRun large = RunTool({raventol, "BIG.ZIP", "VELMO.TXT"});
  EXPECT_EQ(RunTool({"unzip", "-tq", "BIG.ZIP"}).status, 0);
  EXPECT_GT(fs::file_size("BIG.ZIP"), 48u << 20);
  // The small run stands for what the program needs in any case. Holding the 48 MB archive in
  // memory would add about 49,152 KB, far above the 4,096 KB allowed for chance differences.
  EXPECT_LT(large.peakKb - small.peakKb, 4096) << "peak " << large.peakKb << " KB for 48 MB, " << small.peakKb
                                               << " KB for a small archive";
}

}  // namespace
}  // namespace kesl
