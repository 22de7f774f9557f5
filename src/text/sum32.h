// A running sum kept as a signed 32-bit integer that wraps around instead
// of overflowing, as the check numbers over listings (the CD number) are
// defined; and the hexadecimal text form such numbers are shown in.
#pragma once

#include <cstdint>
#include <string>

namespace kesl::text {

class Sum32 {
 public:
  // Adds term modulo 2^32; never an overflow error.
  void Add(long long term);
  // The sum as a signed 32-bit two's-complement value.
  int32_t value() const;

 private:
  uint32_t sum_ = 0;
};

// Upper-case hexadecimal without leading zeros; a negative value as its
// 32-bit two's complement: 0 -> "0", 2760 -> "AC8", -1 -> "FFFFFFFF".
std::string HexUpper(int32_t value);

}  // namespace kesl::text
