/*
 * Keeps bytes in arrival order in a fixed buffer, where head_ and size_ alone mark the used part
 * and data may wrap past the end.
 */
#include "host/caller_line_queue.h"

#include <algorithm>
#include <cstring>

namespace kesl::host {

bool ByteRing::Push(std::string_view bytes) {
  if (bytes.size() > room()) return false;
  if (bytes.empty()) return true;
  size_t tail = (head_ + size_) % capacity();
  // With capacity 8, head_ 5 and size_ 2, three bytes split: one at index 7, two at 0.
  size_t first = std::min(bytes.size(), capacity() - tail);
  std::memcpy(bytes_.data() + tail, bytes.data(), first);
  std::memcpy(bytes_.data(), bytes.data() + first, bytes.size() - first);
  size_ += bytes.size();
  return true;
}

std::string_view ByteRing::Front() const {
  return {bytes_.data() + head_, std::min(size_, capacity() - head_)};
}

void ByteRing::Pop(size_t n) {
  n = std::min(n, size_);
  size_ -= n;
  // Restarting an empty ring at 0 lets the next bytes lie in one piece.
  head_ = size_ == 0 ? 0 : (head_ + n) % capacity();
}

size_t ByteRing::PopTo(char* data, size_t size) {
  size_t done = 0;
  while (done < size && !empty()) {
    std::string_view front = Front();
    size_t n = std::min(front.size(), size - done);
    std::memcpy(data + done, front.data(), n);
    Pop(n);
    done += n;
  }
  return done;
}

}  // namespace kesl::host
