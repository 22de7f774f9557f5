/*
 * Ends the process with a named message when a property fails, and cuts an input into a fixed
 * number of parts.
 */
#include "support/fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace kesl::fuzz {

namespace {
std::string& TargetName() {
  static std::string name = "fuzz";
  return name;
}
}  // namespace

void SetTargetName(std::string_view name) { TargetName() = std::string(name); }

void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "%s: %.*s\n", TargetName().c_str(), static_cast<int>(what.size()), what.data());
  std::abort();
}

// With separator ',' and 3 parts, "a,b,c,d" gives "a", "b" and "c,d", while "a" gives "a" and two
// empty pieces.
std::vector<std::string> SplitInput(std::string_view input, char separator, size_t parts) {
  std::vector<std::string> pieces;
  while (pieces.size() + 1 < parts) {
    size_t at = input.find(separator);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(input.substr(0, at));
    input.remove_prefix(at + 1);
  }
  pieces.emplace_back(input);
  pieces.resize(parts);
  return pieces;
}

}  // namespace kesl::fuzz
