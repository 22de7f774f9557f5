/*
 * Turns a user name into a short hexadecimal code by a position-weighted sum.
 */
#include "exchange/caller_code.h"

#include <cmath>

#include "text/sum32.h"

namespace kesl::exchange {

std::string CallerCode(std::string_view userName) {
  text::Sum32 sum;
  for (size_t n = 0; n < userName.size(); ++n) {
    long long i = static_cast<long long>(n) + 1;
    long long c = static_cast<unsigned char>(userName[n]);
    long long root = static_cast<long long>(std::floor(std::sqrt(static_cast<double>(i + 3))));
    // For "abc" the terms are 194, 784 and 1782, together 2760, or AC8.
    sum.Add(i * c * root * i);
  }
  return text::HexUpper(sum.value());
}

}  // namespace kesl::exchange
