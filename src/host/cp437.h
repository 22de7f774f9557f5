// Code page 437, the PC's character set, to Unicode and back, and ASCII
// stand-ins for terminals that cannot show Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kesl::host {

// The character the PC shows for a byte, including the glyphs of the control
// codes 0x01-0x1F (smileys, card suits, arrows) and 0x7F (a house). 0x00
// shows as a blank, 0xFF as a no-break space.
char32_t Cp437ToUnicode(unsigned char byte);
std::u32string Cp437ToUnicode(std::string_view bytes);
// UTF-8 text of a byte or of CP437 text.
std::string Cp437ToUtf8(unsigned char byte);
std::string Cp437ToUtf8(std::string_view bytes);

// The CP437 byte that shows a character, if any (ASCII maps to itself,
// control codes included). For keys typed in a UTF-8 locale.
std::optional<unsigned char> UnicodeToCp437(char32_t ch);

// A printable ASCII stand-in for a byte: box drawing (single and double) as
// + - |, blocks and shades as # and :, arrows as < > ^ v, accented letters as
// their base letter, other symbols as the nearest ASCII sign or '?'.
// Printable ASCII maps to itself; 0x00 gives a blank.
char Cp437ToAscii(unsigned char byte);

}  // namespace kesl::host
