// The caller code: what the door and the server name a caller's exchange
// files and waiting directory by. Over the name exactly as the drop file
// gave it, with i from 1 and c the i-th character's code, the 32-bit sum of
// i x c x floor(sqrt(i + 3)) x i, in upper-case hexadecimal ("abc" -> AC8).
#pragma once

#include <string>
#include <string_view>

namespace kesl::exchange {

std::string CallerCode(std::string_view userName);

}  // namespace kesl::exchange
