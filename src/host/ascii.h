// ASCII text helpers of the host layer (which sits below src/text): DOS
// upper-cases a-z only and leaves every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace kesl::host {

inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string UpperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// Without leading and trailing blanks, tabs and CRs.
inline std::string TrimBlanks(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return "";
  size_t end = s.find_last_not_of(" \t\r");
  return std::string(s.substr(begin, end - begin + 1));
}

}  // namespace kesl::host
