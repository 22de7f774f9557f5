// The item and line readers of text files. Two parts, cut at the first NUL:
// - free text, read item by item and line by line: every item ends where the
//   rules say (no comma or line end inside an unquoted item, no trailing
//   blank, no quote or line end inside a quoted one), every read consumes
//   input, and the lines are as many as the line ends say;
// - a table of values, one per LF-ended piece, written as records (quoted
//   or plain, as each value's first byte chooses) and read back equal,
//   item by item and line by line.
#include <cstdint>
#include <string>
#include <vector>

#include "host/byte_input.h"
#include "host/run_time_error.h"
#include "support/fuzz_check.h"
#include "text/items.h"

namespace {

using namespace kesl;
using fuzz::Check;

// A string's bytes that knows how many were taken.
class CountingInput final : public host::ByteInput {
 public:
  explicit CountingInput(std::string_view bytes) : bytes_(bytes) {}
  int PeekByte() override { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_]) : -1; }
  int ReadByte() override {
    int byte = PeekByte();
    if (byte >= 0) ++at_;
    return byte;
  }
  size_t taken() const { return at_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

void ReadFreeText(const std::string& text) {
  CountingInput items(text);
  while (!text::AtEnd(items)) {
    const size_t start = items.taken();
    const size_t first = text.find_first_not_of(' ', start);
    std::string item;
    try {
      item = text::ReadItem(items);
    } catch (const host::RunTimeError& error) {
      Check(error.number == host::run_time::kInputPastEnd, "an item read failed with another error");
      Check(first == std::string::npos, "an item read failed before the end of the input");
      Check(text::AtEnd(items), "a failed item read left input");
      return;
    }
    Check(first != std::string::npos, "an item was read from blanks alone");
    Check(items.taken() > start, "an item read consumed nothing");
    const std::string_view taken = std::string_view(text).substr(start, items.taken() - start);
    if (text[first] == '"') {
      Check(item.find('"') == std::string::npos, "a quoted item holds a quote");
      Check(taken.find(item) != std::string_view::npos, "a quoted item is not its text");
    } else {
      Check(item.find(',') == std::string::npos, "a plain item holds a comma");
      Check(item.empty() || item.back() != ' ', "a plain item ends in a blank");
      Check(std::string_view(text).substr(first, item.size()) == item, "a plain item is not its text");
    }
    Check(item.find_first_of("\r\n") == std::string::npos, "an item holds a line end");
    // The item ends at its terminator, which is consumed with it (CR LF as one).
    const char last = taken.back();
    Check(items.taken() == text.size() || last == ',' || IsLineEnd(last), "an item stops before its terminator");
  }
  try {
    text::ReadItem(items);
    Check(false, "an item was read past the end");
  } catch (const host::RunTimeError& error) {
    Check(error.number == host::run_time::kInputPastEnd, "reading past the end is not input past end");
  }
}

void ReadLines(const std::string& text) {
  // A line for each line end (CR LF, lone CR, lone LF) and one for text after the last.
  size_t ends = 0;
  size_t endBytes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsLineEnd(text[i])) continue;
    ++ends;
    ++endBytes;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i, ++endBytes;
  }
  const bool tail = !text.empty() && !IsLineEnd(text.back());
  host::StringByteInput input(text);
  std::string line;
  size_t lines = 0;
  size_t bytes = 0;
  while (text::ReadLine(input, &line)) {
    Check(line.find_first_of("\r\n") == std::string::npos, "a line holds a line end");
    bytes += line.size();
    Check(++lines <= text.size(), "a line read consumed nothing");
  }
  Check(line.empty(), "the read after the last line does not empty the line");
  Check(lines == ends + (tail ? 1 : 0), "the lines are not as many as the line ends");
  Check(bytes + endBytes == text.size(), "the lines and their ends are not the whole text");
}

// Values as a writer of records leaves them: plain when the value allows it, else quoted.
void WriteAndReadBack(const std::string& table) {
  std::vector<std::vector<std::string>> records(1);
  std::string file;
  std::string record;
  size_t at = 0;
  while (at < table.size()) {
    size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    std::string value = table.substr(at, end - at);
    at = end + 1;
    const bool endsRecord = !value.empty() && (static_cast<unsigned char>(value[0]) & 1);
    std::erase(value, '\r');
    std::erase(value, '"');
    const bool plainAllowed = value.find(',') == std::string::npos && !value.starts_with(' ') &&
                              !value.ends_with(' ') && !value.empty();
    const bool quoted = !plainAllowed || (!value.empty() && (static_cast<unsigned char>(value[0]) & 2));
    if (!record.empty()) record += ',';
    record += quoted ? "\"" + value + "\"" : value;
    records.back().push_back(value);
    if (endsRecord) {
      file += record + "\r\n";
      record.clear();
      records.emplace_back();
    }
  }
  if (!record.empty()) file += record + "\r\n";
  if (records.back().empty()) records.pop_back();

  host::StringByteInput items(file);
  for (const std::vector<std::string>& fields : records)
    for (const std::string& field : fields) Check(text::ReadItem(items) == field, "an item does not read back");
  Check(text::AtEnd(items), "items remain after the last record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SetTargetName("items_fuzz");
  std::vector<std::string> parts = fuzz::SplitInput(fuzz::AsText(data, size), '\0', 2);
  ReadFreeText(parts[0]);
  ReadLines(parts[0]);
  WriteAndReadBack(parts[1]);
  return 0;
}
