#include "exchange/caller_code.h"

#include <gtest/gtest.h>

namespace kesl {
namespace {

TEST(CallerCodeTest, WeightedSumInHex) {
  EXPECT_EQ(exchange::CallerCode("abc"), "AC8");  // 194 + 784 + 1782 = 2760
  EXPECT_EQ(exchange::CallerCode(""), "0");
  // Case matters: the name is taken exactly as the drop file gave it.
  EXPECT_NE(exchange::CallerCode("ABC"), exchange::CallerCode("abc"));
  // The root's factor steps from 2 to 3 at i = 6: 97 x (2 + 8 + 18 + 32 + 50 + 108) = 21146.
  EXPECT_EQ(exchange::CallerCode("aaaaaa"), "529A");
}

}  // namespace
}  // namespace kesl
