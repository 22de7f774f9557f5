// The caller line's layers: telnet and the UTF-8 conversion. The first
// input byte chooses telnet, UTF-8 and the size of the pieces the wire
// arrives in; the rest is what the caller sent. Pieces decode as the whole
// does (a command or character cut between two reads is completed by the
// next); the answers to the caller are whole telnet commands; no LF reaches
// the door (CR LF, CR NUL and LF alone are each one CR). The door's text
// without line ends, encoded for the wire and decoded by a new line, is the
// same text; on a plain line it goes to the wire as it is.
#include <cstdint>
#include <string>

#include "host/caller_line_codec.h"
#include "support/fuzz_check.h"

namespace {

using namespace kesl;
using fuzz::Check;

struct Decoded {
  std::string door;
  std::string replies;
  bool operator==(const Decoded&) const = default;
};

Decoded Decode(std::string_view wire, bool telnet, bool utf8, size_t piece) {
  host::LineCodec codec(telnet);
  codec.SetUtf8(utf8);
  Decoded out;
  for (size_t at = 0; at < wire.size(); at += piece) codec.Decode(wire.substr(at, piece), &out.door, &out.replies);
  return out;
}

// Answers are IAC WILL/WONT/DO/DONT and an option, one after another.
void CheckReplies(const std::string& replies) {
  Check(replies.size() % 3 == 0, "an answer to the caller is no whole command");
  for (size_t at = 0; at < replies.size(); at += 3) {
    const unsigned char iac = static_cast<unsigned char>(replies[at]);
    const unsigned char verb = static_cast<unsigned char>(replies[at + 1]);
    Check(iac == 255 && verb >= 251 && verb <= 254, "an answer to the caller is no option command");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SetTargetName("telnet_codec_fuzz");
  if (size < 1) return 0;
  const bool telnet = data[0] & 1;
  const bool utf8 = data[0] & 2;
  const size_t piece = 1 + (data[0] >> 2) % 16;
  const std::string_view wire = fuzz::AsText(data + 1, size - 1);

  const Decoded whole = Decode(wire, telnet, utf8, wire.size() + 1);
  Check(Decode(wire, telnet, utf8, piece) == whole, "pieces decode otherwise than the whole");
  Check(Decode(wire, telnet, utf8, 1) == whole, "byte by byte decodes otherwise than the whole");
  Check(whole.door.find('\n') == std::string::npos, "an LF reached the door");
  if (telnet) CheckReplies(whole.replies);
  else Check(whole.replies.empty(), "a plain line answers the caller");

  // The same bytes as the door's text: to the wire and back.
  std::string text(wire);
  std::erase(text, '\r');
  std::erase(text, '\n');
  host::LineCodec out(telnet);
  out.SetUtf8(utf8);
  std::string encoded;
  out.Encode(text, &encoded);
  if (!telnet && !utf8) Check(encoded == text, "a plain line changes the door's text");
  const Decoded back = Decode(encoded, telnet, utf8, piece);
  Check(back.door == text, "the door's text does not come back from the wire");
  Check(back.replies.empty(), "the door's own text asks for answers");
  return 0;
}
