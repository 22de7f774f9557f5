// DOS 8.3 names for Linux directory entries. A Linux name that is a legal
// DOS name is shown upper-cased; any other name gets an alias BASE~N.EXT
// that is unique in its directory and depends only on the set of names
// there, so the same directory always lists and resolves the same way.
// Pure functions: no I/O, ASCII case rules (bytes 128-255 are kept as they are).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kesl::host {

// A byte DOS allows in a file name: a letter, a digit, one of
// ! # $ % & ' ( ) - @ ^ _ ` { } ~, or any byte from 128 to 255.
bool IsDosNameChar(unsigned char c);

// True when the name, ignoring case, is a legal DOS name: 1-8 name bytes,
// optionally "." and 1-3 more. "." and ".." are not names here.
bool FitsEightThree(std::string_view name);

// The name cut as DOS cuts a name it is given: the base (up to the first
// dot) to 8 bytes, the extension (up to any further dot) to 3, no dot when
// the extension is empty, case kept. "." and ".." come back unchanged.
std::string CutToEightThree(std::string_view name);

// The 8.3 names of all entries of one directory, in the order of `names`
// (unique Linux names without "." and ".."). Each is upper-case and unique
// in the result ignoring case. A fitting name is upper-cased unless an
// earlier name (by byte order) differing only in case already holds that
// name; every other name gets the first free BASE~N.EXT alias, aliases
// being given in byte order of the names. The result does not depend on
// the order of `names`.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& names);

}  // namespace kesl::host
