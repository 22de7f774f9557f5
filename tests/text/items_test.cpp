/*
 * Checks how ReadItem, ReadLine and AtEnd cut a byte stream into comma-separated items and whole
 * lines. Two helpers drain a StringByteInput into a vector, which the table tests compare with the
 * expected one. The three calls work on one read position in the input, so items and lines can be
 * taken from it in turn. Reading an item at the end raises a run-time error, while ReadLine
 * reports the end through its result.
 */
#include "text/items.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/host_map.h"
#include "host/run_time_error.h"
#include "support/scratch_dir.h"

namespace kesl::text {
namespace {

// Every item of `bytes`, read until AtEnd.
std::vector<std::string> AllItems(const std::string& bytes) {
  host::StringByteInput in(bytes);
  // AtEnd is asked before each ReadItem, because at the end ReadItem throws and does not return an
  // empty item.
  std::vector<std::string> items;
  while (!AtEnd(in)) items.push_back(ReadItem(in));
  return items;
}

std::vector<std::string> AllLines(const std::string& bytes) {
  host::StringByteInput in(bytes);
  std::vector<std::string> lines;
  std::string line;
  while (ReadLine(in, &line)) lines.push_back(line);
  // The ReadLine that returns false must also clear the string: after "a\r\n" it would otherwise
  // still hold "a".
  EXPECT_TRUE(line.empty());
  return lines;
}

struct Case {
  // A case's text stops at its first NUL, since the helpers get a std::string built from this
  // pointer.
  const char* bytes;
  std::vector<std::string> expected;
};

// In "x,\r\n" the comma opens a second item that the CR LF ends at once, hence "x" and "". The CR
// LF itself opens no third item, because nothing follows it.
TEST(TextItems, ItemsEndAtACommaOrTheLineEnd) {
  for (const Case& c : std::initializer_list<Case>{
           {"a, b ,c\r\nd", {"a", "b", "c", "d"}},
           {"x,\r\n", {"x", ""}},
           {"x,,y", {"x", "", "y"}},
           {"  lead\tkept\t  ", {"lead\tkept\t"}},  // blanks are spaces only
           {"one\ntwo\rthree\r\nfour", {"one", "two", "three", "four"}},
           {"\r\n\r\n", {"", ""}},  // CR LF is one terminator
           {"\n\r", {"", ""}},      // LF CR is two
           {"a,\r\n b", {"a", "", "b"}},
       })
    EXPECT_EQ(AllItems(c.bytes), c.expected) << "bytes \"" << c.bytes << "\"";
}

TEST(TextItems, QuotedItemsMayHoldCommas) {
  for (const Case& c : std::initializer_list<Case>{
           {"\"1,2\",3", {"1,2", "3"}},
           {"  \" padded \" ,x", {" padded ", "x"}},
           {"\"a\"junk,b", {"a", "b"}},         // after the quote, up to the comma is skipped
           {"\"a\"junk\r\nb", {"a", "b"}},
           {"\"open\r\nb", {"open", "b"}},       // a line end ends an open quote
           {"\"open", {"open"}},                 // so does the end of input
           {"\"\",\"\"", {"", ""}},
           {"a\"b\",c", {"a\"b\"", "c"}},        // a quote inside an item is a byte like any other
       })
    EXPECT_EQ(AllItems(c.bytes), c.expected) << "bytes \"" << c.bytes << "\"";
}

TEST(TextItems, ReadingPastTheEndIsARunTimeError) {
  for (const char* bytes : {"", "   ", "a, b ,c\r\nd", "x,\r\n", "\"q\"  "}) {
    host::StringByteInput in(bytes);
    try {
      // Ten reads are more than these inputs can supply (the longest has four items), so one of
      // them must throw.
      for (int i = 0; i < 10; ++i) ReadItem(in);
      ADD_FAILURE() << "no error for \"" << bytes << "\"";
    } catch (const host::RunTimeError& e) {
      EXPECT_EQ(e.number, host::run_time::kInputPastEnd) << "bytes \"" << bytes << "\"";
      EXPECT_EQ(e.detail, "input past end of file");
    }
  }
}

TEST(TextItems, ReadingPastTheEndOfAFileNamesTheFile) {
  testing::ScratchDir scratch;
  scratch.Write("CDLIST.CFG", "D:\\,DL\r\n");
  host::HostMap map;
  map.SetDrive('C', scratch.str(), false);
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);
  host::File file;
  ASSERT_EQ(files.Open("C:\\CDLIST.CFG", host::FileMode::kInput, &file), 0);
  // The two reads take "D:\" and "DL". The second also consumes the CR LF, so the third finds the
  // end of the file.
  ReadItem(file);
  ReadItem(file);
  try {
    ReadItem(file);
    ADD_FAILURE() << "read past the end";
  } catch (const host::RunTimeError& e) {
    EXPECT_EQ(e.number, host::run_time::kInputPastEnd);
    EXPECT_EQ(e.detail, "reading past the end of C:\\CDLIST.CFG");
  }
}

TEST(TextItems, ItemsAndLinesMix) {
  host::StringByteInput in("3,CDROM\r\nFirst disc, with comma\r\n7");
  std::string line;
  EXPECT_EQ(ReadItem(in), "3");
  EXPECT_EQ(ReadItem(in), "CDROM");
  // Reading "CDROM" consumed its CR LF, so ReadLine starts on the next line and keeps that line's
  // comma.
  ASSERT_TRUE(ReadLine(in, &line));
  EXPECT_EQ(line, "First disc, with comma");
  EXPECT_FALSE(AtEnd(in));
  EXPECT_EQ(ReadItem(in), "7");
  EXPECT_TRUE(AtEnd(in));
  EXPECT_FALSE(ReadLine(in, &line));
}

TEST(TextItems, LinesEndAtCrLfLfOrCr) {
  for (const Case& c : std::initializer_list<Case>{
           {"", {}},
           {"a\r\n", {"a"}},
           {"last", {"last"}},
           {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
           {"\r\n\r\n", {"", ""}},
           {"\n\r", {"", ""}},
           {"\r\r\n", {"", ""}},
           {" keep, all \"of\" it \r\n", {" keep, all \"of\" it "}},
       })
    EXPECT_EQ(AllLines(c.bytes), c.expected) << "bytes \"" << c.bytes << "\"";
}

}  // namespace
}  // namespace kesl::text
