// The shared drop-file conventions and the safe rewrite.
#include "link/drop_file.h"

#include <gtest/gtest.h>

#include "host/dos_error.h"
#include "link/drop_test_support.h"
#include "support/forwarding_file_system.h"

namespace kesl::link {
namespace {

using namespace std::string_literals;

// Blanks go at both ends, so "Y   " gives "Y". A comma ends the value even in first place, which
// is why ",X" gives an empty text and "1,2,3" only "1".
TEST(DropFileConventionsTest, ValueSkipsLeadingBlanksAndEndsAtTheFirstComma) {
  const struct { const char* line; const char* value; } cases[] = {
      {"COM1:", "COM1:"},        {"   JOHN DOE", "JOHN DOE"}, {"1,2,3", "1"},
      {"  SPRINGFIELD, IL", "SPRINGFIELD"}, {"Y   ", "Y"},     {"", ""},
      {"    ", ""},                {",X", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LineValue(c.line), c.value) << "line \"" << c.line << "\"";
}

// The leading blank stands where a minus sign would go, so -3 becomes "-3 " with no blank before
// it. A fraction below 1 loses its zero: 0.5 becomes " .5 ".
TEST(DropFileConventionsTest, NumbersGetALeadingAndATrailingBlank) {
  EXPECT_EQ(NumberLine(110), " 110 ");
  EXPECT_EQ(NumberLine(0), " 0 ");
  EXPECT_EQ(NumberLine(-3), "-3 ");
  EXPECT_EQ(NumberLineDouble(2048), " 2048 ");
  EXPECT_EQ(NumberLineDouble(0.5), " .5 ");
  EXPECT_EQ(NumberLineSingle(1234.0f), " 1234 ");
}

// Short text is padded with blanks on the right and long text is cut: "ABC" at width 5 gains two
// blanks, "ABCDEFG" loses "FG". An empty text counts as never filled, so it gives NULs, while a
// single blank gives blanks.
TEST(DropFileConventionsTest, FixedFieldsStandAtFullWidthAndNulsWhenNeverFilled) {
  EXPECT_EQ(FixedField("ABC", 5), "ABC  ");
  EXPECT_EQ(FixedField("ABCDEFG", 5), "ABCDE");
  EXPECT_EQ(FixedField(" ", 3), "   ");
  EXPECT_EQ(FixedField("", 4), std::string(4, '\0'));
}

// Positions count from 1 and both ends are removed: 10..15 takes "IRQ=5" and the blank after it.
// Ends outside the text are held to it, so 4..99 leaves "ABC" and -3..1 leaves "BCDE". A start
// past the end, or a start above the end position, removes nothing.
TEST(DropFileConventionsTest, CutSubstringRemovesPositionsFromTo) {
  const struct { const char* s; int from, to; const char* result; } cases[] = {
      {"CONF.CFG IRQ=5 LOCAL", 10, 15, "CONF.CFG LOCAL"},  // a token and its blank
      {"ABCDE", 1, 1, "BCDE"},    {"ABCDE", 5, 5, "ABCD"},   {"ABCDE", 1, 5, ""},
      {"ABCDE", 2, 4, "AE"},      {"ABCDE", 4, 99, "ABC"},   {"ABCDE", 6, 9, "ABCDE"},
      {"ABCDE", 3, 2, "ABCDE"},   {"ABCDE", 4, 1, "ABCDE"},  {"ABCDE", 0, 2, "CDE"},
      {"ABCDE", -3, 1, "BCDE"},   {"", 1, 3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutSubstring(c.s, c.from, c.to), c.result) << "\"" << c.s << "\" " << c.from << ".." << c.to;
}

// Both ways split at the first blank, so a middle initial goes with the last name. The first way
// keeps that blank on both halves and repeats a one-word name as first and last; the second drops
// the blank and leaves the last name empty.
TEST(DropFileConventionsTest, NamesSplitTheTwoWays) {
  const struct { const char* name; const char* keptFirst; const char* keptLast; const char* pcbFirst;
                 const char* pcbLast; } cases[] = {
      {"JOHN DOE", "JOHN ", " DOE", "JOHN", "DOE"},
      {"JOHN Q DOE", "JOHN ", " Q DOE", "JOHN", "Q DOE"},
      {"SYSOP", "SYSOP", "SYSOP", "SYSOP", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    CallerInfo kept, pcb;
    SplitNameKeepingBlank(c.name, &kept);
    SplitNameAtBlank(c.name, &pcb);
    EXPECT_EQ(kept.firstName, c.keptFirst) << c.name;
    EXPECT_EQ(kept.lastName, c.keptLast) << c.name;
    EXPECT_EQ(pcb.firstName, c.pcbFirst) << c.name;
    EXPECT_EQ(pcb.lastName, c.pcbLast) << c.name;
  }
}

// A digit from 1 to 9 in fourth place is the port. A zero, a blank or no fourth character at all
// makes the function return true for a local call, with port 0.
TEST(DropFileConventionsTest, TheFourthCharacterOfADeviceIsThePortOrALocalCall) {
  const struct { const char* device; bool local; int port; } cases[] = {
      {"COM1:", false, 1}, {"COM2", false, 2}, {"COM9:", false, 9}, {"COM0:", true, 0},
      {"COM :", true, 0},  {"COM", true, 0},   {"", true, 0},
  };
  for (const auto& c : cases) {
    CallState state;
    // The rate is set beforehand so that the check below can tell the cases apart: a real port
    // must leave 9600 alone, a local call must turn it into 1.
    state.baudRate = 9600;
    EXPECT_EQ(PortFromDevice(c.device, &state), c.local) << c.device;
    EXPECT_EQ(state.portNumber, c.port) << c.device;
    EXPECT_EQ(state.baudRate, c.local ? 1 : 9600) << c.device;
  }
}

using DropFileHeadTest = DropFileTest;

TEST_F(DropFileHeadTest, ReadsTheFirstLinesWithTheirLineEndAndWhereTheRestBegins) {
  // The rest offset counts the line ends actually found: "A\r\n" is 3 bytes and "B,2\r\n" is 5,
  // giving 8, while with LF alone it is 2 + 4 = 6. The single line end for the file follows the
  // first line, except that a lone CR gives CR LF.
  const struct { const char* name; std::string bytes; const char* end; std::vector<std::string> ends;
                 int64_t rest; } cases[] = {
      {"CR LF", "A\r\nB,2\r\nREST\r\n", "\r\n", {"\r\n", "\r\n"}, 8},
      {"LF", "A\nB,2\nREST\n", "\n", {"\n", "\n"}, 6},
      {"lone CR", "A\rB,2\rREST", "\r\n", {"\r", "\r"}, 6},
      {"mixed", "A\nB,2\r\nREST", "\n", {"\n", "\r\n"}, 7},
      {"no end after the last line", "A\r\nB,2", "\r\n", {"\r\n", ""}, 6},
  };
  for (const auto& c : cases) {
    Place("TWO.TXT", c.bytes);
    DropFileHead head;
    // The result holds an error only on failure, so false means the read succeeded.
    ASSERT_FALSE(ReadDropFileHead(files_, config_.dropFilePath, 2, &head)) << c.name;
    EXPECT_EQ(head.lines, (std::vector<std::string>{"A", "B,2"})) << c.name;
    EXPECT_EQ(head.lineEnd, c.end) << c.name;
    EXPECT_EQ(head.ends, c.ends) << c.name;
    EXPECT_EQ(head.restOffset, c.rest) << c.name;
  }
}

TEST_F(DropFileHeadTest, TooFewLinesOrAMissingFileIsOneLineNamingTheFile) {
  const struct { std::string bytes; const char* message; } cases[] = {
      {"", "C:\\NODE1\\D.TXT has 0 lines; 3 are needed"},
      {"ONE\r\n", "C:\\NODE1\\D.TXT has 1 line; 3 are needed"},
      {"ONE\r\nTWO\r\n\x1AHIDDEN\r\n", "C:\\NODE1\\D.TXT has 2 lines; 3 are needed"},  // Ctrl-Z ends the text
  };
  for (const auto& c : cases) {
    Place("D.TXT", c.bytes);
    DropFileHead head;
    DropFileResult error = ReadDropFileHead(files_, config_.dropFilePath, 3, &head);
    ASSERT_TRUE(error) << c.message;
    EXPECT_EQ(error->message, c.message);
  }
  DropFileHead head;
  DropFileResult missing = ReadDropFileHead(files_, "C:\\NODE1\\NONE.TXT", 1, &head);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->message, "C:\\NODE1\\NONE.TXT cannot be opened (DOS error 2)");
}

// Line numbers count from 1. A value is cut at the comma before it is converted, so "  -5,7" reads
// as -5. A number too large for its field reads as 0 and is remembered as an error, which callers
// can check once after all their reads.
TEST(DropFileLinesTest, NumbersThatTheirFieldCannotHoldAreOneError) {
  std::vector<std::string> lines = {"32767", "99999", "  -5,7", "3000000000", "abc"};
  DropFileLines in("C:\\DOOR.SYS", lines);
  EXPECT_EQ(in.Int16(1), 32767);
  EXPECT_EQ(in.Int32(3), -5);
  EXPECT_EQ(in.Int32(5), 0);  // no number at all is 0
  EXPECT_FALSE(in.error());
  EXPECT_EQ(in.Int16(2), 0);
  EXPECT_EQ(in.Int32(4), 0);
  ASSERT_TRUE(in.error());
  EXPECT_EQ(in.error()->message, "C:\\DOOR.SYS line 2: \"99999\" is out of range");  // the first one
}

// A line is replaced only if its format gives different text for the values as read and the values
// now. A null format marks a line that is not ours to change.
TEST_F(DropFileHeadTest, WriteBackKeepsUnchangedLinesByteForByteAndAChangedLineKeepsItsEnd) {
  // Line 1 from userName, line 2 the board's, line 3 from the minutes left.
  const std::vector<LineFormat> formats = {
      [](const DropValues& v) { return v.caller.userName; },
      nullptr,
      [](const DropValues& v) { return NumberLine(v.minutesLeft); },
  };
  // The s suffix keeps the NUL in the string; a plain literal would end there and the rest of the
  // file would go untested.
  const std::string bytes = " JOHN \nBOARD'S\r\n60\rREST\x00\n"s;
  Place("THREE.TXT", bytes);
  DropFileHead head;
  ASSERT_FALSE(ReadDropFileHead(files_, config_.dropFilePath, 3, &head));
  CallerInfo asRead, now;
  asRead.userName = now.userName = "JOHN";  // " JOHN " read as a value
  CallState state;
  // The name formats as "JOHN" both times, so the line keeps its outer blanks although they differ
  // from the formatted text.
  ASSERT_FALSE(WriteBackTextDropFile(files_, config_.dropFilePath, head, formats, {asRead, state, 60},
                                     {now, state, 60}));
  EXPECT_EQ(Contents(), bytes);
  // The explicit length carries the NUL into the name. In the file it must come out as a blank,
  // giving "J E".
  now.userName = std::string("J\0E", 3);
  // The head read earlier still fits, because the first write left every byte in place. The third
  // line changes from 60 to " 45 " and keeps its lone CR.
  ASSERT_FALSE(WriteBackTextDropFile(files_, config_.dropFilePath, head, formats, {asRead, state, 60},
                                     {now, state, 45}));
  EXPECT_EQ(Contents(), "J E\nBOARD'S\r\n 45 \rREST\x00\n"s);
}

// Fails one call of the real file system.
class FailingFileSystem final : public testing::ForwardingFileSystem {
 public:
  FailingFileSystem(host::FileSystem& real, bool failOutput, bool failReplace)
      : ForwardingFileSystem(real), failOutput_(failOutput), failReplace_(failReplace) {}
  int Open(std::string_view path, host::FileMode mode, host::File* file, int recordLength) override {
    // Only opening for output fails, so the old drop file can still be read and the error arises
    // where the new one is made.
    if (failOutput_ && mode == host::FileMode::kOutput) return host::dos_error::kDiskFull;
    return real_.Open(path, mode, file, recordLength);
  }
  int Replace(std::string_view from, std::string_view to) override {
    return failReplace_ ? host::dos_error::kAccessDenied : real_.Replace(from, to);
  }

 private:
  bool failOutput_, failReplace_;
};

using RewriteDropFileTest = DropFileTest;

TEST_F(RewriteDropFileTest, PutsTheNewHeadBeforeTheOldBytesAndLeavesNoTemporaryFile) {
  const std::string tail = "LINE 3\nLINE 4 \x1A\x00\xFF"s;  // copied byte for byte, Ctrl-Z and all
  Place("DOOR.SYS", "OLD 1\r\nOLD 2\r\n" + tail);
  // Each old line is 7 bytes with its CR LF, so offset 14 is where the tail begins; SIZE_MAX asks
  // for all of it.
  ASSERT_FALSE(RewriteDropFile(files_, config_.dropFilePath, "NEW 1\r\nNEW 2\r\n", 14, SIZE_MAX));
  EXPECT_EQ(Contents(), "NEW 1\r\nNEW 2\r\n" + tail);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"DOOR.SYS"});

  // Only as many old lines as asked for follow the new head.
  Place("DOOR.SYS", "OLD 1\r\nOLD 2\r\nOLD 3\r\nOLD 4\r\n");
  // Skipping 7 bytes drops "OLD 1", and a limit of 2 lines then drops "OLD 4".
  ASSERT_FALSE(RewriteDropFile(files_, config_.dropFilePath, "NEW 1\r\n", 7, 2));
  EXPECT_EQ(Contents(), "NEW 1\r\nOLD 2\r\nOLD 3\r\n");
  ASSERT_FALSE(RewriteDropFile(files_, config_.dropFilePath, "ONLY\r\n", 7, 0));
  EXPECT_EQ(Contents(), "ONLY\r\n");
}

TEST_F(RewriteDropFileTest, AFailedWriteOrReplaceLeavesTheDropFileAsItWas) {
  const struct { const char* name; bool failOutput, failReplace; int dosError; } cases[] = {
      {"temporary file not made", true, false, host::dos_error::kDiskFull},
      {"replace refused", false, true, host::dos_error::kAccessDenied},
  };
  for (const auto& c : cases) {
    Place("DOOR.SYS", "OLD 1\r\nOLD 2\r\n");
    // The wrapper is used for the rewrite alone; placing and checking the file go through the real
    // file system.
    FailingFileSystem failing(files_, c.failOutput, c.failReplace);
    DropFileResult error = RewriteDropFile(failing, config_.dropFilePath, "NEW\r\n", 7, SIZE_MAX);
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->message,
              "C:\\NODE1\\DOOR.SYS was not written back (DOS error " + std::to_string(c.dosError) + ")");
    EXPECT_EQ(Contents(), "OLD 1\r\nOLD 2\r\n") << c.name;
    // When the replace is refused the new content has already been written elsewhere, so a single
    // name here proves that it was removed again.
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"DOOR.SYS"}) << c.name;
  }
}

}  // namespace
}  // namespace kesl::link
