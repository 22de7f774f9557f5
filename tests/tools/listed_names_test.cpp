/*
 * Checks ListedFileName, which turns a line of a DIR listing into NAME.EXT, and
 * IsProgramOrArchive, which knows the extensions to pass over. Directories, summary lines,
 * programs and archives give an empty name.
 */
#include "tools/listed_names.h"

#include <gtest/gtest.h>

namespace kesl::tools {
namespace {

// The name fills columns 1 to 8 and the extension starts in column 10, so "READ     ME" becomes
// READ.ME; without an extension there is no dot.
TEST(ListedFileName, EntriesOfTheDirListing) {
  struct Case {
    std::string line;
    std::string name;
  } cases[] = {
      {"FILES    BBS        12,345 05-31-94  12:02p", "FILES.BBS"},
      {"READ     ME            120 05-31-94  12:02p", "READ.ME"},
      {"LIST                 1,000 05-31-94  12:02p", "LIST"},
      {"A        B               1 05-31-94  12:02p", "A.B"},
      {"GAME     ZIP       123,456 05-31-94  12:02p", ""},
      {"SETUP    EXE         9,999 05-31-94  12:02p", ""},
      {"game     zip             9 05-31-94  12:02p", ""},  // either case
      {"XEC      OMS             9 05-31-94  12:02p", "XEC.OMS"},  // entries, not a substring search
      {"DOCS         <DIR>        05-31-94   6:22a", ""},
      {".            <DIR>        05-31-94   6:22a", ""},
      {"        3 file(s)        123,456 bytes", ""},
      {"                       0 bytes free", ""},
      {"", ""},
      {"NOBLANKATALL", ""},
      {"SHORT", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ListedFileName(c.line), c.name) << c.line;
}

TEST(IsProgramOrArchive, TheElevenExtensions) {
  for (const char* ext : {"EXE", "COM", "SYS", "ZIP", "ARJ", "BAT", "RAR", "LZH", "DLL", "PIF", "PRG", "zip"})
    EXPECT_TRUE(IsProgramOrArchive(ext)) << ext;
  // XEC would be found in EXE and COM written one after the other, so whole extensions must be
  // compared.
  for (const char* ext : {"", "EX", "TXT", "BBS", "XEC", "EXEC", "ME"}) EXPECT_FALSE(IsProgramOrArchive(ext)) << ext;
}

}  // namespace
}  // namespace kesl::tools
