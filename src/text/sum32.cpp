#include "text/sum32.h"

namespace kesl::text {

// Unsigned arithmetic wraps by definition, and the conversions between
// signed and unsigned are modulo 2^32 in C++20.
void Sum32::Add(long long term) { sum_ += static_cast<uint32_t>(term); }

int32_t Sum32::value() const { return static_cast<int32_t>(sum_); }

std::string HexUpper(int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  uint32_t rest = static_cast<uint32_t>(value);
  std::string reversed;
  do {
    reversed += kDigits[rest & 0xF];
    rest >>= 4;
  } while (rest != 0);
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace kesl::text
