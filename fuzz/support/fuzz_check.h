// What every fuzz target shares: a failed property ends the run at once
// (libFuzzer then keeps the input as crash-*), and an input is cut into the
// parts a target needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesl::fuzz {

// Prints "<target>: <what>" and aborts when ok is false.
void Check(bool ok, std::string_view what);

// The target's name for Check's messages (set once by each target).
void SetTargetName(std::string_view name);

// The input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at each `separator` byte into at most `parts` pieces (the
// last piece keeps any further separators); missing pieces are empty.
std::vector<std::string> SplitInput(std::string_view input, char separator, size_t parts);

// Reads the next byte of a cursor over the input as a small number (0 at the end).
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}
  unsigned Next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0u; }
  // Up to n bytes, fewer at the end.
  std::string_view Take(size_t n) {
    std::string_view piece = bytes_.substr(at_, n);
    at_ += piece.size();
    return piece;
  }
  std::string_view Rest() { return Take(bytes_.size()); }
  bool AtEnd() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace kesl::fuzz
