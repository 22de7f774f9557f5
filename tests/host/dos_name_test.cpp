/*
 * Checks the rules that tell a plain DOS name or path from one that leads elsewhere. The name and
 * path tests run tables of accepted and refused text. The join test shows a refused name giving an
 * empty result, and the last test compares host paths with a directory, both for direct entries
 * and for any depth.
 */
#include "host/dos_name.h"

#include <gtest/gtest.h>

namespace kesl::host {
namespace {

// A plain name is a single piece: separators, a drive colon, redirection signs, pipes and white
// space are refused, and so are names made only of dots or holding two dots in a row. One dot at
// the end is accepted.
TEST(DosNameTest, OnlyPlainNamesStandForAnEntryOfTheirDirectory) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"ARCADE.ZIP", true},
      {"GAME0001.ZIP", true},
      {"README", true},
      {"NEWS.", true},          // DOS cuts the dot
      {"A_B-C!#$%&~`.Z", true},
      {"arcade.zip", true},
      {"\xE9T\xE9.TXT", true},  // CP437 letters are names too
      {"", false},
      {".", false},
      {"..", false},
      {"...", false},
      {"A..B", false},
      {"..\\KESL.CFG", false},
      {"../KESL.CFG", false},
      {"\\ETC\\PASSWD", false},
      {"/etc/passwd", false},
      {"C:KESL.CFG", false},
      {"C:", false},
      {">..\\KESL.CFG", false},
      {">KESL.CFG", false},
      {"<KESL.CFG", false},
      {"A|B", false},
      {"A KESL.CFG", false},
      {"ARCADE.ZIP ", false},   // readers trim; a blank left inside is a second word
      {"A\tB", false},
      {"A\rB", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainDosName(c.name), c.plain) << '"' << c.name << '"';
  // The length is given because a C string would end at the NUL, and only "A" would be tested.
  EXPECT_FALSE(IsPlainDosName(std::string_view("A\0B", 3))) << "a NUL inside";
}

// A drive, a leading separator or an empty path is accepted, and the pieces between separators are
// then held to the name rules. "." and ".." are refused wherever they stand, even after "E:"
// without a backslash, and both kinds of slash separate pieces.
TEST(DosNameTest, PlainPathsLeadOnlyDownwardsFromTheirRoot) {
  struct Case {
    const char* path;
    bool plain;
  } cases[] = {
      {"E:\\GAMES\\ARCADE", true},
      {"#:\\GAMES", true},
      {"E:\\", true},
      {"E:", true},
      {"", true},
      {"GAMES\\ARCADE", true},
      {"\\GAMES\\", true},
      {"C:\\KESL\\1A2B3C\\ARCADE.ZIP", true},
      {"/srv/kesl/1A2B3C", true},
      {"E:\\GAMES\\..\\..\\ETC", false},
      {"E:..\\KESL", false},
      {"..", false},
      {"GAMES\\.\\ARCADE", false},
      {"GAMES\\A B", false},
      {"E:\\GAMES\\>X", false},
      {"E:\\GAMES\\C:X", false},
      {"E:\\GAMES/../X", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainDosPath(c.path), c.plain) << '"' << c.path << '"';
}

// An empty result means the name was refused, so a caller has to test for it before using the
// path. A backslash is put in only where needed: "E:\" gets no second one, and an empty directory
// gives the bare name.
TEST(DosNameTest, JoinedNamesStayInTheirDirectory) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"C:\\KESL\\NODE01", "ARCADE.ZIP", "C:\\KESL\\NODE01\\ARCADE.ZIP"},
      {"E:\\", "README.TXT", "E:\\README.TXT"},
      {"", "KESL.CFG", "KESL.CFG"},
      {"C:\\KESL\\NODE01", "..\\KESL.CFG", ""},
      {"C:\\KESL\\NODE01", ">..\\KESL.CFG", ""},
      {"C:\\KESL\\NODE01", "A KESL.CFG", ""},
      {"C:\\KESL\\NODE01", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinPlainName(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
}

// The match must end at a separator, so 1A2BC does not lie in 1A2B. A directory lies within itself
// but not directly in itself, a slash at its end makes no difference, and an empty directory holds
// nothing.
TEST(DosNameTest, HostPathsInsideADirectory) {
  struct Case {
    const char* path;
    const char* directory;
    bool directly;
    bool within;
  } cases[] = {
      {"/srv/kesl/1A2B/X.ZIP", "/srv/kesl/1A2B", true, true},
      {"/srv/kesl/1A2B/X.ZIP", "/srv/kesl/1A2B/", true, true},
      {"/srv/kesl/1A2B/SUB/X.ZIP", "/srv/kesl/1A2B", false, true},
      {"/srv/kesl/1A2B", "/srv/kesl/1A2B", false, true},
      {"/srv/kesl/1A2BC/X.ZIP", "/srv/kesl/1A2B", false, false},
      {"/srv/kesl/KESL.CFG", "/srv/kesl/1A2B", false, false},
      {"/etc/shadow", "/srv/cd", false, false},
      {"/etc", "/", true, true},
      {"/srv/kesl/X", "", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiesDirectlyIn(c.path, c.directory), c.directly) << c.path << " in " << c.directory;
    EXPECT_EQ(LiesWithin(c.path, c.directory), c.within) << c.path << " within " << c.directory;
  }
}

}  // namespace
}  // namespace kesl::host
