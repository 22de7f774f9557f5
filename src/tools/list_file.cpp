#include "tools/list_file.h"

#include "text/fields.h"

namespace kesl::tools {

namespace {

constexpr size_t kShownMin = 36;       // the door's shortest entry line, blanks trimmed
constexpr size_t kMaxContinuations = 9;
constexpr char kHardBlank = '\xFF';
const std::string kContinuation(33, ' ');

// Pieces of at most `width` characters, broken after a blank where one is.
std::vector<std::string> Wrap(const std::string& line, size_t width) {
  std::vector<std::string> pieces;
  std::string rest = text::TrimBoth(line);
  while (rest.size() > width) {
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    pieces.push_back(text::TrimRight(rest.substr(0, cut)));
    rest = text::TrimBoth(rest.substr(cut));
  }
  if (!rest.empty()) pieces.push_back(rest);
  return pieces;
}

std::string FilledOut(std::string line) {
  while (text::TrimBoth(line).size() < kShownMin) line += kHardBlank;
  return line;
}

}  // namespace

std::string SizeText(uint64_t size) {
  std::string text = std::to_string(size);
  if (text.size() > 7) text = std::to_string((size + 1023) / 1024) + "K";
  if (text.size() > 7) text = std::to_string((size + 1024 * 1024 - 1) / (1024 * 1024)) + "M";
  return text::PadLeft(text, 7);
}

std::vector<std::string> ListHeaderLines(const std::string& discName, const std::string& title, size_t files) {
  return {"  " + discName + "  -  " + title, "  " + std::to_string(files) + (files == 1 ? " file" : " files"),
          "Filename         Size  Date      Description",
          std::string(12, '-') + "  " + std::string(7, '-') + "  " + std::string(8, '-') + "  " +
              std::string(kDescriptionWidth, '-'),
          "", ""};
}

std::vector<std::string> ListEntryLines(const std::string& shortName, uint64_t size, const std::string& date,
                                        const std::vector<std::string>& description) {
  std::vector<std::string> pieces;
  for (const std::string& line : description)
    for (std::string& piece : Wrap(line, kDescriptionWidth)) pieces.push_back(std::move(piece));
  if (pieces.size() > kMaxContinuations + 1) pieces.resize(kMaxContinuations + 1);
  std::string first = text::PadOrCut(shortName, 12) + "  " + SizeText(size) + "  " + text::PadOrCut(date, 8) + "  ";
  std::vector<std::string> lines = {FilledOut(first + (pieces.empty() ? "" : pieces[0]))};
  for (size_t i = 1; i < pieces.size(); ++i) lines.push_back(FilledOut(kContinuation + pieces[i]));
  return lines;
}

}  // namespace kesl::tools
