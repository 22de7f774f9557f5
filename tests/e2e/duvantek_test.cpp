// duvantek as the sysop runs it on a scratch board: one list file, and a
// directory of list files among programs and archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/zmodem_terminal.h"
#include "tools/duvantek_run.h"

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDir;
using testing::RunProgram;
using testing::ScratchDir;

// Heads of 30 columns as list files from other sources write them.
const std::string kSeparators = "GAME.ZIP   1,234,567 05-31-94 ";
const std::string kPlain = "NOTES.TXT       4567 05-31-94 ";
const std::string kOneComma = "SETUP.ZIP     12,345 05-31-94 ";
// Fills columns 31 to 80 after a head of 30, so whatever follows it in a list line lies beyond
// column 80.
const std::string kTail50 = std::string(50, 'x');

// Five lines with three commas in the heads: two in 1,234,567 and one in 12,345. The commas in the
// descriptions and the continuation line must survive. The constants used here have to stay above
// it, since globals of one source file are initialized in the order they are defined.
const std::string kList = kSeparators + "A game, of skill\r\n" +
                          "  continued, with a comma\r\n" +
                          kPlain + "Notes, no separators\r\n" +
                          std::string(40, '-') + "\r\n" +
                          kOneComma + kTail50 + "dropped beyond column 80\r\n";

// With a single file each comma is cut out and the rest of the line moves left: the GAME.ZIP head
// shrinks from 30 columns to 28, SETUP.ZIP's to 29, and NOTES.TXT keeps its 30. The cut at column
// 80 counts the line as read, so the last line ends up 79 wide.
const std::string kSingleResult = "GAME.ZIP   1234567 05-31-94 A game, of skill\r\n"
                                  "  continued, with a comma\r\n" +
                                  kPlain + "Notes, no separators\r\n" +
                                  std::string(40, '-') + "\r\n" +
                                  "SETUP.ZIP     12345 05-31-94 " + kTail50 + "\r\n";

// With a directory of files the sizes stay aligned: all three heads come out 29 columns wide, each
// size ending in column 19. GAME.ZIP therefore gains a blank and NOTES.TXT, which had no comma,
// loses one.
const std::string kMultiResult = "GAME.ZIP    1234567 05-31-94 A game, of skill\r\n"
                                 "  continued, with a comma\r\n"
                                 "NOTES.TXT      4567 05-31-94 Notes, no separators\r\n" +
                                 std::string(40, '-') + "\r\n" +
                                 "SETUP.ZIP     12345 05-31-94 " + kTail50 + "\r\n";

const std::string kBanner = std::string("\n    ") + tools::kDuvantekBanner1 + "\n    " + tools::kDuvantekBanner2 + "\n";

// The whole screen of a run that processed something. The counts are passed as printed, with their
// leading blank, as in " 5".
std::string Screen(const std::string& in, const std::string& out, const std::string& lines,
                   const std::string& commas) {
  return kBanner + "\nStriping commas...\nInFile  : " + in + "\nOutFile : " + out + "\n\n<" + lines +
         "> lines processed.\n<" + commas + "> commas found.\n\nEnd.\n";
}

class DuvantekTest : public ::testing::Test {
 protected:
  // The relative "OUT" lands in the scratch directory only because inside_ has already made that
  // the current one.
  DuvantekTest() : inside_(scratch_.path()) {
    // All five files hold the same list, so only their names can make duvantek skip one, and a
    // wrongly processed archive or program would show in the counts and in OUT.
    for (const char* name : {"READ.ME", "FILES.BBS", "LIST", "GAME.ZIP", "SETUP.EXE"}) scratch_.Write(std::string("IN/") + name, kList);
    fs::create_directory("OUT");
  }

  // For runs that must end with status 0 and a silent stderr. Tests of a refusal call RunProgram
  // or RunTool themselves.
  testing::ProgramOutput Duvantek(const std::vector<std::string>& tail) {
    testing::ProgramOutput run = RunProgram("duvantek", tail, {"KESL_HOST="});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    return run;
  }
  std::string Read(const std::string& name) const { return ScratchDir::Read(scratch_.path() / name); }
  // A set, because directory_iterator gives its entries in no fixed order.
  std::set<std::string> Names(const std::string& dir) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path() / dir)) names.insert(entry.path().filename());
    return names;
  }

  // Must be declared before inside_, which is constructed from its path.
  ScratchDir scratch_;
  CurrentDir inside_;
};

TEST_F(DuvantekTest, SingleFileRemovesTheHeadsCommasAndAppends) {
  // The expected results hold only for heads of exactly 30 columns, so a mistyped constant stops
  // the test here.
  ASSERT_EQ(kSeparators.size(), 30u);
  ASSERT_EQ(kPlain.size(), 30u);
  ASSERT_EQ(kOneComma.size(), 30u);
  EXPECT_EQ(Duvantek({"in\\files.bbs", "out\\files.bbs"}).out, Screen("IN\\FILES.BBS", "OUT\\FILES.BBS", " 5", " 3"));
  EXPECT_EQ(Read("OUT/FILES.BBS"), kSingleResult);
  // A second run appends its lines after the first run's.
  Duvantek({"in\\files.bbs out\\files.bbs"});
  // The second run got both names in one argument, so this also shows that the tail is split at
  // the blank.
  EXPECT_EQ(Read("OUT/FILES.BBS"), kSingleResult + kSingleResult);
  EXPECT_EQ(Names("."), (std::set<std::string>{"IN", "OUT"}));
}

// Three lists of 5 lines and 3 commas give 15 and 9. If the old name list made FILES.BBS count
// twice, the screen would show 20 and 12.
TEST_F(DuvantekTest, MultiFileProcessesListsButNotProgramsOrArchives) {
  // A name list left by an earlier run must not make a file count twice.
  scratch_.Write("ALLDIR.NEW", "FILES.BBS\r\n");
  // Counts run on over all files; the screen shows the last one.
  EXPECT_EQ(Duvantek({"in\\*.*", "out"}).out, Screen("IN\\READ.ME", "OUT\\READ.ME", " 15", " 9"));
  EXPECT_EQ(Names("OUT"), (std::set<std::string>{"FILES.BBS", "LIST", "READ.ME"}));
  for (const char* name : {"OUT/FILES.BBS", "OUT/LIST", "OUT/READ.ME"}) EXPECT_EQ(Read(name), kMultiResult) << name;
  EXPECT_EQ(Names("."), (std::set<std::string>{"IN", "OUT"}));  // ALLDIR.DAT and ALLDIR.NEW are gone
}

TEST_F(DuvantekTest, TheEntryOnListingLineSixIsNeverProcessed) {
  // The root of a drive lists no "." and "..": its first entry stands on line 6.
  scratch_.Write("KESLHOST.CFG", "D: IN\n");
  // KESLHOST.CFG maps D: to IN. FILES.BBS, the first name in order, is the one passed over, which
  // leaves two lists: 10 lines and 6 commas.
  EXPECT_EQ(Duvantek({"d:\\*.*", "out"}).out, Screen("D:\\READ.ME", "OUT\\READ.ME", " 10", " 6"));
  EXPECT_EQ(Names("OUT"), (std::set<std::string>{"LIST", "READ.ME"}));
}

TEST_F(DuvantekTest, UsageAndFilesThatCannotBeUsed) {
  const std::string usage = kBanner + "\n\n"
                            "Syntax: DUVANTEK infile outfile          (Single file processing)\n"
                            "Syntax: DUVANTEK D:\\CD\\MGAM\\*.* D:\\TEST  (Multi file processing -\n"
                            "                                          different paths only !)\n";
  // The names are on the screen before the infile is opened, so a missing infile still shows this
  // part.
  const std::string files = kBanner + "\nStriping commas...\nInFile  : IN\\NONE.BBS\nOutFile : OUT\\NONE.BBS\n\n";
  struct Case {
    const char* what;
    std::vector<std::string> tail;
    std::string screen;
  } cases[] = {
      {"empty tail", {}, usage},
      {"blanks only", {"   "}, usage},
      {"one name", {"in\\files.bbs"}, usage},
      {"missing infile", {"in\\none.bbs", "out\\none.bbs"}, files + "Cannot open IN\\NONE.BBS - nothing done.\n"},
      {"infile and outfile the same", {"in\\list", "IN\\LIST"},
       kBanner + "\nStriping commas...\nInFile  : IN\\LIST\nOutFile : IN\\LIST\n\n"
                 "InFile and OutFile are the same file - nothing done.\n"},
      {"missing directory", {"none\\*.*", "out"}, kBanner + std::string(8, '\n') + "End.\n"},
      {"same directory", {"in\\*.*", "in"}, kBanner + std::string(8, '\n') + "End.\n"},
  };
  // The cases share one scratch board, so each must leave it as it was for the next.
  for (const Case& c : cases) {
    EXPECT_EQ(Duvantek(c.tail).out, c.screen) << c.what;
    EXPECT_EQ(Names("OUT"), std::set<std::string>{}) << c.what;
    // IN/LIST is both infile and outfile in one case; output appended to it would show here.
    EXPECT_EQ(Read("IN/LIST"), kList) << c.what;
    EXPECT_EQ(Names("."), (std::set<std::string>{"IN", "OUT"})) << c.what;
  }
}

// From a Linux shell an unquoted wildcard arrives as every name it matches:
// `duvantek lists/*.* out` once appended the stripped list to the archive
// whose name the tail's rest resolved to.
TEST_F(DuvantekTest, AWildcardTheShellExpandedIsRefusedAndNothingIsWritten) {
  const std::string zip = Read("IN/GAME.ZIP");
  const std::string duvantek = "KESL_HOST= " + std::string(KESL_BIN_DIR) + "/duvantek ";
  // The shell's *.* needs a dot in the name, so LIST is not matched: four names and OUT make five
  // arguments, with GAME.ZIP second, where the outfile belongs.
  testing::ToolRun run = testing::RunTool({"/bin/sh", "-c", duvantek + "IN/*.* OUT"});
  EXPECT_EQ(run.status, tools::kDuvantekRefused);
  EXPECT_EQ(run.out, kBanner + "\n\n"
                     "Syntax: DUVANTEK infile outfile          (Single file processing)\n"
                     "Syntax: DUVANTEK D:\\CD\\MGAM\\*.* D:\\TEST  (Multi file processing -\n"
                     "                                          different paths only !)\n\n"
                     "Refused: more than two arguments. A shell expands an unquoted wildcard;\n"
                     "quote it:  duvantek 'lists/*.*' out\n");
  EXPECT_EQ(Read("IN/GAME.ZIP"), zip);
  EXPECT_EQ(Names("OUT"), std::set<std::string>{});
  // Quoted, the wildcard reaches duvantek whole and the lists are done.
  run = testing::RunTool({"/bin/sh", "-c", duvantek + "'IN/*.*' OUT"});
  EXPECT_EQ(run.status, 0) << run.out;
  // Duvantek's own *.* follows the DOS rule and takes LIST too, though it has no dot.
  EXPECT_EQ(Names("OUT"), (std::set<std::string>{"FILES.BBS", "LIST", "READ.ME"}));
  EXPECT_EQ(Read("IN/GAME.ZIP"), zip);
}

// The refusal needs a file that already exists under a program's or archive's name. Its content
// does not matter: GAME.ZIP here holds plain list text.
TEST_F(DuvantekTest, AnOutputThatIsAProgramOrAnArchiveIsRefused) {
  const std::string zip = Read("IN/GAME.ZIP"), exe = Read("IN/SETUP.EXE");
  // Written in mixed case so that out\tools.com finds it only if case is ignored.
  scratch_.Write("OUT/Tools.Com", "a program");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    // The outfile as the screen shows it. In the last case that is all the text after the first
    // name, "IN\GAME.ZIP OUT", though the file it resolves to is GAME.ZIP.
    std::string out;
  } cases[] = {
      {"an archive", {"in\\files.bbs", "in\\game.zip"}, "IN\\GAME.ZIP"},
      {"a program", {"in\\files.bbs", "in\\setup.exe"}, "IN\\SETUP.EXE"},
      {"a program named in another case", {"in\\files.bbs", "out\\tools.com"}, "OUT\\TOOLS.COM"},
      {"a name cut to an archive's", {"in\\files.bbs in\\game.zip out"}, "IN\\GAME.ZIP OUT"},
  };
  for (const Case& c : cases) {
    testing::ProgramOutput run = RunProgram("duvantek", c.arguments, {"KESL_HOST="});
    EXPECT_EQ(run.exitCode, tools::kDuvantekRefused) << c.what;
    EXPECT_EQ(run.out, kBanner + "\nStriping commas...\nInFile  : IN\\FILES.BBS\nOutFile : " + c.out +
                           "\n\nOutFile is a program or an archive - nothing done.\n")
        << c.what;
    // Output is appended, so even one list line written to a refused file would change its
    // content.
    EXPECT_EQ(Read("IN/GAME.ZIP"), zip) << c.what;
    EXPECT_EQ(Read("IN/SETUP.EXE"), exe) << c.what;
    EXPECT_EQ(Read("OUT/Tools.Com"), "a program") << c.what;
  }
  // A new file of such a name is no program yet: the list goes into it.
  EXPECT_EQ(Duvantek({"in\\files.bbs", "out\\new.zip"}).out,
            Screen("IN\\FILES.BBS", "OUT\\NEW.ZIP", " 5", " 3"));
  EXPECT_EQ(Read("OUT/NEW.ZIP"), kSingleResult);
}

}  // namespace
}  // namespace kesl
