/*
 * Checks Sum32, a running total that wraps as a signed 32-bit integer whatever the size of its
 * terms, and HexUpper, which writes such a value in hexadecimal.
 */
#include "text/sum32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace kesl::text {
namespace {

int32_t SumOf(std::initializer_list<long long> terms) {
  Sum32 sum;
  for (long long term : terms) sum.Add(term);
  return sum.value();
}

TEST(TextSum32, AddsAndWrapsAsASigned32BitInteger) {
  EXPECT_EQ(SumOf({}), 0);
  EXPECT_EQ(SumOf({65, 66, 67}), 198);
  EXPECT_EQ(SumOf({5, -7}), -2);
  EXPECT_EQ(SumOf({2147483647, 1}), -2147483647 - 1);
  EXPECT_EQ(SumOf({-2147483647 - 1, -1}), 2147483647);
  EXPECT_EQ(SumOf({4294967296LL + 3}), 3);
  // Only the low 32 bits of a term matter: the smallest long long has them all clear and adds 0,
  // the largest has them all set and adds -1.
  EXPECT_EQ(SumOf({std::numeric_limits<long long>::min()}), 0);
  EXPECT_EQ(SumOf({std::numeric_limits<long long>::max()}), -1);
}

// Negative values show their two's complement bits, so -1 is eight Fs; others carry no leading
// zeros.
TEST(TextSum32, HexUpper) {
  struct Case {
    int32_t value;
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, "0"},
           {2760, "AC8"},
           {15, "F"},
           {16, "10"},
           {-1, "FFFFFFFF"},
           {std::numeric_limits<int32_t>::min(), "80000000"},
           {std::numeric_limits<int32_t>::max(), "7FFFFFFF"},
       })
    EXPECT_EQ(HexUpper(c.value), c.expected) << "value " << c.value;
}

}  // namespace
}  // namespace kesl::text
