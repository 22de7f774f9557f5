/*
 * Checks how a HostMap is read from a configuration file, found for a running program and asked
 * for drives, ports and the time zone. The loading tests write a map into a scratch directory,
 * load it and query the result, or compare the error text for malformed lines. One test loads the
 * examples in the README, so that text is bound to the parser. The tests of LoadForProgram change
 * the environment and current directory of the whole process, so they set the variable to a known
 * state first.
 */
#include "host/host_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

using kesl::testing::ScratchDir;

// The map mixes line endings, upper and lower case names, quotes and trailing comments, all in one
// file. The quotes let a directory contain a blank, which would otherwise separate the value from
// an option.
TEST(HostMap, ReadsDrivesPortsCommentsAndRelativeDirectories) {
  ScratchDir dir;
  std::string file = dir.Write("KESLHOST.CFG",
                               "; the board\r\n"
                               "C:    " + dir.str() + "/bbs        ; drive letter -> directory\r\n"
                               "d:    cd/disc1  CDROM  ; relative to this file\n"
                               "E:    \"" + dir.str() + "/with blank\"\n"
                               "COM1: stdio\n"
                               "com4: connect:127.0.0.1:7001 ; a port the door connects to\n"
                               "COM5: telnet:fd:6 escape UTF8 ; options after the line\n"
                               "COM6: telnet:stdio utf8\n")
                         .string();
  HostMap map;
  std::string error;
  ASSERT_TRUE(HostMap::LoadFile(file, &map, &error)) << error;

  // ASSERT stops the test here on a null pointer; the lines after it dereference the result.
  ASSERT_NE(map.Drive('C'), nullptr);
  EXPECT_EQ(map.Drive('c')->directory, dir.str() + "/bbs");
  EXPECT_FALSE(map.Drive('C')->cdrom);
  ASSERT_NE(map.Drive('D'), nullptr);
  // "cd/disc1" is taken from the directory of the map file, not from the current directory.
  EXPECT_EQ(map.Drive('D')->directory, dir.str() + "/cd/disc1");
  EXPECT_TRUE(map.Drive('D')->cdrom);
  EXPECT_EQ(map.Drive('E')->directory, dir.str() + "/with blank");
  EXPECT_EQ(map.Drive('F'), nullptr);

  EXPECT_EQ(map.ComPort(1), "stdio");
  EXPECT_EQ(map.ComPort(4), "connect:127.0.0.1:7001");
  // Serial devices count from 0 and COM ports from 1, so COM2 is ttyS1.
  EXPECT_EQ(map.ComPort(2), "/dev/ttyS1");  // unmapped ports are the serial devices

  struct Options {
    int port;
    std::string line;
    bool escape, utf8;
  } ports[] = {{1, "stdio", false, false}, {2, "/dev/ttyS1", false, false}, {5, "telnet:fd:6", true, true},
               {6, "telnet:stdio", false, true}};
  // The option words must be stripped from the line: COM5 gives "telnet:fd:6" alone. A port
  // without options, or without an entry, has both flags off.
  for (const Options& p : ports) {
    EXPECT_EQ(map.ComPort(p.port), p.line) << "COM" << p.port;
    EXPECT_EQ(map.ComPortOptions(p.port).escape, p.escape) << "COM" << p.port;
    EXPECT_EQ(map.ComPortOptions(p.port).utf8, p.utf8) << "COM" << p.port;
  }
}

// The host map examples of the README, each block of indented map lines as
// one file: a sysop copies them, so each must load as written.
TEST(HostMap, TheReadmeExamplesLoad) {
  std::ifstream readme(std::string(KESL_SOURCE_DIR) + "/README.md");
  // KESL_SOURCE_DIR has to come from the build. Without this check a wrong path would read as an
  // empty README.
  ASSERT_TRUE(readme.is_open());
  // Takes lines indented by four or more blanks that hold one capital letter, COM and a number, or
  // TZ, then a colon, a blank and a value. Other indented text, such as shell commands, ends a
  // block.
  const std::regex mapLine(R"(^ {4,}(?:[A-Z]|COM[0-9]+|TZ): +\S.*)");
  // Starts with one empty block so that back() is valid from the first line on.
  std::vector<std::string> blocks(1);
  for (std::string line; std::getline(readme, line);) {
    if (std::regex_match(line, mapLine)) blocks.back() += line + "\n";
    else if (!blocks.back().empty()) blocks.emplace_back();
  }
  // The last block is empty if other text followed the final example, and an empty map would fail
  // the check for drive C: below.
  if (blocks.back().empty()) blocks.pop_back();
  // Guards the test itself: if the README's layout changed so that the pattern matched nothing,
  // the loop below would pass without checking an example.
  ASSERT_GE(blocks.size(), 2u);  // the host map section's and the Linux board section's
  ScratchDir dir;
  for (const std::string& block : blocks) {
    HostMap map;
    std::string error;
    EXPECT_TRUE(HostMap::LoadFile(dir.Write("KESLHOST.CFG", block).string(), &map, &error)) << block << error;
    EXPECT_NE(map.Drive('C'), nullptr) << block;
  }
}

TEST(HostMap, MalformedLinesNameTheFileAndLine) {
  struct Case {
    std::string content;
    std::string expected;  // part of the error after "KESLHOST.CFG line N: "
  } cases[] = {
      {"C: /srv\nnothing here\n", "line 2: expected NAME: VALUE"},
      {"; ok\nQQ: /x\n", "line 2: unknown name \"QQ:\""},
      {"C:\n", "line 1: no value for C:"},
      {"C: /a\nC: /b\n", "line 2: drive C: is mapped twice"},
      {"D: /cd floppy\n", "line 1: drive D: takes a directory and optionally the word cdrom"},
      {"COM0: stdio\n", "line 1: COM port numbers start at 1"},
      {"COM1: a b\n", "line 1: COM1: takes a line and the options escape and utf8, not \"b\""},
      {"COM2: stdio utf8 ansi\n", "line 1: COM2: takes a line and the options escape and utf8, not \"ansi\""},
      {"C: \"/unclosed\n", "line 1: unclosed double quote"},
      {"TZ: Nowhere/City\n", "line 1: TZ: unknown time zone \"Nowhere/City\""},
      {"TZ: ../../etc/passwd\n", "line 1: TZ: unknown time zone"},
      {"TZ: /usr/share/zoneinfo/UTC\n", "line 1: TZ: unknown time zone"},
      {"TZ: UTC Europe/Berlin\n", "line 1: TZ: takes one time zone"},
      {"TZ: UTC\ntz: Europe/Berlin\n", "line 2: TZ: is given twice"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string file = dir.Write("KESLHOST.CFG", c.content).string();
    HostMap map;
    std::string error;
    EXPECT_FALSE(HostMap::LoadFile(file, &map, &error)) << c.content;
    // rfind with position 0 can only match at the start, so this demands that the message begin
    // with the file's full path.
    EXPECT_EQ(error.rfind(file + " ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "content: " << c.content << "\nerror: " << error;
  }
}

// "UTC" by default and "UTC" by an entry are the same zone, so hasTimeZoneEntry is needed to tell
// whether the map named one.
TEST(HostMap, TheTimeZoneOfDirIsTheTzEntryOrUtc) {
  struct Case {
    std::string content;
    std::string zone;
    bool entry;
  } cases[] = {
      {"C: /srv\n", "UTC", false},
      {"TZ: UTC\n", "UTC", true},
      {"tz:   Europe/Berlin   ; the discs were numbered in Berlin\n", "Europe/Berlin", true},
      {"TZ: America/New_York\n", "America/New_York", true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    HostMap map;
    std::string error;
    ASSERT_TRUE(HostMap::LoadFile(dir.Write("KESLHOST.CFG", c.content).string(), &map, &error)) << error;
    EXPECT_EQ(map.timeZone(), c.zone) << c.content;
    EXPECT_EQ(map.hasTimeZoneEntry(), c.entry) << c.content;
  }
  EXPECT_EQ(HostMap().timeZone(), "UTC");
}

TEST(HostMap, ProgramMapComesFromTheEnvironmentOrTheCurrentDirectoryAndIsExported) {
  ScratchDir dir;
  dir.Write("KESLHOST.CFG", "C: /srv/here\n");
  dir.Write("other/MAP.CFG", "C: /srv/named\n");
  kesl::testing::CurrentDir inside(dir.path());

  // The variable may be set where the tests are run, and it would win over the map in the current
  // directory.
  unsetenv(HostMap::kEnvironmentVariable);
  HostMap map;
  std::string error;
  ASSERT_TRUE(HostMap::LoadForProgram(&map, &error)) << error;
  EXPECT_EQ(map.Drive('C')->directory, "/srv/here");
  // The exported path is absolute, so a program started from here with another current directory
  // still finds the same map.
  EXPECT_STREQ(std::getenv(HostMap::kEnvironmentVariable), (dir.str() + "/KESLHOST.CFG").c_str());

  // The load above has set the variable, so the last argument must be 1 to overwrite it. The
  // relative name given here comes back as an absolute path too.
  setenv(HostMap::kEnvironmentVariable, "other/MAP.CFG", 1);
  ASSERT_TRUE(HostMap::LoadForProgram(&map, &error)) << error;
  EXPECT_EQ(map.Drive('C')->directory, "/srv/named");
  EXPECT_STREQ(std::getenv(HostMap::kEnvironmentVariable), (dir.str() + "/other/MAP.CFG").c_str());
  // Later tests in this process would otherwise inherit a path into this test's scratch directory.
  unsetenv(HostMap::kEnvironmentVariable);
}

TEST(HostMap, MissingMapIsAValidEmptyMap) {
  ScratchDir dir;
  kesl::testing::CurrentDir inside(dir.path());
  unsetenv(HostMap::kEnvironmentVariable);
  HostMap map;
  std::string error;
  ASSERT_TRUE(HostMap::LoadForProgram(&map, &error));
  for (char letter = 'A'; letter <= 'Z'; ++letter) EXPECT_EQ(map.Drive(letter), nullptr);
  // With no map found, nothing is exported: a child should not be pointed at a file that does not
  // exist.
  EXPECT_EQ(std::getenv(HostMap::kEnvironmentVariable), nullptr);
}

TEST(HostMap, DriveOfAHostPathIsTheDeepestMapping) {
  HostMap map;
  map.SetDrive('C', "/srv/bbs", false);
  map.SetDrive('E', "/srv/bbs/cds/e", true);
  std::string rest;
  // Both directories contain this path. E: wins because its directory is the longer one, and rest
  // is what remains without the leading slash.
  EXPECT_EQ(map.DriveOfHostPath("/srv/bbs/cds/e/GAMES/X", &rest), 'E');
  EXPECT_EQ(rest, "GAMES/X");
  // "cds/ex" starts with the letters of "cds/e" but is another directory. A match has to end at a
  // slash or at the path's end, so this falls back to C:; for the same reason "/srv/bbsx" below
  // has no drive.
  EXPECT_EQ(map.DriveOfHostPath("/srv/bbs/cds/ex", &rest), 'C');
  EXPECT_EQ(rest, "cds/ex");
  EXPECT_EQ(map.DriveOfHostPath("/srv/bbs", &rest), 'C');
  EXPECT_EQ(rest, "");
  EXPECT_FALSE(map.DriveOfHostPath("/srv/bbsx", &rest).has_value());
}

}  // namespace
}  // namespace kesl::host
