// Code page 437 to Unicode, back, and the ASCII stand-ins.
#include "host/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kesl::host {
namespace {

TEST(Cp437, SignificantCodePoints) {
  struct Case {
    unsigned char byte;
    char32_t unicode;
    char ascii;
  };
  const Case cases[] = {
      {0x01, U'\u263A', 'o'},  // smiley
      {0x03, U'\u2665', '*'},  // heart
      {0x10, U'\u25BA', '>'},  // arrow head right
      {0x18, U'\u2191', '^'},  // arrow up
      {0x1A, U'\u2192', '>'},  // arrow right
      {0x41, U'A', 'A'},
      {0x7F, U'\u2302', '^'},  // house
      {0x80, U'\u00C7', 'C'},
      {0x82, U'\u00E9', 'e'},
      {0xB0, U'\u2591', ':'},  // light shade
      {0xB3, U'\u2502', '|'},
      {0xBA, U'\u2551', '|'},
      {0xC4, U'\u2500', '-'},
      {0xC9, U'\u2554', '+'},
      {0xCD, U'\u2550', '-'},
      {0xDB, U'\u2588', '#'},
      {0xE1, U'\u00DF', 's'},
      {0xE3, U'\u03C0', 'p'},
      {0xF8, U'\u00B0', 'o'},
      {0xFE, U'\u25A0', '#'},
      {0x00, U' ', ' '},
      {0xFF, U'\u00A0', ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << std::hex << int{c.byte};
    EXPECT_EQ(Cp437ToAscii(c.byte), c.ascii) << std::hex << int{c.byte};
  }
}

TEST(Cp437, TableIsOneToOneAndRoundTrips) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it maps to U+0020, as the blank 0x20 does, and would count as a
  // repeat.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t unicode = Cp437ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_TRUE(seen.insert(unicode).second) << "byte " << byte << " repeats U+" << std::hex << unsigned{unicode};
    // Only the upper half must round-trip. A low byte such as 0x01 becomes a picture, while the
    // way back keeps U+001B as 0x1B.
    if (byte >= 0x80) {
      EXPECT_EQ(UnicodeToCp437(unicode), static_cast<unsigned char>(byte)) << byte;
    }
    const char ascii = Cp437ToAscii(static_cast<unsigned char>(byte));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte " << byte;
  }
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
  EXPECT_EQ(UnicodeToCp437(U'\x1B'), 0x1B);             // control codes stay themselves
}

TEST(Cp437, Utf8Text) {
  // The blank after \xBB also ends the escape; without it the hex digit A would be read as part of
  // the number.
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\xC9\xCD\xBB A\x01")), "\u2554\u2550\u2557 A\u263A");
  EXPECT_EQ(Cp437ToUtf8(static_cast<unsigned char>(0x9C)), "\u00A3");
  EXPECT_EQ(Cp437ToUnicode(std::string_view("\xDB\xFE")), U"\u2588\u25A0");
}

}  // namespace
}  // namespace kesl::host
