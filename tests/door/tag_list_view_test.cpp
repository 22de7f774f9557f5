// The tag list view: the tags in two columns with their totals, and tags
// deleted by number until G.
#include "door/tag_list_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/door_fixture.h"
#include "door/tag_store.h"
#include "door/watched_line.h"
#include "link/input.h"
#include "text/fields.h"

namespace kesl {
namespace {

std::string Blanks(size_t n) { return std::string(n, ' '); }

// A caller with tags in the node directory NODE01.
class TagListBench {
 public:
  TagListBench() {
    f.door().call.nodeDir = "\\NODE01";
    std::filesystem::create_directory(f.dir().path() / "NODE01");
    f.kit().state.endMinute = 12 * 60 + 60;
    f.kit().state.noDisplayAbort = true;  // keys typed ahead wait for their prompt
    f.WriteLines("TFILES.ANS", {});
  }

  // Tags "TAGnn.ZIP" for n = 1 to sizes.size(), with those size and minutes texts.
  void WriteTags(const std::vector<std::string>& sizes, const std::vector<std::string>& minutes) {
    for (size_t k = 0; k < sizes.size(); ++k) {
      const int n = static_cast<int>(k) + 1;
      door::WriteTag(f.door(), n, {"E:\\GAMES", Name(n), sizes[k], minutes[k]});
    }
    door::WriteTagCount(f.door(), static_cast<int>(sizes.size()));
  }
  static std::string Name(int n) { return text::PadOrCut("TAG" + std::to_string(100 + n).substr(1) + ".ZIP", 12); }

  bool Show(const char* typed) {
    f.kitFixture().Type(typed);
    return door::ShowTagList(f.door());
  }
  std::string At(int row, int col, size_t length) { return f.Row(row).substr(static_cast<size_t>(col - 1), length); }

  testing::DoorFixture f;
  testing::WatchedLine& line = testing::WatchedLine::Install(f);  // keeps what the caller is sent
};

TEST(TagList, TwoColumnsOfFourteenAndTheTotals) {
  TagListBench bench;
  testing::DoorFixture& f = bench.f;
  std::vector<std::string> sizes;
  std::vector<std::string> minutes;
  for (int n = 1; n <= 15; ++n) {
    sizes.push_back(text::PadOrCut(std::to_string(1000 * n), 7));
    minutes.push_back(" 1.5");  // the total is rounded after each addition: 2, 4, 6, 8, ...
  }
  bench.WriteTags(sizes, minutes);
  // Something on the screen where the places are, to be blanked by the view.
  for (int row = 4; row <= 17; ++row)
    for (int col = 1; col <= 80; ++col) f.screen().Put(row, col, host::Cell{'#', 7});

  EXPECT_TRUE(bench.Show("G\r"));
  EXPECT_EQ(link::RemoteWaiting(f.kit()), 0);
  for (int n = 1; n <= door::kMaxTags; ++n) {
    const bool left = n <= 14;
    const int row = left ? n + 3 : n - 11;
    const int col = left ? 11 : 47;
    const std::string shown = n <= 15 ? bench.Name(n) + sizes[n - 1] + "    1.5" : Blanks(26);
    EXPECT_EQ(bench.At(row, col, 28), shown + Blanks(2)) << "place " << n;
    EXPECT_EQ(f.Foreground(row, col), 2) << "place " << n;
  }
  // 1.5 fifteen times, rounded half to even after each addition: 2, 4, 6 (5.5), 8 (7.5), ... 30.
  const std::string notice = "Total for DL:  120000 Bytes,  Approx. DL Time:  30 minutes.";
  EXPECT_EQ(bench.At(20, 3, notice.size()), notice);
  EXPECT_EQ(f.Foreground(20, 3), 2);
  EXPECT_EQ(f.Foreground(20, 17), 15);  // the numbers in white
  EXPECT_EQ(std::filesystem::current_path(), f.dir().path() / "NODE01");
}

TEST(TagList, DeletingByNumberMovesTheLaterTagsDown) {
  struct Case {
    const char* typed;
    std::vector<int> left;  // the tags that remain, by their first numbers
  } cases[] = {
      {"1\r1\rG\r", {3}},
      {"2\rG\r", {1, 3}},
      {"3\rG\r", {1, 2}},
      {"0\r4\r\rG\r", {1, 2, 3}},  // entries outside 1 to the count are asked again
  };
  for (const Case& c : cases) {
    TagListBench bench;
    testing::DoorFixture& f = bench.f;
    bench.WriteTags({"   1000", "   2000", "   3000"}, {" .07", " .14", " .21"});
    f.door().call.requestedBytes = 6000;
    const std::string before = f.Read("NODE01/TAGED.LST");

    EXPECT_TRUE(bench.Show(c.typed)) << c.typed;
    EXPECT_EQ(link::RemoteWaiting(f.kit()), 0) << c.typed;
    EXPECT_EQ(f.Read("NODE01/TAGED.NUM"), text::PadOrCut(" " + std::to_string(c.left.size()), 6)) << c.typed;
    const std::string after = f.Read("NODE01/TAGED.LST");
    ASSERT_EQ(after.size(), 3u * 59u) << c.typed;
    for (size_t k = 0; k < 3; ++k) {
      const std::string expected = k < c.left.size() ? before.substr((c.left[k] - 1) * 59u, 59) : Blanks(59);
      EXPECT_EQ(after.substr(k * 59, 59), expected) << c.typed << ", record " << k + 1;
      const std::string shown = k < c.left.size() ? bench.At(4 + static_cast<int>(k), 11, 12) : Blanks(12);
      EXPECT_EQ(shown, k < c.left.size() ? bench.Name(c.left[k]) : Blanks(12)) << c.typed << ", place " << k + 1;
    }
    EXPECT_EQ(f.door().call.requestedBytes, 6000) << c.typed;
  }
}

TEST(TagList, TheTotalsFollowADeletion) {
  TagListBench bench;
  bench.WriteTags({"  10000", "      5"}, {" 12.5", " .04"});
  EXPECT_TRUE(bench.Show("1\rG\r"));
  const std::string notice = "Total for DL:  5 Bytes,  Approx. DL Time:  0 minutes.";
  EXPECT_EQ(bench.At(20, 3, notice.size() + 4), notice + Blanks(4)) << "no tail of the longer notice before";
  EXPECT_EQ(bench.At(4, 11, 28), bench.Name(2) + "      5    .04" + Blanks(2));
  EXPECT_EQ(bench.At(5, 11, 28), Blanks(28));
}

TEST(TagList, NoTagFileNoView) {
  TagListBench bench;
  testing::DoorFixture& f = bench.f;
  f.kitFixture().Type("G\r");
  EXPECT_FALSE(door::ShowTagList(f.door()));
  EXPECT_EQ(link::RemoteWaiting(f.kit()), 2) << "nothing asked";
}

}  // namespace
}  // namespace kesl
