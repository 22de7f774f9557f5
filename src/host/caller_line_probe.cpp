/*
 * Measures how far a test character moves the caller's cursor, by comparing the columns of two
 * position reports. The probe goes out in one piece, then a loop feeds what arrives to a small
 * state machine until it has both columns, the line ends or time runs out.
 */
#include "host/caller_line_probe.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kesl::host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRequest[] = "\x1b[6n";
constexpr char kTwoByteCharacter[] = "\xc3\xa9";  // U+00E9; two CP437 characters
// The wait is cut into slices, so that a wrapper that speeds up poll's
// time-outs (faketime) does not shorten the monotonic time limit.
constexpr int kSliceMs = 50;

// Reads cursor position reports "ESC [ row ; col R" out of a byte stream.
class ReportReader {
 public:
  // State is kept between calls, so a report split over several reads still parses. From "ESC [ 12
  // ; 40 R" the row 12 is discarded at the semicolon and 40 is stored at the R.
  void Feed(char c) {
    switch (state_) {
      case kIdle:
        if (c == '\x1b') state_ = kEscape;
        return;
      case kEscape:
        state_ = c == '[' ? kRow : kIdle;
        number_ = 0;
        return;
      case kRow:
        // The cap keeps a long run of digits from overflowing the int.
        if (c >= '0' && c <= '9') number_ = std::min(number_ * 10 + (c - '0'), 9999);
        else state_ = c == ';' ? kColumn : kIdle;
        if (state_ == kColumn) number_ = 0;
        return;
      case kColumn:
        if (c >= '0' && c <= '9') {
          number_ = std::min(number_ * 10 + (c - '0'), 9999);
        } else {
          if (c == 'R') columns_.push_back(number_);
          state_ = kIdle;
        }
        return;
    }
  }
  const std::vector<int>& columns() const { return columns_; }

 private:
  enum State { kIdle, kEscape, kRow, kColumn } state_ = kIdle;
  int number_ = 0;
  std::vector<int> columns_;
};

}  // namespace

bool ProbeUtf8Terminal(CallerLine& line, int timeoutMs) {
  const std::string probe = std::string(kRequest) + kTwoByteCharacter + kRequest;
  if (!line.Queue(probe)) return false;
  const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ReportReader reader;
  while (reader.columns().size() < 2) {
    if (!line.CarrierPresent()) return false;
    char bytes[256];
    if (line.ReceiveWaiting() > 0) {
      size_t n = line.Read(bytes, sizeof bytes);
      for (size_t i = 0; i < n; ++i) reader.Feed(bytes[i]);
      continue;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
    if (left <= 0) break;
    pollfd fd{line.fd(), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<decltype(left)>(left, kSliceMs)));
  }
  if (reader.columns().size() < 2) {
    line.Queue("\r\x1b[K");
    return false;
  }
  // Columns 10 and 11 give 1, so UTF-8; 10 and 12 give 2. Other distances, as after a line wrap,
  // rub out nothing and count as not UTF-8.
  const int moved = reader.columns()[1] - reader.columns()[0];
  if (moved > 0 && moved <= 2) {
    std::string rubOut;
    for (int i = 0; i < moved; ++i) rubOut += "\b \b";
    line.Queue(rubOut);
  }
  return moved == 1;
}

}  // namespace kesl::host
