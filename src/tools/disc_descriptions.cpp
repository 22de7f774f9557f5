/*
 * Turns the raw text of description files into short lists of clean lines, ten at most for one
 * file. ReadDescriptions goes through a directory's description file line by line, looks each
 * leading name up in the caller's table and collects the words after it; a pointer to the entry
 * being filled is carried from line to line for the continuations. DizLines does the simpler job
 * for a text already in memory. Both pass each line through Clean before it is stored.
 */
#include "tools/disc_descriptions.h"

#include <cctype>

#include "host/ascii.h"
#include "text/fields.h"
#include "text/items.h"

namespace kesl::tools {

namespace {

constexpr size_t kMaxLines = 10;  // FILE_ID.DIZ holds at most ten lines of 45

// Tabs as blanks; other control characters (and a 4DOS marker's tail) dropped.
std::string Clean(std::string_view line) {
  std::string out;
  for (char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u == 0x04) break;  // 4DOS keeps its own data after Ctrl-D
    if (c == '\t') out += ' ';
    else if (u >= 32 && u != 127) out += c;
  }
  return text::TrimBoth(out);
}

bool IsCounter(std::string_view word) {
  // At least three characters, so "[]" with no digit inside is not a counter.
  return word.size() >= 3 && word.front() == '[' && word.back() == ']' &&
         word.substr(1, word.size() - 2).find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsSize(std::string_view word) {
  std::string_view digits = word;
  // One K may end the number: "120K" and "1,234" pass, while a lone "K" leaves nothing and fails.
  if (!digits.empty() && (digits.back() == 'K' || digits.back() == 'k')) digits.remove_suffix(1);
  return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits[0])) &&
         digits.find_first_not_of("0123456789,.") == std::string_view::npos;
}

bool IsDate(std::string_view word) {
  if (word.size() != 8 && word.size() != 10) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // Separators stand at 2 and 5, so "12-31-94" and "12/31/1994" pass and "1994-12-31" does not.
    // The digits are not checked for range.
    const bool separator = i == 2 || i == 5;
    const char c = word[i];
    if (separator ? (c != '-' && c != '/' && c != '.') : !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Splits off the next blank-separated word of *rest.
std::string_view NextWord(std::string_view* rest) {
  size_t begin = rest->find_first_not_of(' ');
  if (begin == std::string_view::npos) {
    *rest = {};
    return {};
  }
  size_t end = rest->find(' ', begin);
  std::string_view word = rest->substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
  *rest = end == std::string_view::npos ? std::string_view() : rest->substr(end);
  return word;
}

}  // namespace

std::map<std::string, std::vector<std::string>> ReadDescriptions(host::ByteInput& in,
                                                                 const std::map<std::string, std::string>& known) {
  std::map<std::string, std::vector<std::string>> found;
  std::vector<std::string>* current = nullptr;
  std::string raw;
  while (text::ReadLine(in, &raw)) {
    const std::string line = Clean(raw);
    if (line.empty()) continue;
    // Asked of raw, as Clean has already trimmed the leading blank away. The cleaned line is not
    // empty here, so raw[0] exists.
    if (raw[0] == ' ' || raw[0] == '\t') {
      if (current == nullptr || current->size() >= kMaxLines) continue;
      std::string more = line;
      if (more[0] == '|' || more[0] == '+') more = text::TrimBoth(more.substr(1));
      if (!more.empty()) current->push_back(more);
      continue;
    }
    // Cleared first, so continuations below a heading or an unknown name are dropped and not added
    // to the file before it.
    current = nullptr;
    std::string_view rest = line;
    std::string name;
    if (rest[0] == '"') {
      const size_t close = rest.find('"', 1);
      if (close == std::string_view::npos) continue;
      name = std::string(rest.substr(1, close - 1));
      rest = rest.substr(close + 1);
    } else {
      name = std::string(NextWord(&rest));
    }
    auto file = known.find(host::UpperCaseAscii(name));
    if (file == known.end()) continue;
    // What stands between the name and the words: a counter, a size, a date.
    for (int i = 0; i < 3; ++i) {
      // "12345 01-02-94 [7] Chess" loses its first three words; rest moves on only when the probed
      // word matched.
      std::string_view probe = rest;
      std::string_view word = NextWord(&probe);
      if (!(IsCounter(word) || IsSize(word) || IsDate(word))) break;
      rest = probe;
    }
    std::vector<std::string>& lines = found[file->second];
    // A file named twice keeps its later description.
    lines.clear();
    if (std::string first = text::TrimBoth(rest); !first.empty()) lines.push_back(first);
    current = &lines;
  }
  // A name without words may still gain continuation lines, so empty entries are removed only now;
  // PublishDisc can then look inside the archive instead.
  for (auto it = found.begin(); it != found.end();) it = it->second.empty() ? found.erase(it) : std::next(it);
  return found;
}

std::vector<std::string> DizLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size() && lines.size() < kMaxLines + 8) {
    size_t end = text.find_first_of("\r\n", start);
    std::string_view raw = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // An end-of-file byte ends the text, even in the middle of a line.
    if (raw.find('\x1a') != std::string_view::npos) {
      raw = raw.substr(0, raw.find('\x1a'));
      end = std::string_view::npos;
    }
    std::string line = Clean(raw);
    // Empty lines are kept only once a line with text has come before them.
    if (!line.empty() || !lines.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    // CR LF is one line end; a CR or LF alone counts as one too.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  // Cut to ten first: the tenth line may be an empty one that then ends the text.
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace kesl::tools
