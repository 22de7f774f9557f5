// Inside the caller line: the layers between the door's bytes and the wire.
// From the door outwards: the UTF-8 conversion (for a caller whose terminal
// is UTF-8), then telnet (on a telnet line). On input, every line also
// takes CR NUL and CR LF as the one CR that an Enter is (telnet clients
// send one or the other), also when the pair is cut between two reads, and
// an LF alone as an Enter too (Debian's telnet in line mode sends that).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/caller_line_telnet.h"
#include "host/caller_line_utf8.h"

namespace kesl::host {

class LineCodec {
 public:
  explicit LineCodec(bool telnet);

  bool telnet() const { return telnet_ != nullptr; }
  bool utf8() const { return utf8_; }
  void SetUtf8(bool on) { utf8_ = on; }
  // True when the door's bytes go to the wire as they are.
  bool passesOutput() const { return !telnet_ && !utf8_; }

  // Appends the wire form of the door's bytes to *wire.
  void Encode(std::string_view door, std::string* wire);
  // Appends the door's bytes of what came from the wire to *door, and the
  // telnet answers to send back to *replies.
  void Decode(std::string_view wire, std::string* door, std::string* replies);

  // False when a telnet caller echoes its own typing (it refused the door's
  // echo); true on every other line.
  bool doorEchoes() const { return !telnet_ || telnet_->doorEchoes(); }

  // The telnet layer (for the greeting and a child's relay); nullptr on a
  // plain line.
  TelnetCodec* telnetCodec() { return telnet_.get(); }

 private:
  std::unique_ptr<TelnetCodec> telnet_;
  bool utf8_ = false;
  Utf8Keys keys_;
  bool afterCr_ = false;
  std::string scratch_;
};

}  // namespace kesl::host
