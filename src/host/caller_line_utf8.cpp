#include "host/caller_line_utf8.h"

#include <array>

#include "host/cp437.h"

namespace kesl::host {
namespace {

// The UTF-8 form of each CP437 byte from 0x80 on.
const std::array<std::string, 128>& HighCharacters() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> t;
    for (int i = 0; i < 128; ++i) t[i] = Cp437ToUtf8(static_cast<unsigned char>(0x80 + i));
    return t;
  }();
  return table;
}

// `least` is the smallest character its number of bytes may carry: a
// longer form of a smaller one (E0 80 8A for LF) is no character.
char Cp437Key(char32_t ch, char32_t least) {
  if (ch < least) return '?';
  if (ch < 0x80) return static_cast<char>(ch);
  std::optional<unsigned char> byte = UnicodeToCp437(ch);
  // A glyph of a control code (a smiley typed) is no key of the door's.
  return byte && *byte >= 0x80 ? static_cast<char>(*byte) : '?';
}

}  // namespace

void AppendCp437AsUtf8(std::string_view cp437, std::string* utf8) {
  const auto& high = HighCharacters();
  size_t begin = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    auto byte = static_cast<unsigned char>(cp437[i]);
    if (byte < 0x80) continue;
    utf8->append(cp437, begin, i - begin);
    utf8->append(high[byte - 0x80]);
    begin = i + 1;
  }
  utf8->append(cp437, begin, cp437.size() - begin);
}

void Utf8Keys::Decode(std::string_view utf8, std::string* cp437) {
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (missing_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        partial_ = (partial_ << 6) | (byte & 0x3F);
        if (--missing_ == 0) cp437->push_back(Cp437Key(partial_, least_));
        continue;
      }
      cp437->push_back('?');  // the character broke off; this byte begins anew
      missing_ = 0;
    }
    if (byte < 0x80) {
      cp437->push_back(c);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      partial_ = byte & 0x1F;
      missing_ = 1;
      least_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      partial_ = byte & 0x0F;
      missing_ = 2;
      least_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      partial_ = byte & 0x07;
      missing_ = 3;
      least_ = 0x10000;
    } else {
      cp437->push_back('?');
    }
  }
}

}  // namespace kesl::host
