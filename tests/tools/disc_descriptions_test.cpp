// Descriptions as discs carry them: FILES.BBS, DESCRIPT.ION and plain index
// texts read alike, FILE_ID.DIZ texts cleaned, and FILE_ID.DIZ found inside
// real archives (ZIP by zip, 7z and tar by bsdtar) whatever else they hold.
#include "tools/disc_descriptions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/file_system.h"
#include "support/scratch_dir.h"
#include "support/zmodem_terminal.h"
#include "tools/archive_description.h"

namespace kesl::tools {
namespace {

namespace fs = std::filesystem;

// A ByteInput over a string.
class TextInput final : public host::ByteInput {
 public:
  explicit TextInput(std::string text) : text_(std::move(text)) {}
  // The cast to unsigned char keeps bytes from 80 hex up positive: \xC2 is returned as 194, so -1
  // can only mean the end.
  int PeekByte() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  int ReadByte() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : -1; }

 private:
  std::string text_;
  // Moves only while it is below the text's size, so reads at the end keep returning -1.
  size_t at_ = 0;
};

TEST(DiscDescriptions, TheThreeKindsOfDescriptionFileReadAlike) {
  // Maps a name as a description file may give it to the name its description is filed under. The
  // long name and its short form lead to the same entry. The keys are upper case, yet "game.zip"
  // in a text must find its file.
  const std::map<std::string, std::string> known = {
      {"GAME.ZIP", "GAME.ZIP"}, {"TOOL.EXE", "TOOL.EXE"}, {"LONG NAME.TXT", "LONGNA~1.TXT"},
      {"LONGNA~1.TXT", "LONGNA~1.TXT"}, {"OTHER.ZIP", "OTHER.ZIP"}};
  using Found = std::map<std::string, std::vector<std::string>>;
  struct Case {
    const char* what;
    std::string text;
    Found expected;
  };
  // What must vanish is as telling as what stays: the [14] counter, the | and + that mark
  // continuations, sizes, and the 4DOS tail from \x04 on. A known file without a description, like
  // tool.exe in the second case, gets no entry at all.
  const std::vector<Case> cases = {
      {"FILES.BBS with a heading, a counter and continuation lines",
       "=== Games of the month ===\r\nGAME.ZIP  [14] A fine game\r\n          | with a second line\r\n"
       "                + and a third\r\nTOOL.EXE A tool\r\n",
       {{"GAME.ZIP", {"A fine game", "with a second line", "and a third"}}, {"TOOL.EXE", {"A tool"}}}},
      {"DESCRIPT.ION with a quoted long name and a 4DOS tail",
       "game.zip A fine game\n\"long name.txt\" Long-named text\x04\xC2more\ntool.exe\n",
       {{"GAME.ZIP", {"A fine game"}}, {"LONGNA~1.TXT", {"Long-named text"}}}},
      {"an index text with sizes and dates",
       "Name         Size     Date      Description\r\n-----------------------------\r\n"
       "GAME.ZIP   123,456  05-31-94  A fine game\r\nOTHER.ZIP     12K  1994/05/31  Not a date, so it stays\r\n"
       "TOOL.EXE      77  05/31/1994  A tool\r\n",
       {{"GAME.ZIP", {"A fine game"}}, {"OTHER.ZIP", {"1994/05/31  Not a date, so it stays"}}, {"TOOL.EXE", {"A tool"}}}},
      {"names of no file, and a continuation after one, passed over",
       "MISSING.ZIP Not here\r\n   a continuation of nothing\r\nGAME.ZIP\tTabbed\x01 text\r\n",
       {{"GAME.ZIP", {"Tabbed text"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextInput in(c.text);
    EXPECT_EQ(ReadDescriptions(in, known), c.expected);
  }
}

TEST(DiscDescriptions, DizTextsLoseTheirControlsAndEmptyEdges) {
  // Blank edges go from the whole text and from each line, the bell byte \x07 is taken out of its
  // line, and nothing after Ctrl-Z is read.
  EXPECT_EQ(DizLines("\r\n\r\n  Space Game 1.0  \r\n\tBlast \x07them\r\n\r\n\x1a garbage after Ctrl-Z"),
            (std::vector<std::string>{"Space Game 1.0", "Blast them"}));
  EXPECT_EQ(DizLines("one\nline\n").size(), 2u);
  // The twenty empty lines in front do not use up the ten-line limit; both lines of text behind
  // them are kept.
  EXPECT_EQ(DizLines(std::string(20, '\n') + std::string(30, 'x') + "\n" + std::string(30, 'y')).size(), 2u);
  std::string many;
  for (int i = 0; i < 30; ++i) many += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(DizLines(many).size(), 10u);  // FILE_ID.DIZ holds ten lines at most
  // Cut at ten lines, the text ends with its last line that is not empty.
  EXPECT_EQ(DizLines("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n\r\n\r\n11\r\n"),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_TRUE(DizLines("").empty());
}

// Needs the zip and bsdtar programs on the machine. Their exit status is asserted, so a missing
// tool stops the test here and is not mistaken for a reading error.
TEST(ArchiveDescription, FileIdDizIsFoundInRealArchives) {
  testing::ScratchDir dir;
  dir.Write("in/FILE_ID.DIZ", "The archive's own words\r\n");
  std::string big;
  // The cast keeps the low byte, and as 31 is odd, 256 steps in a row give every byte value once;
  // i = 0 gives 1A itself. In A.ZIP and B.7Z this file is named before FILE_ID.DIZ, so the reader
  // has to get past it.
  for (int i = 0; i < 100000; ++i) big += static_cast<char>(i * 31 ^ 0x1a);  // Ctrl-Z bytes too
  dir.Write("in/BIG.DAT", big);
  dir.Write("in/README.TXT", "no diz here");
  const std::string in = (dir.path() / "in").string();
  // -j stores the bare file names, without the directory they came from.
  ASSERT_EQ(testing::RunTool({"zip", "-q", "-j", (dir.path() / "A.ZIP").string(), in + "/BIG.DAT", in + "/FILE_ID.DIZ"}).status, 0);
  ASSERT_EQ(testing::RunTool({"zip", "-q", "-j", (dir.path() / "NONE.ZIP").string(), in + "/README.TXT"}).status, 0);
  ASSERT_EQ(testing::RunTool({"bsdtar", "-a", "-cf", (dir.path() / "B.7Z").string(), "BIG.DAT", "FILE_ID.DIZ"}, in).status, 0);
  ASSERT_EQ(testing::RunTool({"bsdtar", "-cf", (dir.path() / "C.TAR").string(), "FILE_ID.DIZ"}, in).status, 0);
  // Begins with the signature of a ZIP entry, so the first four bytes alone do not show that it is
  // broken.
  dir.Write("BROKEN.ZIP", "PK\x03\x04 and then nothing of a ZIP");
  dir.Write("EMPTY.ZIP", "");

  host::HostMap map;
  map.SetDrive('C', dir.str(), false);
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);
  for (const char* name : {"C:\\A.ZIP", "C:\\B.7Z", "C:\\C.TAR"})
    EXPECT_EQ(ReadFileIdDiz(files, name), "The archive's own words\r\n") << name;
  // No description, a damaged or empty archive and a missing one all give an empty text, without
  // an error.
  for (const char* name : {"C:\\NONE.ZIP", "C:\\BROKEN.ZIP", "C:\\EMPTY.ZIP", "C:\\MISSING.ZIP"})
    EXPECT_EQ(ReadFileIdDiz(files, name), "") << name;
  // The extension decides, in either case, without opening a file; "ZIP" is a name that has no
  // extension.
  EXPECT_TRUE(IsArchiveName("game.zip"));
  EXPECT_TRUE(IsArchiveName("GAME.LZH"));
  EXPECT_TRUE(IsArchiveName("GAME.7Z"));
  EXPECT_FALSE(IsArchiveName("GAME.EXE"));
  EXPECT_FALSE(IsArchiveName("ZIP"));
  EXPECT_FALSE(fs::exists(dir.path() / "MISSING.ZIP"));  // looking did not make it
}

}  // namespace
}  // namespace kesl::tools
