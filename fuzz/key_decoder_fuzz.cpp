// The local keyboard's decoder. The first input byte chooses UTF-8 or raw
// bytes and where the rest is cut into pieces; the rest is what the
// terminal sent. Every key is one byte or 0 and a scan code; every mouse
// report lies on the screen from row and column 1 with a known button.
// Pieces arriving at the same moment decode as the whole does; once the
// lone-Esc time-out has passed nothing is left waiting; each input takes at
// least one byte; plain ASCII decodes the same with and without UTF-8.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/local_keyboard.h"
#include "support/fuzz_check.h"

namespace {

using namespace kesl;
using fuzz::Check;
using Clock = host::KeyDecoder::Clock;

std::vector<host::LocalInput> Drain(host::KeyDecoder& decoder, Clock::time_point now) {
  std::vector<host::LocalInput> inputs;
  while (std::optional<host::LocalInput> input = decoder.Next(now)) {
    inputs.push_back(*input);
    Check(inputs.size() < 100000, "the decoder gives inputs without end");
  }
  return inputs;
}

// Feeds the pieces at one moment, then lets the time-out pass.
std::vector<host::LocalInput> Decode(std::string_view bytes, bool utf8, size_t piece) {
  host::KeyDecoder decoder(utf8);
  const Clock::time_point start{};
  std::vector<host::LocalInput> inputs;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece), start);
    std::vector<host::LocalInput> got = Drain(decoder, start);
    inputs.insert(inputs.end(), got.begin(), got.end());
    if (std::optional<Clock::time_point> deadline = decoder.Deadline())
      Check(*deadline >= start && *deadline <= start + host::KeyDecoder::kDefaultEscTimeout,
            "an unfinished sequence waits beyond its time-out");
  }
  const Clock::time_point later = start + host::KeyDecoder::kDefaultEscTimeout + std::chrono::milliseconds(1);
  std::vector<host::LocalInput> rest = Drain(decoder, later);
  inputs.insert(inputs.end(), rest.begin(), rest.end());
  Check(!decoder.Deadline() && !decoder.Next(later), "something is left waiting after the time-out");
  return inputs;
}

void CheckInputs(const std::vector<host::LocalInput>& inputs, size_t bytes) {
  Check(inputs.size() <= bytes, "more inputs than bytes");
  for (const host::LocalInput& input : inputs) {
    if (input.kind == host::LocalInput::Kind::kKey) {
      Check(input.key.size() == 1 || (input.key.size() == 2 && input.key[0] == '\0'),
            "a key is neither a character nor 0 and a scan code");
      Check(input.mouse == host::MouseEvent(), "a key carries a mouse report");
    } else {
      Check(input.key.empty(), "a mouse report carries a key");
      Check(input.mouse.row >= 1 && input.mouse.col >= 1, "a mouse report lies off the screen's first row or column");
      Check(input.mouse.button >= 0 && input.mouse.button <= 5, "a mouse report has an unknown button");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SetTargetName("key_decoder_fuzz");
  if (size < 1) return 0;
  const bool utf8 = data[0] & 1;
  const size_t piece = 1 + (data[0] >> 1) % 16;
  const std::string_view bytes = fuzz::AsText(data + 1, size - 1);

  const std::vector<host::LocalInput> whole = Decode(bytes, utf8, bytes.size() + 1);
  CheckInputs(whole, bytes.size());
  Check(Decode(bytes, utf8, piece) == whole, "pieces decode otherwise than the whole");
  Check(Decode(bytes, utf8, 1) == whole, "byte by byte decodes otherwise than the whole");

  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) Check(Decode(bytes, !utf8, bytes.size() + 1) == whole, "ASCII decodes otherwise with UTF-8");

  // Plain printable bytes are their own keys.
  bool printable = !bytes.empty();
  for (char c : bytes) printable = printable && c >= 0x20 && c < 0x7F;
  if (printable) {
    Check(whole.size() == bytes.size(), "printable bytes are not one key each");
    for (size_t i = 0; i < whole.size(); ++i) Check(whole[i].key == std::string(1, bytes[i]), "a printable byte is another key");
  }
  return 0;
}
