// A fixed-size ring of bytes: the caller line's transmit and receive queues.
// Not synchronised; the line guards it with its own mutex.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kesl::host {

class ByteRing {
 public:
  explicit ByteRing(size_t capacity) : bytes_(capacity) {}

  size_t size() const { return size_; }
  size_t capacity() const { return bytes_.size(); }
  size_t room() const { return bytes_.size() - size_; }
  bool empty() const { return size_ == 0; }

  // Appends all of bytes, or nothing (false) when they do not fit.
  bool Push(std::string_view bytes);
  // The oldest bytes that lie in one piece (empty when the ring is).
  std::string_view Front() const;
  // Drops the n oldest bytes (n at most size()).
  void Pop(size_t n);
  // Moves up to size of the oldest bytes to data; returns how many.
  size_t PopTo(char* data, size_t size);
  void Clear() { head_ = 0; size_ = 0; }

 private:
  std::vector<char> bytes_;
  size_t head_ = 0;  // index of the oldest byte
  size_t size_ = 0;
};

}  // namespace kesl::host
