// Counting lines over blocks gives what ReadLine gives, wherever the blocks
// are cut (a CR LF split between two blocks included).
#include "text/line_count.h"

#include <gtest/gtest.h>

#include <string>

#include "host/byte_input.h"
#include "text/items.h"

namespace kesl::text {
namespace {

long long ReadLineCount(const std::string& text) {
  host::StringByteInput in(text);
  std::string line;
  long long lines = 0;
  while (ReadLine(in, &line)) ++lines;
  return lines;
}

TEST(LineCounter, CountsAsReadLineWhereverTheBlocksAreCut) {
  struct Case {
    std::string text;
    long long lines;
  } cases[] = {
      {"", 0},
      {"a", 1},
      {"a\r\n", 1},
      {"a\r\nb", 2},
      {"a\r\nb\r\n", 2},
      {"\r\n\r\n", 2},
      {"a\n\nb\n", 3},
      {"a\rb\r", 2},
      {"a\r\r\nb", 3},       // a lone CR, then a CR LF
      {"a\n\r", 2},          // LF then a lone CR: an empty second line
      {"\n", 1},
      {"\r", 1},
      {"one\r\ntwo\nthree\rfour", 4},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ReadLineCount(c.text), c.lines) << c.text;
    for (size_t cut = 0; cut <= c.text.size(); ++cut) {
      LineCounter counter;
      counter.Feed(std::string_view(c.text).substr(0, cut));
      counter.Feed(std::string_view(c.text).substr(cut));
      EXPECT_EQ(counter.lines(), c.lines) << c.text << " cut at " << cut;
    }
    LineCounter bytewise;
    for (char byte : c.text) bytewise.Feed(std::string_view(&byte, 1));
    EXPECT_EQ(bytewise.lines(), c.lines) << c.text << " byte by byte";
  }
}

}  // namespace
}  // namespace kesl::text
