/*
 * Gives the Linux names of a directory their DOS names in two passes over a byte-sorted order:
 * fitting names claim their upper-case form first, then the others get numbered aliases. Both
 * passes claim names in one set, which keeps the results unique. CutToEightThree stands apart from
 * this: it only shortens a name and checks no characters.
 */
#include "host/short_name.h"

#include "host/ascii.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kesl::host {
namespace {

constexpr std::size_t kBaseMax = 8;
constexpr std::size_t kExtMax = 3;
// Leaves room for "~" and one digit in the eight base bytes; a longer number shortens the base
// further in MakeAlias.
constexpr std::size_t kAliasBaseMax = 6;


bool AllNameChars(std::string_view part) {
  return std::all_of(part.begin(), part.end(),
                     [](char c) { return IsDosNameChar(static_cast<unsigned char>(c)); });
}

// Blanks and dots dropped, other bytes DOS refuses replaced by "_",
// upper-cased, at most `limit` bytes.
std::string AliasPart(std::string_view part, std::size_t limit) {
  std::string out;
  for (char c : part) {
    // The limit counts bytes kept, not bytes read, so dropped blanks and dots use up no room: "a
    // b.cdefgh" with limit 6 gives ABCDEF.
    if (out.size() == limit) break;
    if (c == ' ' || c == '.') continue;
    out += IsDosNameChar(static_cast<unsigned char>(c)) ? UpperAscii(c) : '_';
  }
  return out;
}

std::string MakeAlias(const std::string& base, const std::string& ext, unsigned long n) {
  std::string number = std::to_string(n);
  // The number stays whole and the base gives way: LONGNA with 7 has room 6 and gives LONGNA~7,
  // with 12 it has room 5 and gives LONGN~12. The comparison comes first because the unsigned
  // subtraction would wrap.
  std::size_t room = kBaseMax > number.size() + 1 ? kBaseMax - number.size() - 1 : 0;
  std::string alias = base.substr(0, room);
  alias += '~';
  alias += number;
  if (!ext.empty()) {
    alias += '.';
    alias += ext;
  }
  return alias;
}

}  // namespace

bool IsDosNameChar(unsigned char c) {
  if (c >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

bool FitsEightThree(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > kBaseMax || !AllNameChars(base)) return false;
  if (dot == std::string_view::npos) return true;
  // A second dot ends up in the extension and is refused there, as a dot is no name character;
  // "A." fails on its empty extension.
  std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= kExtMax && AllNameChars(ext);
}

std::string CutToEightThree(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  std::size_t dot = name.find('.');
  // When there is no dot, npos is larger than kBaseMax, so min still cuts to 8.
  // "longfilename.text.old" becomes "longfile.tex".
  std::string out(name.substr(0, std::min(dot, kBaseMax)));
  if (dot == std::string_view::npos) return out;
  std::string_view ext = name.substr(dot + 1);
  ext = ext.substr(0, std::min(ext.find('.'), kExtMax));
  if (!ext.empty()) {
    out += '.';
    out += ext;
  }
  return out;
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& names) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indices are sorted instead of the names, so each result can be stored at its name's place in
  // the caller's list.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });

  std::vector<std::string> result(names.size());
  std::unordered_set<std::string> taken;
  taken.reserve(names.size() * 2);

  // Fitting names first, so an alias never takes a real name's place.
  std::vector<std::size_t> needAlias;
  for (std::size_t i : order) {
    if (FitsEightThree(names[i])) {
      std::string upper = UpperCaseAscii(names[i]);
      if (taken.insert(upper).second) {
        result[i] = std::move(upper);
        continue;
      }
    }
    // A fitting name also gets here when its upper-case form is taken: "readme" beside "README"
    // becomes README~1.
    needAlias.push_back(i);
  }

  // Names with the same base and extension try N upward from where the
  // previous one stopped: every smaller N is taken, and stays taken.
  std::unordered_map<std::string, unsigned long> nextNumber;
  for (std::size_t i : needAlias) {
    std::string_view name = names[i];
    // An alias takes its extension from the last dot: "archive.tar.gz" gives ARCHIV~1.GZ.
    std::size_t dot = name.rfind('.');
    // A name whose only dot is the leading one has no extension, so ".bashrc" gives BASHRC~1.
    if (dot == 0) dot = std::string_view::npos;
    std::string base = AliasPart(name.substr(0, dot), kAliasBaseMax);
    std::string ext = dot == std::string_view::npos ? "" : AliasPart(name.substr(dot + 1), kExtMax);
    if (base.empty()) base = "_";

    // AliasPart removes dots, so the joining dot keeps different base and extension pairs from
    // sharing a key. A new key starts at 0 and its first alias gets 1.
    unsigned long& n = nextNumber[base + '.' + ext];
    std::string alias;
    do {
      alias = MakeAlias(base, ext, ++n);
    } while (!taken.insert(alias).second);
    result[i] = std::move(alias);
  }
  return result;
}

}  // namespace kesl::host
