// The UTF-8 caller: CP437 text out as UTF-8, typed UTF-8 in as CP437, and
// the probe that asks a terminal at the start of a call.
#include "host/caller_line_utf8.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/caller_line.h"
#include "host/caller_line_open.h"
#include "host/caller_line_probe.h"

namespace kesl::host {
namespace {

TEST(Utf8Caller, Cp437TextGoesOutAsUtf8WithControlsAsTheyAre) {
  struct Case {
    const char* what;
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"ASCII", "Which CD: ", "Which CD: "},
      {"a double box corner and bar", "\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
      {"shades and blocks", "\xb0\xb1\xb2\xdb", "\xe2\x96\x91\xe2\x96\x92\xe2\x96\x93\xe2\x96\x88"},
      {"accented letters", "\x82\x84", "\xc3\xa9\xc3\xa4"},
      {"colour, cursor and the teletype controls", "\x1b[1;33m\r\n\f\a\b\t\x7f", "\x1b[1;33m\r\n\f\a\b\t\x7f"},
      {"255 is a no-break space", "\xff", "\xc2\xa0"},
  };
  for (const Case& c : cases) {
    // Starting with "<" shows that the text is appended and that what was there is kept.
    std::string out = "<";
    AppendCp437AsUtf8(c.cp437, &out);
    EXPECT_EQ(out, "<" + c.utf8) << c.what;
  }
}

// Input that gives no CP437 key becomes "?", one for each character. The euro sign and the emoji,
// seven bytes together, give two; each overlong form gives one, so LF or ESC cannot be typed
// through a longer spelling.
TEST(Utf8Caller, TypedUtf8ComesInAsCp437) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    std::string cp437;
  } cases[] = {
      {"ASCII", {"Y\r"}, "Y\r"},
      {"letters CP437 has", {"\xc3\xa9\xc3\x9c"}, "\x82\x9a"},
      {"a box character", {"\xe2\x94\x82"}, "\xb3"},
      {"a character cut between reads", {"\xe2", "\x94", "\x82" "A"}, "\xb3" "A"},
      {"characters CP437 lacks", {"\xe2\x82\xac\xf0\x9f\x98\x80"}, "??"},
      {"a smiley is no key", {"\xe2\x98\xba"}, "?"},
      {"bytes that start no character", {"\xff\x80" "a"}, "??a"},
      {"a character broken off", {"\xc3" "a"}, "?a"},
      {"longer forms of LF, ESC and a letter are none", {"\xe0\x80\x8a\xf0\x80\x80\x9b\xe0\x83\xa9"}, "???"},
  };
  for (const Case& c : cases) {
    // One decoder serves all reads of a case, because it must keep the start of a character until
    // the rest arrives: \xe2 and \x94 give nothing yet, and \x82 then completes \xb3.
    Utf8Keys keys;
    std::string out;
    for (const std::string& read : c.reads) keys.Decode(read, &out);
    EXPECT_EQ(out, c.cp437) << c.what;
  }
}

// A terminal on the far end of a socketpair that answers cursor position
// requests, moving one column per character (UTF-8) or per byte (CP437).
class AnsweringTerminal {
 public:
  enum Mode { kUtf8, kCp437, kSilent };
  explicit AnsweringTerminal(Mode mode) : mode_(mode) {
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    far_ = pair[1];
    int code = 1;
    std::string reason;
    line_ = OpenCallerLine("fd:" + std::to_string(pair[0]), LineSettings{}, &code, &reason);
    EXPECT_TRUE(line_) << reason;
    // Started in the constructor body, when all members are built: the thread uses stop_, mutex_
    // and bytes_, which are declared after it.
    thread_ = std::thread([this] { Run(); });
  }
  ~AnsweringTerminal() {
    // Run looks at stop_ about every 20 ms while the line is silent. The join comes before far_ is
    // closed, since the thread reads from it.
    stop_ = true;
    thread_.join();
    line_.reset();
    close(far_);
  }
  CallerLine& line() { return *line_; }
  // Everything the terminal received, once `size` bytes are in.
  std::string Received(size_t size) {
    // Up to 200 naps of 10 ms, so about 2 s; after that whatever has come is returned.
    for (int i = 0; i < 200 && received_.load() < size; ++i) poll(nullptr, 0, 10);
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  void Run() {
    int column = 10;
    std::string pending;
    while (!stop_) {
      pollfd fd{far_, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      char buffer[256];
      ssize_t n = read(far_, buffer, sizeof buffer);
      if (n <= 0) return;
      {
        std::lock_guard lock(mutex_);
        bytes_.append(buffer, static_cast<size_t>(n));
      }
      // Raised after the bytes are stored, so a count seen by Received is already covered by
      // bytes_.
      received_ += static_cast<size_t>(n);
      pending.append(buffer, static_cast<size_t>(n));
      // Each round takes the text before one request, moves the column, and then drops text and
      // request (4 bytes) together, also when continue skips the answer. A request cut between
      // reads stays in pending until it is whole.
      for (size_t at; (at = pending.find("\x1b[6n")) != std::string::npos; pending.erase(0, at + 4)) {
        for (size_t i = 0; i < at; ++i) {
          auto byte = static_cast<unsigned char>(pending[i]);
          // For UTF-8, continuation bytes do not move the cursor: \xc3\xa9 takes column 10 to 11,
          // while the CP437 terminal counts both bytes and reaches 12.
          if (byte == '\b') --column;
          else if (byte >= 0x20 && (mode_ != kUtf8 || (byte & 0xC0) != 0x80)) ++column;
        }
        if (mode_ == kSilent) continue;
        std::string report = "x\x1b[5;" + std::to_string(column) + "R";  // a stray key first
        EXPECT_EQ(write(far_, report.data(), report.size()), static_cast<ssize_t>(report.size()));
      }
    }
  }

  Mode mode_;
  int far_ = -1;
  std::unique_ptr<CallerLine> line_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> received_{0};
  std::mutex mutex_;
  std::string bytes_;
};

// The probe asks for the cursor, sends one two-byte character and asks again; a move of one column
// means UTF-8. It then wipes what it drew: one cell, two cells, or the line when no answer came.
TEST(Utf8Probe, TheCursorTellsAUtf8TerminalFromACp437One) {
  const std::string probe = "\x1b[6n\xc3\xa9\x1b[6n";
  struct Case {
    AnsweringTerminal::Mode mode;
    int timeoutMs;
    bool utf8;
    std::string after;  // what the terminal gets after the probe
  } cases[] = {
      {AnsweringTerminal::kUtf8, 30000, true, "\b \b"},
      {AnsweringTerminal::kCp437, 30000, false, "\b \b\b \b"},
      {AnsweringTerminal::kSilent, 200, false, "\r\x1b[K"},
  };
  for (const Case& c : cases) {
    AnsweringTerminal terminal(c.mode);
    EXPECT_EQ(ProbeUtf8Terminal(terminal.line(), c.timeoutMs), c.utf8) << c.mode;
    EXPECT_EQ(terminal.Received(probe.size() + c.after.size()), probe + c.after) << c.mode;
    char byte;
    EXPECT_EQ(terminal.line().Read(&byte, 1), 0u) << "nothing of the answers is left as a key";
  }
}

}  // namespace
}  // namespace kesl::host
