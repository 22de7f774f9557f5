/*
 * Checks how host file names become upper-case 8.3 names that are unique within a directory.
 * IsDosNameChar judges single bytes and FitsEightThree a whole name; AssignShortNames takes a
 * directory's names together and gives the results in the same positions. A fitting name keeps its
 * upper-case form unless a case twin holds it, and the rest get numbered "~" aliases.
 * CutToEightThree stands apart: it only shortens one name, without a number and without regard to
 * clashes.
 */
#include "host/short_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kesl::host {
namespace {

using Names = std::vector<std::string>;

std::string Joined(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += "\"" + name + "\" ";
  return text;
}

TEST(ShortName, DosNameChars) {
  for (unsigned char c : std::string("AZaz09!#$%&'()-@^_`{}~")) EXPECT_TRUE(IsDosNameChar(c)) << c;
  for (unsigned char c : std::string(" .\"*+,/:;<=>?[\\]|")) EXPECT_FALSE(IsDosNameChar(c)) << c;
  EXPECT_FALSE(IsDosNameChar(0x00));
  EXPECT_FALSE(IsDosNameChar(0x1F));
  EXPECT_FALSE(IsDosNameChar(0x7F));
  EXPECT_TRUE(IsDosNameChar(0x80));
  EXPECT_TRUE(IsDosNameChar(0xFF));

  // The total covers the bytes not tried above: capitals, small letters, digits, the 16 signs of
  // the first string and the 128 bytes from 0x80 up. One byte wrongly let in or refused changes
  // it.
  int allowed = 0;
  for (int c = 0; c < 256; ++c) allowed += IsDosNameChar(static_cast<unsigned char>(c)) ? 1 : 0;
  EXPECT_EQ(allowed, 26 + 26 + 10 + 16 + 128);
}

// Letter case does not matter, and a byte from 0x80 up counts as one character. A dot needs
// something on both sides of it, so "README." and ".PROFILE" fail although they are short enough.
TEST(ShortName, FitsEightThree) {
  struct Case {
    const char* name;
    bool fits;
  } cases[] = {
      {"README.TXT", true},     {"readme.txt", true},     {"ReadMe.Txt", true},
      {"NEWS", true},           {"A", true},              {"ABCDEFGH.ABC", true},
      {"~$TMP.DOC", true},      {"\x80\xFF.\xE9", true},  {"ABCDEFGHI", false},
      {"ABCDEFGH.ABCD", false}, {"README.", false},       {".PROFILE", false},
      {"A.B.C", false},         {"A..B", false},          {"MY FILE", false},
      {"A.TX ", false},         {"A+B.C", false},         {"", false},
      {".", false},             {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FitsEightThree(c.name), c.fits) << "\"" << c.name << "\"";
}

// The extension starts at the first dot and ends at the next, so "A.B.C" gives "A.B"; an empty
// extension loses its dot as well. AssignShortNames differs, taking the last dot: "v1.2.3" has the
// extension "3" there. "." and ".." pass through whole.
TEST(ShortName, CutToEightThreeAsDosCutsNames) {
  struct Case {
    const char* name;
    const char* cut;
  } cases[] = {
      {"KESLMAIN.ANSG.", "KESLMAIN.ANS"},  // a name and a "G." glued on
      {"NEWSG.", "NEWSG"},
      {"NEWSG..", "NEWSG"},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"longfilename.text", "longfile.tex"},  // case kept
      {"ABCDEFGHIJ", "ABCDEFGH"},
      {"A.B.C", "A.B"},
      {"README.TXT", "README.TXT"},
      {".", "."},
      {"..", ".."},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToEightThree(c.name), c.cut) << "\"" << c.name << "\"";
}

// Names that fit claim their places before any alias is given out. With "README.TXT" and
// "README~1.TXT" taken, "ReadMe.Txt" comes first in byte order and gets ~2, then "readme.txt" gets
// ~3. A base left with nothing, as in "...", becomes "_".
TEST(ShortName, AssignsNamesAndAliases) {
  struct Case {
    Names names;
    Names shortNames;
  } cases[] = {
      {{}, {}},
      {{"readme.txt", "NEWS", "Kesl.Cfg"}, {"README.TXT", "NEWS", "KESL.CFG"}},
      {{"longfilename.text"}, {"LONGFI~1.TEX"}},
      // Aliases go by byte order of the names: "...m..." before "...n...".
      {{"longfilename.text", "longfilemore.texture"}, {"LONGFI~2.TEX", "LONGFI~1.TEX"}},
      // A real name keeps its place; the alias moves on, ignoring case.
      {{"longfilename.text", "LONGFI~1.TEX"}, {"LONGFI~2.TEX", "LONGFI~1.TEX"}},
      {{"longfilename.text", "longfi~1.tex", "LongFi~2.Tex"}, {"LONGFI~3.TEX", "LONGFI~1.TEX", "LONGFI~2.TEX"}},
      // Names differing only in case: the first in byte order keeps the name.
      {{"readme.txt", "README.TXT"}, {"README~1.TXT", "README.TXT"}},
      {{"readme.txt", "ReadMe.Txt", "README.TXT", "README~1.TXT"},
       {"README~3.TXT", "README~2.TXT", "README.TXT", "README~1.TXT"}},
      {{"news", "News"}, {"NEWS~1", "NEWS"}},
      // Blanks and dots dropped, other refused bytes made "_", the last dot
      // starts the extension, a leading dot starts none.
      {{"My Document.html"}, {"MYDOCU~1.HTM"}},
      {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
      {{"v1.2.3"}, {"V12~1.3"}},
      {{"a b c"}, {"ABC~1"}},
      {{"notes.t x t"}, {"NOTES~1.TXT"}},
      {{".profile"}, {"PROFIL~1"}},
      {{"README."}, {"README~1"}},
      {{"x+y=z.c"}, {"X_Y_Z~1.C"}},
      {{"[draft].md"}, {"_DRAFT~1.MD"}},
      {{" .txt"}, {"_~1.TXT"}},
      {{"..."}, {"_~1"}},
      {{"caf\xC3\xA9 au lait.txt"}, {"CAF\xC3\xA9" "A~1.TXT"}},  // bytes, not characters
  };
  for (const Case& c : cases) EXPECT_EQ(AssignShortNames(c.names), c.shortNames) << Joined(c.names);
}

TEST(ShortName, LongRunsCutTheBaseForTheNumber) {
  Names names;
  // The zero padding makes byte order equal to number order, so that index i gets number i + 1.
  // Unpadded, "report10" would come before "report2".
  for (int i = 1; i <= 120; ++i) names.push_back("report" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") +
                                                 std::to_string(i) + ".docx");
  // Base, "~" and number share eight characters, so the base shrinks as the number grows:
  // REPORT~9, REPOR~10, REPO~100.
  Names shortNames = AssignShortNames(names);
  EXPECT_EQ(shortNames[0], "REPORT~1.DOC");
  EXPECT_EQ(shortNames[8], "REPORT~9.DOC");
  EXPECT_EQ(shortNames[9], "REPOR~10.DOC");
  EXPECT_EQ(shortNames[98], "REPOR~99.DOC");
  EXPECT_EQ(shortNames[99], "REPO~100.DOC");
  EXPECT_EQ(shortNames[119], "REPO~120.DOC");
}

TEST(ShortName, CutBasesOfDifferentNamesDoNotCollide) {
  // "ABCDEF" and "ABCDEX" both come to "ABCDE~10" at the tenth name.
  Names names;
  for (char c = '0'; c <= '9'; ++c) names.push_back(std::string("abcdef") + c + " long.txt");
  for (char c = '0'; c <= '9'; ++c) names.push_back(std::string("abcdex") + c + " long.txt");
  // The tenth "abcdex" name would also be "ABCDE~10", which the tenth "abcdef" name already holds,
  // so it moves on to 11.
  Names shortNames = AssignShortNames(names);
  EXPECT_EQ(shortNames[9], "ABCDE~10.TXT");
  EXPECT_EQ(shortNames[10], "ABCDEX~1.TXT");
  EXPECT_EQ(shortNames[19], "ABCDE~11.TXT");
}

// A directory with every kind of clash: fitting names, case twins, aliases
// that a real name already holds, long names sharing a base.
const Names kCrowded = {"Read Me First.txt", "readme.txt", "README.TXT", "READ~1.TXT",
                        "longfilename.text", "LongFileNames.TeXt", "LONGFI~2.TEX"};

TEST(ShortName, AliasesDoNotDependOnTheOrderOfTheNames) {
  Names names = kCrowded;
  // next_permutation stops after the last order in sorting sequence, so only a sorted start visits
  // all 7! = 5040 of them. Results are compared by name, since the positions change.
  std::sort(names.begin(), names.end());
  Names sortedShort = AssignShortNames(names);
  std::map<std::string, std::string> expected;
  for (size_t i = 0; i < names.size(); ++i) expected[names[i]] = sortedShort[i];

  int orders = 0;
  do {
    Names shortNames = AssignShortNames(names);
    for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(shortNames[i], expected[names[i]]) << Joined(names);
    ++orders;
  } while (std::next_permutation(names.begin(), names.end()));
  EXPECT_EQ(orders, 5040);
}

TEST(ShortName, EveryNameIsALegalUniqueUpperCaseName) {
  Names names = kCrowded;
  // "Photo 1" and "Photo 10" to "Photo 19" share the base PHOTO1, eleven names in all, and the 2s
  // share PHOTO2 likewise. Both runs reach two-digit numbers, where both bases are cut to PHOTO
  // and compete for the same aliases.
  for (int i = 0; i < 30; ++i) names.push_back("Photo " + std::to_string(i) + ".jpeg");
  Names shortNames = AssignShortNames(names);
  ASSERT_EQ(shortNames.size(), names.size());
  std::set<std::string> seen;
  for (const std::string& shortName : shortNames) {
    EXPECT_TRUE(FitsEightThree(shortName)) << shortName;
    EXPECT_TRUE(std::none_of(shortName.begin(), shortName.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        << shortName;
    EXPECT_TRUE(seen.insert(shortName).second) << "twice: " << shortName;
  }
}

}  // namespace
}  // namespace kesl::host
