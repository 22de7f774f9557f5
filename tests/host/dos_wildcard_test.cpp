/*
 * Checks HasWildcards and MatchDosPattern against DOS file names. The matching tests hand tables
 * of pattern, name and expected answer to ExpectMatches, which tries the rows one by one. The part
 * before the dot and the part after it are matched separately, and the tables pin the cases where
 * that gives another answer than a plain glob would.
 */
#include "host/dos_wildcard.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace kesl::host {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// Rows use EXPECT, so one failing row does not hide those after it. The message carries pattern
// and name because all failures are reported at this same line.
void ExpectMatches(std::initializer_list<MatchCase> cases) {
  for (const MatchCase& c : cases)
    EXPECT_EQ(MatchDosPattern(c.pattern, c.name), c.matches) << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

TEST(DosWildcard, HasWildcards) {
  EXPECT_TRUE(HasWildcards("*.*"));
  EXPECT_TRUE(HasWildcards("KESL.C?G"));
  EXPECT_TRUE(HasWildcards("E:\\GAMES\\*"));
  EXPECT_FALSE(HasWildcards("README.TXT"));
  EXPECT_FALSE(HasWildcards(""));
}

TEST(DosWildcard, StarsMatchTheRestOfTheirPart) {
  ExpectMatches({
      {"*.*", "README.TXT", true},
      {"*.*", "LIST", true},  // no extension
      {"*", "LIST", true},
      {"*", "README.TXT", true},  // "*" alone matches everything
      {"*.TXT", "README.TXT", true},
      {"*.TXT", "README.TX", false},
      {"*.TXT", "README", false},
      {"*.", "LIST", true},
      {"*.", "LIST.TXT", false},
      {"R*.*", "README.TXT", true},
      {"R*.*", "LIST", false},
      {"A*B.TXT", "AXYZ.TXT", true},  // what follows "*" in a part is ignored
      {"*.T*", "A.TXT", true},
      {"*.T*", "A", false},
  });
}

TEST(DosWildcard, QuestionMarkMatchesOneByteOrThePartsEnd) {
  ExpectMatches({
      {"A?C.*", "ABC.TXT", true},
      {"A?C.*", "ABC", true},
      {"A?C.*", "AXC.T", true},
      {"A?C.*", "AC.TXT", false},  // "?" does not swallow nothing in the middle
      {"A?C.*", "ABCD.TXT", false},
      {"???.*", "AB.C", true},
      {"???.*", "ABC.D", true},
      {"???.*", "A", true},
      {"???.*", "ABCD.E", false},
      {"KESL.C?G", "KESL.CFG", true},
      {"KESL.C?G", "KESL.CG", false},
      {"*.?", "A.B", true},
      {"*.?", "A", true},
      {"*.?", "A.BC", false},
  });
}

TEST(DosWildcard, PlainNamesMatchExactlyIgnoringCase) {
  ExpectMatches({
      {"README", "README", true},
      {"README", "README.TXT", false},  // no "." means no extension
      {"readme.txt", "README.TXT", true},
      {"README.TXT", "readme.txt", true},
      {"README.TXT", "README.TX", false},
      {"README.TX", "README.TXT", false},
      {"READ.TXT", "README.TXT", false},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX", true},  // cut to 8.3 as DOS cut it
      {"LONGFILENAME", "LONGFILE", true},
  });
}

// Eight and three question marks could all meet the end of an empty part, yet they do not match
// "..". Only "*", "*.*" or the entry's own spelling does.
TEST(DosWildcard, DotEntriesOnlyForAllFilesOrThemselves) {
  ExpectMatches({
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", ".", true},
      {"*", "..", true},
      {".", ".", true},
      {"..", "..", true},
      {".", "..", false},
      {"..", ".", false},
      {"*.", ".", false},
      {"?", ".", false},
      {"????????.???", "..", false},
      {"*.TXT", "..", false},
  });
}

}  // namespace
}  // namespace kesl::host
