// Inside the caller line: the conversion for a caller whose terminal is
// UTF-8. The door's text is CP437; such a caller gets it as UTF-8, and
// what it types comes back as CP437. Control codes (0x00-0x1F, 0x7F) and
// ASCII pass unchanged both ways, so color and cursor sequences keep
// working. Never applied to a child's stream (Zmodem).
#pragma once

#include <string>
#include <string_view>

namespace kesl::host {

// Appends CP437 text as UTF-8: bytes 0x80-0xFF become the characters the PC
// shows for them; the rest stay as they are.
void AppendCp437AsUtf8(std::string_view cp437, std::string* utf8);

// Typed UTF-8 back to CP437, one character at a time. A character cut
// between two calls is completed by the next one.
class Utf8Keys {
 public:
  // Appends the CP437 bytes of the complete characters in `utf8` to *cp437:
  // ASCII as it is, a character the PC shows as that byte (0x80-0xFF), and
  // '?' for a character CP437 lacks, a byte that starts no UTF-8 character
  // or a character written longer than it needs (so no control code comes
  // in any other way than as itself).
  void Decode(std::string_view utf8, std::string* cp437);

 private:
  char32_t partial_ = 0;  // the bits of the character begun so far
  int missing_ = 0;       // continuation bytes still to come
  char32_t least_ = 0;    // the smallest character of the length begun
};

}  // namespace kesl::host
