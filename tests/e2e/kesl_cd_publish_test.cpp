// kesl_cd on disc images and kesl_cd --publish as the sysop runs them: one
// CD number for an image wherever and in whatever zone it is read, the
// catalogue entry added once and updated in place after, and a clear
// message with nothing written for every bad order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/disc_image.h"
#include "support/held_by_another.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDir;
using testing::ProgramOutput;
using testing::RunProgram;
using testing::ScratchDir;

constexpr std::time_t kLateEvening = 795223800;  // 1995-03-14 23:30 UTC: the 15th in Berlin

// A work directory with KESL.CFG (two discs catalogued) and a disc tree.
void WriteWork(const ScratchDir& dir) {
  // The third line, "2", has to agree with the two entries of CDLIST.CFG below. Publishing raises
  // it and has to leave the other twelve lines in place.
  dir.Write("bbs/KESL/KESL.CFG", testing::CrLfLines({"1", "D:\\", "2", "C:\\KESL", "0", "unused", "C:\\KESL\\C.TXT",
                                                      "500", "20", "unused", "DOORS.LOG", "ERRORS.LOG", "10"}));
  // The first entry is a disc that is in no drive, the second a directory on C:. The fourth field
  // of each names its index file.
  dir.Write("bbs/KESL/CDLIST.CFG", testing::CrLfLines({"#:\\,RL,Old Disc,OLD.IDX,0,0", "C:\\FILES\\,DL,Files,F.IDX,0,0"}));
  // The third field of the header is the CD number by which a catalogued disc is recognised; the
  // one here is made up, so that the tree's disc counts as new.
  dir.Write("bbs/KESL/OLD.IDX", "Old Disc*CD*12345*C:\\KESL\\LISTS\r\nA.LST,A,A\r\n");
  dir.Write("bbs/KESL/F.IDX", "Files*HD*0*C:\\KESL\\LISTS\r\n");
  // A file in the root as well as one in GAMES, so that the index gets a line for the root too.
  dir.Write("tree/README.TXT", "Read me.\r\n");
  dir.Write("tree/GAMES/ASTRO.EXE", "MZ astro");
  testing::StampTree(dir.path() / "tree", kLateEvening);
}

// Runs kesl_cd without judging the result; exit code, output and errors are left to the caller.
// The program works in the current directory, so a CurrentDir has to be in place first.
ProgramOutput Publish(const std::vector<std::string>& arguments) { return RunProgram("kesl_cd", arguments, {"KESL_HOST="}); }

// Equal numbers alone would prove little, so the test also shows that the number is not 0 and that
// it does change when the map sets another zone.
TEST(KeslCdImage, AnImageHasOneCdNumberInEveryZoneAndTheNumberOfItsTree) {
  ScratchDir dir;
  WriteWork(dir);
  // Made in New York: the records hold New York's time and its offset.
  setenv("TZ", "America/New_York", 1);
  // In New York 23:30 UTC is 18:30 with an offset of five hours. A reader that took the recorded
  // time without its offset would get another number than the tree gives.
  ASSERT_TRUE(testing::MakeDiscImage(dir.path() / "tree", dir.path() / "disc.iso"));
  // Cleared as soon as the image is made, so that New York's time does not reach the rest of the
  // test.
  unsetenv("TZ");
  CurrentDir inside(dir.path());
  // Runs kesl_cd in three zones under one host map and gathers the numbers in a set, so a size of
  // 1 means that they agree. Each run inserts something, if only an empty string, so begin() is
  // always valid.
  auto numbers = [&](const std::string& map, char drive) {
    dir.Write("KESLHOST.CFG", map);
    std::set<std::string> seen;
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
      ProgramOutput run = RunProgram("kesl_cd", {std::string(1, drive) + ":"}, {"KESL_HOST=", std::string("TZ=") + zone});
      EXPECT_EQ(run.err, "") << zone;
      // Only the first line is the number; the second names the zone of the DIR times.
      seen.insert(run.out.substr(0, run.out.find('\n')));
    }
    EXPECT_EQ(seen.size(), 1u) << map;
    return *seen.begin();
  };
  const std::string image = numbers("C: bbs\nD: disc.iso cdrom\n", 'D');
  // Without this check, an image and a tree that both failed to read would pass as equal.
  EXPECT_NE(image, "0");
  EXPECT_EQ(numbers("C: bbs\nE: tree cdrom\n", 'E'), image);  // the image lists as its tree
  // The sysop's zone for DIR moves the times of image and tree alike.
  const std::string berlin = numbers("C: bbs\nD: disc.iso cdrom\nTZ: Europe/Berlin\n", 'D');
  EXPECT_NE(berlin, image);
  EXPECT_EQ(numbers("C: bbs\nE: tree cdrom\nTZ: Europe/Berlin\n", 'E'), berlin);
}

TEST(KeslCdPublish, TheEntryIsAddedOnceAndUpdatedInPlace) {
  ScratchDir dir;
  WriteWork(dir);
  ASSERT_TRUE(testing::MakeDiscImage(dir.path() / "tree", dir.path() / "disc.iso"));
  dir.Write("bbs/KESL/KESLHOST.CFG", "C: ..\nD: ../../disc.iso cdrom\n");
  CurrentDir inside(dir.path() / "bbs/KESL");
  // The drive and the index file are given in lower case and are expected in upper case in the
  // message, the catalogue and the file name. Elements 3 and 5 are the disc's name and its index
  // file, which the orders further down replace.
  const std::vector<std::string> order = {"--publish", "d:", "--name", "Games Disc", "--index", "cd07.idx",
                                          "--lists", "C:\\KESL\\LISTS\\CD07"};
  ProgramOutput first = Publish(order);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Cutting at the first comma keeps the sentence up to the CD number; the disc's name has no
  // comma that could cut it earlier.
  EXPECT_EQ(first.out.substr(0, first.out.find(',')), "Published drive D: as \"Games Disc\" (CD number " +
                                                          testing::KeslCdNumber("D:", dir.path() / "bbs/KESL") + ")");
  EXPECT_NE(first.out.find("catalogue entry 3 added"), std::string::npos) << first.out;
  // The entry is appended, so the entries before it keep their numbers.
  EXPECT_EQ(ScratchDir::Read("CDLIST.CFG"),
            testing::CrLfLines({"#:\\,RL,Old Disc,OLD.IDX,0,0", "C:\\FILES\\,DL,Files,F.IDX,0,0",
                                "#:\\,RL,Games Disc,CD07.IDX,0,0"}));
  EXPECT_EQ(testing::SplitCrLf(ScratchDir::Read("KESL.CFG"))[2], "3");
  EXPECT_EQ(testing::SplitCrLf(ScratchDir::Read("KESL.CFG")).size(), 13u);
  const std::vector<std::string> index = testing::SplitCrLf(ScratchDir::Read("CD07.IDX"));
  ASSERT_EQ(index.size(), 3u);
  // index[0] is put in as it was read, which limits the comparison to the directory lines. The
  // root has an empty path and is shown as (root).
  EXPECT_EQ(index, (std::vector<std::string>{index[0], "ROOT.LST,,(root)", "GAMES.LST,GAMES,GAMES"}));
  // C: is the directory above the work directory, so C:\KESL\LISTS\CD07 is LISTS/CD07 from here.
  const std::vector<std::string> games = testing::SplitCrLf(ScratchDir::Read("LISTS/CD07/GAMES.LST"));
  ASSERT_EQ(games.size(), 7u);
  EXPECT_EQ(games[3].substr(0, 12), "------------");
  // "MZ astro" is 8 bytes long. The date is the 14th because the map has no TZ: entry and the
  // times are read in UTC; Berlin would give the 15th.
  EXPECT_EQ(games[6].substr(0, 33), "ASTRO.EXE           8  03-14-95  ");

  // Published again under a new name: the same entry, renamed where it stands; the CD check's result kept.
  dir.Write("bbs/KESL/CDLIST.CFG", testing::CrLfLines({"#:\\,RL,Old Disc,OLD.IDX,0,0", "C:\\FILES\\,DL,Files,F.IDX,0,0",
                                                       "D:\\,DL,Games Disc,CD07.IDX,a,b"}));
  std::vector<std::string> renamed = order;
  renamed[3] = "Games Disc 2";
  const std::string catalogue = ScratchDir::Read("CDLIST.CFG");
  {
    // While a door's CD check rewrites the catalogue, publishing waits for another moment.
    testing::HeldByAnother check(dir.path() / "bbs/KESL/CDLIST.NEW", "D:\\,DL,Old Disc\r\n");
    ProgramOutput busy = Publish(renamed);
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_NE(busy.err.find("CDLIST.CFG is being rewritten by a door's CD check"), std::string::npos) << busy.err;
    // A refused order leaves both the catalogue and the other program's half-written file as they
    // were.
    EXPECT_EQ(ScratchDir::Read("CDLIST.CFG"), catalogue);
    EXPECT_EQ(ScratchDir::Read("CDLIST.NEW"), "D:\\,DL,Old Disc\r\n");
  }
  // The check was stopped: its CDLIST.NEW is a leftover, removed, and the sysop told.
  ProgramOutput second = Publish(renamed);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("catalogue entry 3 updated"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("\n  Note: CDLIST.NEW was left over by a program that was stopped; it was removed.\n"),
            std::string::npos)
      << second.out;
  // Only the name has changed; the drive, the status and the last two fields are carried over from
  // the old entry.
  EXPECT_EQ(testing::SplitCrLf(ScratchDir::Read("CDLIST.CFG")).back(), "D:\\,DL,Games Disc 2,CD07.IDX,a,b");
  EXPECT_EQ(testing::SplitCrLf(ScratchDir::Read("CDLIST.CFG")).size(), 3u);
  // No temporary file may stay behind, because a CDLIST.NEW that is left lying there is taken for
  // the trace of a stopped program.
  EXPECT_FALSE(fs::exists("CDLIST.NEW"));
  EXPECT_FALSE(fs::exists("KESL.NEW"));
  EXPECT_FALSE(fs::exists("CD07.$$$"));

  // The same disc under another index file is refused.
  std::vector<std::string> other = order;
  // The disc is recognised by its CD number and not by its name: this order still says "Games
  // Disc", and the message answers with the present name of entry 3.
  other[5] = "CD08.IDX";
  ProgramOutput refused = Publish(other);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err.find("kesl_cd: The disc in drive D: (CD number "), 0u) << refused.err;
  EXPECT_NE(refused.err.find("is already catalogued as entry 3, \"Games Disc 2\", with index file CD07.IDX"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists("CD08.IDX"));
}

// Links on the disc that lead off its drive are no entries of it: a disc
// published from a directory lists neither the file nor the directory
// outside that they point to.
TEST(KeslCdPublish, LinksLeadingOffTheDiscAreNotPublished) {
  ScratchDir dir;
  WriteWork(dir);
  dir.Write("outside/etc/shadow", "root:secret\n");
  // One link to a file and one to a directory, since the first would show up as a line in
  // GAMES.LST and the second as a directory of its own.
  fs::create_symlink(dir.path() / "outside/etc/shadow", dir.path() / "tree/GAMES/SHADOW.ZIP");
  fs::create_symlink(dir.path() / "outside/etc", dir.path() / "tree/ETC");
  fs::create_symlink("ASTRO.EXE", dir.path() / "tree/GAMES/SAME.EXE");  // stays on the disc
  // D: is the directory itself here and not an image, so the links are met as links on the host.
  dir.Write("bbs/KESL/KESLHOST.CFG", "C: ..\nD: ../../tree cdrom\n");
  CurrentDir inside(dir.path() / "bbs/KESL");
  ProgramOutput run = Publish({"--publish", "d:", "--name", "Games Disc", "--index", "CD07.IDX", "--lists",
                               "C:\\KESL\\LISTS\\CD07"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> index = testing::SplitCrLf(ScratchDir::Read("CD07.IDX"));
  // A header, the root and GAMES; a followed ETC link would add a fourth line.
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index, (std::vector<std::string>{index[0], "ROOT.LST,,(root)", "GAMES.LST,GAMES,GAMES"}));
  // The lists are joined because a stray entry could turn up in any of them.
  std::string lists;
  for (const fs::directory_entry& entry : fs::directory_iterator("LISTS/CD07"))
    lists += ScratchDir::Read(entry.path());
  EXPECT_EQ(lists.find("SHADOW"), std::string::npos) << lists;
  EXPECT_EQ(lists.find("ETC"), std::string::npos) << lists;
  // The link that stays on the disc has to be listed, which shows that links are not simply all
  // left out.
  EXPECT_NE(lists.find("SAME.EXE"), std::string::npos) << lists;
}

TEST(KeslCdPublish, BadOrdersGetAClearMessageAndNothingIsWritten) {
  ScratchDir dir;
  WriteWork(dir);
  // F: is mapped to a directory that does not exist and E: is not mapped at all; the two get
  // different messages.
  dir.Write("bbs/KESL/KESLHOST.CFG", "C: ..\nD: ../../tree cdrom\nF: ../../nowhere cdrom\n");
  CurrentDir inside(dir.path() / "bbs/KESL");
  const std::string catalogue = ScratchDir::Read("CDLIST.CFG");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    // Compared with the start of the error output only, so the program may print more after it.
    std::string message;
  };
  const std::string lists = "C:\\KESL\\LISTS\\X";
  // Exit code 1 is for an order that is complete but cannot be carried out, 2 for a command line
  // that is itself wrong. Apart from the one fault under test, the orders with code 1 are
  // complete.
  const std::vector<Case> cases = {
      {{"--publish", "E:", "--name", "X", "--index", "X.IDX", "--lists", lists}, 1,
       "kesl_cd: Drive E: is not in the host map " + (dir.path() / "bbs/KESL/KESLHOST.CFG").string() + ".\n"},
      {{"--publish", "F:", "--name", "X", "--index", "X.IDX", "--lists", lists}, 1,
       "kesl_cd: Drive F: is not ready (its directory is missing).\n"},
      {{"--publish", "D:", "--name", "Games, Vol. 2", "--index", "X.IDX", "--lists", lists}, 1,
       "kesl_cd: The disc's name \"Games, Vol. 2\" holds a comma, a star or a quote, which the catalogue and the "
       "index header cannot keep.\n"},
      {{"--publish", "D:", "--name", "X", "--index", "LONG NAME.IDX", "--lists", lists}, 1,
       "kesl_cd: The index file \"LONG NAME.IDX\" must be a plain 8.3 file name with an extension, such as "
       "CD07.IDX.\n"},
      {{"--publish", "D:", "--name", "X", "--index", "..\\X.IDX", "--lists", lists}, 1,
       "kesl_cd: The index file \"..\\X.IDX\" must be a plain 8.3 file name with an extension, such as CD07.IDX.\n"},
      {{"--publish", "D:", "--name", "X", "--index", "X.IDX", "--lists", lists, "--work", "C:\\NONE"}, 1,
       "kesl_cd: No KESL.CFG in C:\\NONE: run kesl_cd in the door's work directory, or name it with --work.\n"},
      {{"--publish", "D:", "--name", "X", "--index", "X.IDX"}, 2, "kesl_cd: --lists is missing\n"},
      {{"--publish", "D:", "--name"}, 2, "kesl_cd: --name needs a value\n"},
      {{"--publish", "DRIVE", "--name", "X"}, 2, "kesl_cd: --publish needs a value (a drive such as D:)\n"},
      {{"--publish", "D:", "--colour", "red"}, 2, "kesl_cd: unknown option \"--colour\"\n"},
  };
  for (const Case& c : cases) {
    // Names the arguments of the case in a failure message, which would otherwise show just the
    // line in the loop.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    ProgramOutput run = Publish(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
    EXPECT_EQ(run.out, "");
    // Checked after each case and not once at the end, so a failure points to the order that wrote
    // something.
    EXPECT_EQ(ScratchDir::Read("CDLIST.CFG"), catalogue);
    EXPECT_FALSE(fs::exists("X.IDX"));
    EXPECT_FALSE(fs::exists("LISTS"));
  }
  ProgramOutput help = RunProgram("kesl_cd", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind with position 0 can match at the start only, so this asks whether the output begins with
  // the usage text.
  EXPECT_EQ(help.out.rfind("Usage: kesl_cd D:\n       kesl_cd --publish D: --name NAME", 0), 0u);
  EXPECT_NE(help.out.find("FILES.BBS, DESCRIPT.ION"), std::string::npos);
}

}  // namespace
}  // namespace kesl
