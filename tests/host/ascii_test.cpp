#include "host/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace kesl::host {
namespace {

TEST(Ascii, CaseChangesLettersOnlyAndKeepsEveryOtherByte) {
  EXPECT_EQ(UpperCaseAscii("kesl.cfg 1-z"), "KESL.CFG 1-Z");
  EXPECT_EQ(LowerCaseAscii("KESL.CFG 1-Z"), "kesl.cfg 1-z");
  EXPECT_EQ(UpperCaseAscii("`a{"), "`A{");  // the neighbours of a and z stay
  EXPECT_EQ(LowerCaseAscii("@Z["), "@z[");  // the neighbours of A and Z stay
  // CP437 letters (0x81 u-umlaut, 0xA4 n-tilde, 0x9A U-umlaut) are not ASCII and stay as they are.
  const std::string cp437 = "\x81\xA4\x9A\xFF";
  EXPECT_EQ(UpperCaseAscii(cp437), cp437);
  EXPECT_EQ(LowerCaseAscii(cp437), cp437);
  EXPECT_EQ(UpperCaseAscii(std::string("a\0b", 3)), std::string("A\0B", 3));
  EXPECT_EQ(UpperAscii('q'), 'Q');
  EXPECT_EQ(LowerAscii('Q'), 'q');
  EXPECT_EQ(LowerAscii('q'), 'q');
}

}  // namespace
}  // namespace kesl::host
