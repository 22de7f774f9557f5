// The file menu: tagging by letter with its time, byte and 28-tag limits,
// the tag records as stored, an off-line disc, and the keys that lead on
// to the tag list, the download and the archive view.
#include "door/file_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/tag_store.h"
#include "door/tag_key.h"
#include "door/watched_line.h"
#include "link/input.h"
#include "text/fields.h"

namespace kesl {
namespace {

constexpr int kFirstMessageRow = 20;
constexpr int kLastMessageRow = 22;

// A remote caller (2400 bits per second: 14400 bytes take one minute) on an
// on-line disc, with a page of archives A, B, C ... and the message rows
// looked at whenever the kit tests the carrier.
class MenuBench {
 public:
  MenuBench() {
    door::Door& door = f.door();
    door.call.nodeDir = "\\NODE01";
    std::filesystem::create_directory(f.dir().path() / "NODE01");
    std::filesystem::create_directory(f.dir().path() / "LISTS");
    door.call.cdListDir = (f.dir().path() / "LISTS").string();
    door.call.currentCd.status = "DL";
    door.call.currentCd.driveRoot = "E:\\";
    door.call.dirPath = "E:\\GAMES";
    door.call.byteLimit = 10'000'000;
    f.kit().state.endMinute = 12 * 60 + 60;  // the fake clock stands at 12:00
    f.kit().state.noDisplayAbort = true;        // keys typed ahead wait for their prompts
    f.WriteLines("TFILES.ANS", {});
    f.WriteLines("FILEDESC.ANS", {});
    testing::WatchedLine::Install(f, [this] { Look(); });
  }

  // Places 1 to sizes.size() hold ARCHnn.ZIP of those sizes, letters from A.
  void FillPage(const std::vector<int>& sizes) {
    for (size_t p = 0; p < sizes.size(); ++p) {
      door::FilePlace& place = f.door().call.filePage[p];
      place.name = text::PadOrCut("ARCH" + std::to_string(10 + p) + ".ZIP", 12);
      place.letter = std::string(1, static_cast<char>('A' + p));
      place.size = text::PadLeft(std::to_string(sizes[p]), 7);
      place.date = "01-02-93";
      place.description = text::PadOrCut("Archive", 46);
    }
  }

  // One menu run on the keys typed; its answer.
  std::string Run(const char* typed) {
    f.kitFixture().Type(typed);
    return door::FileMenu(f.door());
  }

  // The message rows as they stood at each look, a row kept when it changed.
  void Look() {
    for (int row = kFirstMessageRow; row <= kLastMessageRow; ++row) {
      std::string& last = lastText[row - kFirstMessageRow];
      if (f.Row(row) == last) continue;
      last = f.Row(row);
      shots.push_back({row, last});
    }
  }
  // Whether `text` stood at row, col at some look (messages vanish after their seconds).
  bool Seen(const std::string& text, int row, int col) {
    Look();
    for (const Shot& shot : shots)
      if (shot.row == row && shot.text.compare(static_cast<size_t>(col - 1), text.size(), text) == 0) return true;
    return false;
  }

  std::string NodeFile(const char* name) const { return f.Read(std::string("NODE01/") + name); }
  int TagCount() { return door::ReadTagCount(f.door()); }

  struct Shot {
    int row;
    std::string text;
  };
  testing::DoorFixture f;
  std::vector<Shot> shots;
  std::string lastText[kLastMessageRow - kFirstMessageRow + 1];
};

std::string Blanks(size_t n) { return std::string(n, ' '); }

TEST(FileMenu, ATagIsStoredAsListedWithItsEstimate) {
  struct Case {
    const char* label;
    std::string dirPath;
    int mixedDirPage;
    const char* entryDir;  // the entry's own path, on a page of search results
    int size;
    std::string dirField;  // bytes 1-30 of the record
    const char* minutesField;  // bytes 50-56
  } cases[] = {
      {"plain", "E:\\GAMES", 0, "", 100'000, "E:\\GAMES" + Blanks(22), "   6.94"},
      {"tiny file", "E:\\GAMES", 0, "", 10, "E:\\GAMES" + Blanks(22), "    .04"},
      {"long path cut", "E:\\" + std::string(40, 'X'), 0, "", 14400, "E:\\" + std::string(27, 'X'), "      1"},
      {"search results", "E:\\GAMES", 1, "SOUND\\MOD   ", 28800, "E:\\SOUND\\MOD" + Blanks(18), "      2"},
  };
  for (const Case& c : cases) {
    MenuBench bench;
    testing::DoorFixture& f = bench.f;
    f.door().call.dirPath = c.dirPath;
    f.door().call.mixedDirPage = c.mixedDirPage;
    bench.FillPage({c.size});
    f.door().call.filePage[0].dirPath = c.entryDir;

    EXPECT_EQ(bench.Run("T\rA\r\r"), "") << c.label;
    const std::string sizeField = text::PadLeft(std::to_string(c.size), 7);
    EXPECT_EQ(bench.NodeFile("TAGED.LST"), c.dirField + "ARCH10.ZIP  " + sizeField + c.minutesField + "   ")
        << c.label;
    EXPECT_EQ(bench.NodeFile("TAGED.NUM"), " 1    ") << c.label;
    EXPECT_EQ(f.door().call.requestedBytes, c.size) << c.label;
    EXPECT_EQ(f.door().call.filePage[0].letter, "<") << c.label;
    EXPECT_EQ(f.Row(4)[13], '<') << c.label;
    EXPECT_EQ(f.Foreground(4, 14), 13) << c.label;
    EXPECT_TRUE(bench.Seen("Enter LETTER (white colored) to TAG desired Archive : ", 21, 3)) << c.label;
    EXPECT_EQ(f.Row(21), Blanks(80)) << c.label << ": the letter prompt is erased";
    EXPECT_EQ(std::filesystem::current_path(), f.door().call.cdListDir) << c.label;
  }
}

TEST(FileMenu, TheTwentyEighthTagIsAcceptedTheTwentyNinthRefused) {
  MenuBench bench;
  testing::DoorFixture& f = bench.f;
  for (int k = 1; k <= 27; ++k) ASSERT_TRUE(door::AddTag(f.door(), "E:\\OLD", "OLD.ZIP", "    100", " .04"));
  bench.FillPage({1000, 2000});

  EXPECT_EQ(bench.Run("T\rA\rT\rB\r\r"), "");
  EXPECT_EQ(bench.TagCount(), 28);
  EXPECT_EQ(bench.NodeFile("TAGED.LST").size(), 28u * 59u);
  EXPECT_EQ(door::ReadTag(f.door(), 28).name, "ARCH10.ZIP  ");
  EXPECT_TRUE(bench.Seen("Maximum number of Taged Files is 28..." + Blanks(18), 21, 3));
  EXPECT_EQ(f.door().call.requestedBytes, 1000);
  EXPECT_EQ(f.door().call.filePage[1].letter, "B");
  EXPECT_EQ(f.Row(5)[13], 'B');
  EXPECT_EQ(f.Foreground(5, 14), 15);
}

TEST(FileMenu, TagsMustFitThePagesTimeAndTheByteAllowance) {
  struct Case {
    const char* label;
    int minutesLeft;
    int32_t byteLimit;
    int32_t bytesBefore;  // tagged on earlier pages
    std::vector<int> sizes;
    std::vector<const char*> runs;  // the keys of each menu run
    const char* refusal;            // at row 22, col 3; "" for none
    int refusedPlace;               // 0 for none
    int32_t bytesAfter;
    int tags;
  } cases[] = {
      {"page over the time", 10, 10'000'000, 5000, {86400, 86400}, {"T\rA\rT\rB\r\r"},
       "Transfer Time < 12> exceeded Remaining Time < 10>", 2, 5000 + 86400, 1},
      {"page just at the time", 12, 10'000'000, 5000, {86400, 86400}, {"T\rA\rT\rB\r\r"}, "", 0,
       5000 + 2 * 86400, 2},
      {"a new run starts the page's time anew", 10, 10'000'000, 5000, {86400, 86400}, {"T\rA\r\r", "T\rB\r\r"}, "",
       0, 5000 + 2 * 86400, 2},
      {"over the allowance", 60, 100'000, 50'000, {60'000}, {"T\rA\r\r"},
       "Total Bytes for DL < 110000> exceeded Remaining Bytes < 100000>", 1, 50'000, 0},
      {"just at the allowance", 60, 100'000, 40'000, {60'000}, {"T\rA\r\r"}, "", 0, 100'000, 1},
  };
  for (const Case& c : cases) {
    MenuBench bench;
    testing::DoorFixture& f = bench.f;
    f.kit().state.endMinute = 12 * 60 + c.minutesLeft;
    f.door().call.byteLimit = c.byteLimit;
    f.door().call.requestedBytes = c.bytesBefore;
    bench.FillPage(c.sizes);
    for (const char* run : c.runs) EXPECT_EQ(bench.Run(run), "") << c.label;

    const std::string refusal = c.refusal;
    if (refusal.empty()) {
      EXPECT_FALSE(bench.Seen("Transfer Time <", 22, 3)) << c.label;
      EXPECT_FALSE(bench.Seen("Total Bytes for DL <", 22, 3)) << c.label;
    } else {
      EXPECT_TRUE(bench.Seen(refusal, 22, 3)) << c.label;
    }
    EXPECT_EQ(f.door().call.requestedBytes, c.bytesAfter) << c.label;
    EXPECT_EQ(bench.TagCount(), c.tags) << c.label;
    for (int p = 1; p <= static_cast<int>(c.sizes.size()); ++p) {
      const std::string letter(1, static_cast<char>('A' + p - 1));
      const bool refused = p == c.refusedPlace;
      EXPECT_EQ(f.door().call.filePage[p - 1].letter, refused ? letter : "<") << c.label << ", place " << p;
      EXPECT_EQ(f.Row(p + 3).substr(13, 1), refused ? letter : "<") << c.label << ", place " << p;
      EXPECT_EQ(f.Foreground(p + 3, 14), refused ? 15 : 13) << c.label << ", place " << p;
    }
  }
}

// A listed name that could lead off its directory (or add a word or a
// redirection to a command line) is neither tagged nor requested: it is
// the missing file it names, and the letter comes back.
TEST(FileMenu, NamesThatCouldLeaveTheirDirectoryAreRefusedAsMissingFiles) {
  struct Case {
    const char* dirPath;
    const char* name;
  } cases[] = {
      {"E:\\GAMES", "..\\KESL.CFG"}, {"E:\\GAMES", ">..\\KESL.CFG"}, {"E:\\GAMES", "A KESL.CFG"},
      {"E:\\GAMES", "C:KESL.CFG"},   {"E:\\GAMES", "\\KESL.CFG"},    {"E:\\GAMES", "../KESL.CFG"},
      {"E:\\GAMES", ".."},           {"E:\\GAMES", "A|B.ZIP"},       {"E:\\GAMES", "<X.ZIP"},
      {"E:\\GAMES\\..\\..", "KESL.CFG"},  // a directory of the index leading up off the disc
  };
  for (int requestMode = 0; requestMode <= 1; ++requestMode) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(requestMode ? "request " : "tag ") + c.dirPath + " + " + c.name);
      MenuBench bench;
      testing::DoorFixture& f = bench.f;
      door::DoorCall& call = f.door().call;
      call.requestMode = requestMode;
      call.requestListName = "1A2B.OLR";
      call.dirPath = c.dirPath;
      bench.FillPage({100, 100});
      call.filePage[0].name = text::PadOrCut(c.name, 12);

      EXPECT_EQ(bench.Run("T\rA\r\r"), "");

      const std::string path = std::string(c.dirPath) + "\\" + c.name;
      EXPECT_TRUE(bench.Seen("Transfering Error: " + path + " Not Exist...    ", 21, 3));
      EXPECT_NE(f.ErrorLog().find(" KESL v1.2b: " + path + " Not Exist.\r\n"), std::string::npos) << f.ErrorLog();
      EXPECT_EQ(call.filePage[0].letter, "A");
      EXPECT_EQ(f.Row(4).substr(13, 1), "A");
      EXPECT_EQ(call.requestedBytes, 0);
      EXPECT_FALSE(call.requestMade);
      EXPECT_FALSE(std::filesystem::exists(f.dir().path() / "NODE01/TAGED.LST"));
      EXPECT_FALSE(std::filesystem::exists(f.dir().path() / "1A2B.OLR"));

      // A plain name of the disc's directory is tagged or requested as ever.
      call.dirPath = "E:\\GAMES";
      EXPECT_EQ(bench.Run("T\rB\r\r"), "");
      EXPECT_EQ(call.filePage[1].letter, "<");
      EXPECT_EQ(std::filesystem::exists(f.dir().path() / "1A2B.OLR"), requestMode == 1);
      EXPECT_EQ(bench.TagCount(), requestMode == 1 ? 0 : 1);
    }
  }
}

TEST(FileMenu, AnOffLineDiscAnswersOnlyMAndEnter) {
  struct Case {
    const char* key;
    const char* result;
    bool refused;
  } cases[] = {
      {"T\r", "", true}, {"t\r", "", true}, {"V\r", "", true}, {"D\r", "", true},
      {"Z\r", "", true}, {"M\r", "M", false}, {"m\r", "M", false}, {"\r", "", false},
  };
  for (const Case& c : cases) {
    MenuBench bench;
    testing::DoorFixture& f = bench.f;
    f.door().call.currentCd.status = "RL";
    bench.FillPage({1000});
    // A letter typed after the key would be taken by a tagging prompt; it must stay unread.
    EXPECT_EQ(bench.Run((std::string(c.key) + "A\r").c_str()), c.result) << c.key;
    EXPECT_EQ(link::RemoteWaiting(f.kit()), 2) << c.key << ": one answer read";
    EXPECT_EQ(bench.Seen("Sorry, Selected CD is Off-Line... ", 21, 3), c.refused) << c.key;
    EXPECT_EQ(f.door().call.filePage[0].letter, "A") << c.key;
    EXPECT_EQ(bench.NodeFile("TAGED.LST"), "") << c.key;
  }
}

TEST(FileMenu, DownloadLowersTheAllowanceByTheBytesTaggedForTheFilesDelivered) {
  const struct { const char* what; int senderExitStatus; int32_t byteLimit; } cases[] = {
      {"delivered", 0, 95'000},
      {"not delivered", 1, 100'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuBench bench;
    testing::DoorFixture& f = bench.f;
    door::Door& door = f.door();
    f.kitFixture().map().SetDrive('E', f.dir().str() + "/CD", true);
    f.dir().Write("CD/GAMES/ARCH10.ZIP", "an archive");
    f.commands().Script("DSZ", [&](const std::vector<std::string>&) { return testing::Ran(c.senderExitStatus); });
    ASSERT_TRUE(door::AddTag(door, "E:\\GAMES", "ARCH10.ZIP", "   5000", " .34"));
    door.call.requestedBytes = 5000;
    door.call.byteLimit = 100'000;

    EXPECT_EQ(bench.Run("D\r"), "M");
    EXPECT_EQ(door.call.byteLimit, c.byteLimit);
    EXPECT_EQ(door.call.requestedBytes, 0);
    EXPECT_EQ(f.commands().LinesOf("DSZ").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(f.dir().path() / "NODE01" / "TAGED.LST"));
    EXPECT_FALSE(std::filesystem::exists(f.dir().path() / "NODE01" / "TAGED.NUM"));
  }
}

TEST(FileMenu, DownloadAndTagListWithNoTagsSaySoAndTheMenuRepeats) {
  struct Case {
    const char* key;
    const char* message;
  } cases[] = {
      {"D\r", "You didn't TAG any File... "},
      {"V\r", "Sorry, seems to be no Taged Files here... "},
  };
  for (const Case& c : cases) {
    MenuBench bench;
    testing::DoorFixture& f = bench.f;
    f.door().call.byteLimit = 100'000;
    f.door().call.requestedBytes = 700;
    EXPECT_EQ(bench.Run((std::string(c.key) + "\r").c_str()), "") << c.key;
    EXPECT_EQ(link::RemoteWaiting(f.kit()), 0) << c.key << ": the Enter of a second menu round was read";
    EXPECT_TRUE(bench.Seen(c.message, 21, 3)) << c.key;
    EXPECT_EQ(f.door().call.byteLimit, 100'000) << c.key;
    EXPECT_EQ(f.door().call.requestedBytes, 700) << c.key;
  }
}

TEST(FileMenu, TagListReturnsGAndArchiveViewGoesOn) {
  MenuBench bench;
  testing::DoorFixture& f = bench.f;
  bench.FillPage({1000});
  ASSERT_TRUE(door::AddTag(f.door(), "E:\\GAMES", "ARCH10.ZIP", "   1000", " .06"));
  EXPECT_EQ(bench.Run("V\rG\r"), "G");

  // Z with no letter: the archive view asks and comes back; the list goes on.
  EXPECT_EQ(bench.Run("Z\r\r"), "");
  EXPECT_EQ(link::RemoteWaiting(f.kit()), 0);
  EXPECT_TRUE(bench.Seen("Enter LETTER (white colored) to TAG desired Archive : ", 21, 3));
}

}  // namespace
}  // namespace kesl
