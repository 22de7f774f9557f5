// The list lines kesl_cd --publish writes, read back with the door's own
// reading of a list line: every file is an entry the door shows, every
// continuation line too, with its fields in their columns.
#include "tools/list_file.h"

#include <gtest/gtest.h>

#include "door/file_list.h"
#include "text/fields.h"

namespace kesl::tools {
namespace {

constexpr size_t kDoorEntryMin = 36;  // the door passes over shorter lines (blanks trimmed)

TEST(ListFile, EveryLineIsOneTheDoorShowsWithItsFieldsInPlace) {
  struct Case {
    const char* what;
    std::string name;
    uint64_t size;
    std::vector<std::string> description;
    std::vector<std::string> shown;  // the door's description fields, trimmed (continuations after the first)
    std::string sizeText;
  };
  const std::string long50 = "Fifty characters of text that run over the forty-six";
  const std::vector<Case> cases = {
      {"one short line", "GAME.ZIP", 476, {"A game"}, {"A game"}, "476"},
      {"no description: blank, yet shown", "NODESC.TXT", 2, {}, {"\xFF\xFF\xFF"}, "2"},
      {"wrapped at a blank", "LONG.ZIP", 1234567, {long50}, {"Fifty characters of text that run over the", "forty-six" + std::string(27, '\xFF')}, "1234567"},
      {"a short second line filled out", "TWO.ZIP", 9, {"First line", "Needs a 386."},
       {"First line", "Needs a 386." + std::string(24, '\xFF')}, "9"},
      {"a second line long enough as it is", "TWO.ZIP", 9, {"First", std::string(40, 'x')}, {"First", std::string(40, 'x')}, "9"},
      {"a size past seven digits in kilobytes", "HUGE.ZIP", 123456789, {"Big"}, {"Big"}, "120564K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = ListEntryLines(c.name, c.size, "03-14-95", c.description);
    ASSERT_EQ(lines.size(), c.shown.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_GE(text::TrimBoth(lines[i]).size(), kDoorEntryMin) << lines[i];
      EXPECT_LE(lines[i].size(), 79u) << lines[i];
      const door::FilePlace place = door::ListLinePlace(lines[i]);
      EXPECT_EQ(text::TrimBoth(place.description), c.shown[i]);
      if (i == 0) {
        EXPECT_EQ(text::TrimBoth(place.name), c.name);
        EXPECT_EQ(text::TrimBoth(place.size), c.sizeText);
        EXPECT_EQ(place.date, "03-14-95");
      } else {
        EXPECT_EQ(text::TrimBoth(place.name), "");  // a continuation line: column 1 blank
      }
    }
  }
}

TEST(ListFile, TheHeaderIsTheOneTheDoorSkips) {
  const std::vector<std::string> header = ListHeaderLines("Games Disc", "GAMES\\Arcade", 12);
  ASSERT_EQ(header.size(), 6u);
  EXPECT_EQ(header[0], "  Games Disc  -  GAMES\\Arcade");
  EXPECT_EQ(header[1], "  12 files");
  EXPECT_EQ(header[3].substr(0, 12), std::string(12, '-'));
  EXPECT_EQ(ListHeaderLines("D", "T", 1)[1], "  1 file");
}

TEST(ListFile, SizesFitSevenColumns) {
  for (auto [size, text] : std::vector<std::pair<uint64_t, std::string>>{
           {0, "      0"}, {9999999, "9999999"}, {10000000, "  9766K"}, {10240000000ULL, "  9766M"}}) {
    EXPECT_EQ(SizeText(size), text) << size;
  }
}

}  // namespace
}  // namespace kesl::tools
