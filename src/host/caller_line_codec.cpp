/*
 * Converts bytes between the door and the wire: output becomes UTF-8 before telnet encodes it, and
 * input passes the layers in reverse, with Enter reduced to one CR between them.
 */
#include "host/caller_line_codec.h"

namespace kesl::host {

LineCodec::LineCodec(bool telnet) {
  if (telnet) telnet_ = std::make_unique<TelnetCodec>();
}

void LineCodec::Encode(std::string_view door, std::string* wire) {
  if (!utf8_) {
    if (telnet_) telnet_->Encode(door, wire);
    else wire->append(door);
    return;
  }
  if (!telnet_) {
    AppendCp437AsUtf8(door, wire);
    return;
  }
  scratch_.clear();
  AppendCp437AsUtf8(door, &scratch_);
  telnet_->Encode(scratch_, wire);
}

void LineCodec::Decode(std::string_view wire, std::string* door, std::string* replies) {
  scratch_.clear();
  std::string_view bytes = wire;
  if (telnet_) {
    telnet_->Decode(wire, &scratch_, replies);
    bytes = scratch_;
  }
  std::string keys;
  keys.reserve(bytes.size());
  for (char c : bytes) {
    if (afterCr_ && (c == '\0' || c == '\n')) {
      afterCr_ = false;
      continue;
    }
    // A converted LF leaves afterCr_ false, so LF LF gives two Enters; CR LF LF also gives two,
    // its first LF being dropped.
    if (c == '\n') c = '\r';
    else afterCr_ = c == '\r';
    keys.push_back(c);
  }
  if (utf8_) keys_.Decode(keys, door);
  else door->append(keys);
}

}  // namespace kesl::host
