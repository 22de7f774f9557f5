/*
 * Matches a DOS pattern against an 8.3 name by splitting both into base and extension and
 * comparing the halves separately; both must match.
 */
#include "host/dos_wildcard.h"

#include "host/ascii.h"

#include <algorithm>
#include <cstddef>

namespace kesl::host {
namespace {


struct Parts {
  std::string_view base;
  std::string_view ext;
};

Parts Split(std::string_view name) {
  std::size_t dot = name.find('.');
  // "README" and "README." split alike, so each matches the other.
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool MatchPart(std::string_view pattern, std::string_view part) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      if (p != '?') return false;
    } else if (p != '?' && UpperAscii(p) != UpperAscii(part[i])) {
      return false;
    }
  }
  return part.size() <= pattern.size();
}

}  // namespace

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool MatchDosPattern(std::string_view pattern, std::string_view shortName) {
  // Split would turn "." into two empty halves, which even "?" would match.
  if (shortName == "." || shortName == "..") return pattern == "*" || pattern == "*.*" || pattern == shortName;
  if (pattern == "*") return true;

  Parts want = Split(pattern);
  want.base = want.base.substr(0, 8);
  // Without a second dot find gives npos and the minimum is 3; "A.B.C" keeps only "B".
  want.ext = want.ext.substr(0, std::min<std::size_t>(want.ext.find('.'), 3));
  Parts have = Split(shortName);
  return MatchPart(want.base, have.base) && MatchPart(want.ext, have.ext);
}

}  // namespace kesl::host
