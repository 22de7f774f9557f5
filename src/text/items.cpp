/*
 * Reads comma-separated items or whole lines by looking one byte ahead, so an ending byte is seen
 * before it is taken. Both readers finish with ConsumeTerminator, which leaves the input where the
 * next item or line begins.
 */
#include "text/items.h"

#include "host/run_time_error.h"

namespace kesl::text {
namespace {

constexpr int kCr = '\r';
constexpr int kLf = '\n';

bool IsLineEnd(int byte) { return byte == kCr || byte == kLf; }

// Consumes the item's terminator, if any: a comma, CR LF, a lone CR or LF.
void ConsumeTerminator(host::ByteInput& in) {
  int byte = in.ReadByte();
  // An LF left behind here would be read as an extra empty item or line.
  if (byte == kCr && in.PeekByte() == kLf) in.ReadByte();
}

}  // namespace

std::string ReadItem(host::ByteInput& in) {
  while (in.PeekByte() == ' ') in.ReadByte();
  // Running out is an error only before the item begins: "a,,b" has an empty second item, but a
  // second read of "a," throws.
  if (in.PeekByte() < 0) {
    const std::string source = in.SourceName();
    throw host::RunTimeError(host::run_time::kInputPastEnd,
                             source.empty() ? "input past end of file" : "reading past the end of " + source);
  }

  std::string item;
  if (in.PeekByte() == '"') {
    in.ReadByte();
    for (int byte = in.PeekByte(); byte >= 0 && byte != '"' && !IsLineEnd(byte); byte = in.PeekByte())
      item += static_cast<char>(in.ReadByte());
    if (in.PeekByte() == '"') {
      in.ReadByte();
      for (int byte = in.PeekByte(); byte >= 0 && byte != ',' && !IsLineEnd(byte); byte = in.PeekByte())
        in.ReadByte();
    }
    ConsumeTerminator(in);
    return item;
  }

  for (int byte = in.PeekByte(); byte >= 0 && byte != ',' && !IsLineEnd(byte); byte = in.PeekByte())
    item += static_cast<char>(in.ReadByte());
  ConsumeTerminator(in);
  // For an empty item find_last_not_of gives npos, and npos + 1 wraps to 0, a valid position.
  item.erase(item.find_last_not_of(' ') + 1);
  return item;
}

bool ReadLine(host::ByteInput& in, std::string* line) {
  line->clear();
  if (in.PeekByte() < 0) return false;
  for (int byte = in.PeekByte(); byte >= 0 && !IsLineEnd(byte); byte = in.PeekByte())
    line->push_back(static_cast<char>(in.ReadByte()));
  ConsumeTerminator(in);
  return true;
}

bool AtEnd(host::ByteInput& in) { return in.PeekByte() < 0; }

}  // namespace kesl::text
