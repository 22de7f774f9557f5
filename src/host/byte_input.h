// A forward-only source of bytes: an open file, or a string in tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kesl::host {

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // The next byte (0-255) without consuming it, or -1 at the end of input.
  virtual int PeekByte() = 0;
  // The next byte (0-255), or -1 at the end of input.
  virtual int ReadByte() = 0;
  // What the bytes come from, for a message naming it (a file's name as it
  // was opened); "" when it has no name.
  virtual std::string SourceName() const { return ""; }
};

// Bytes of a string held by value; for tests and small in-memory texts.
class StringByteInput final : public ByteInput {
 public:
  explicit StringByteInput(std::string bytes) : bytes_(std::move(bytes)) {}
  int PeekByte() override {
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1;
  }
  int ReadByte() override {
    int byte = PeekByte();
    if (byte >= 0) ++pos_;
    return byte;
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

}  // namespace kesl::host
