/*
 * Plays the caller's end of a telnet stream. Decode copies runs of plain data itself and passes
 * commands to libtelnet, which calls OnEvent before telnet_recv returns; OnEvent appends to the
 * strings that data_ and wire_ point at. Those pointers are set only during a Decode or Encode
 * call, while at_ lasts from one call to the next, so a command may be split between two pieces of
 * input.
 */
#include "support/telnet_peer.h"

#include <libtelnet.h>

#include <cstring>
#include <stdexcept>

namespace kesl::testing {
namespace {

// Each row gives the option, this side's answer and the answer to the door: for ECHO the door may
// echo, but this side will not. The -1 row ends the table.
const telnet_telopt_t kClientOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

TelnetPeer::TelnetPeer() {
  telnet_ = telnet_init(kClientOptions, &TelnetPeer::OnEvent, 0, this);
  if (telnet_ == nullptr) throw std::runtime_error("no telnet state");
}

TelnetPeer::~TelnetPeer() { telnet_free(telnet_); }

// Answers are appended to *replies, which is not cleared first; with a null pointer they are
// dropped.
std::string TelnetPeer::Decode(std::string_view wire, std::string* replies) {
  std::string data;
  data.reserve(wire.size());
  data_ = &data;
  wire_ = replies;
  const char iac = static_cast<char>(TELNET_IAC);
  size_t i = 0;
  while (i < wire.size()) {
    if (at_ == At::kData) {
      const void* next = std::memchr(wire.data() + i, TELNET_IAC, wire.size() - i);
      size_t end = next ? static_cast<size_t>(static_cast<const char*>(next) - wire.data()) : wire.size();
      data.append(wire.data() + i, end - i);
      i = end;
      if (i == wire.size()) break;
      // The IAC is not passed on yet, as the next byte may show it to be data. If the input ends
      // here, at_ remembers it for the next call.
      at_ = At::kIac;
      ++i;
      continue;
    }
    // A command: handed to libtelnet byte by byte from its IAC on.
    const char c = wire[i++];
    switch (at_) {
      case At::kIac:
        // 255 255 stands for one data byte of 255. libtelnet sees neither, so it stays between
        // commands as at_ does.
        if (c == iac) {
          data.push_back(iac);
          at_ = At::kData;
          continue;
        }
        // Now surely a command: the IAC held back goes first, and c follows at the end of the
        // loop.
        telnet_recv(telnet_, &iac, 1);
        // WILL, WONT, DO and DONT (0xfb to 0xfe) take one option byte more; SB (0xfa) runs until
        // IAC SE; other commands end with this byte.
        at_ = (c == '\xfb' || c == '\xfc' || c == '\xfd' || c == '\xfe') ? At::kOption
              : c == '\xfa'                                              ? At::kSub
                                                                         : At::kData;
        break;
      case At::kOption: at_ = At::kData; break;
      case At::kSub: if (c == iac) at_ = At::kSubIac; break;
      // Only SE (0xf0) ends the subnegotiation; a doubled 255 inside it does not.
      case At::kSubIac: at_ = c == '\xf0' ? At::kData : At::kSub; break;
      case At::kData: break;
    }
    telnet_recv(telnet_, &c, 1);
  }
  data_ = wire_ = nullptr;
  return data;
}

std::string TelnetPeer::Encode(std::string_view data) {
  std::string wire;
  wire_ = &wire;
  // libtelnet doubles each 255 and hands the result to OnEvent as TELNET_EV_SEND, which fills
  // wire.
  telnet_send(telnet_, data.data(), data.size());
  wire_ = nullptr;
  return wire;
}

void TelnetPeer::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& peer = *static_cast<TelnetPeer*>(self);
  auto note = [&](const char* verb, int value) {
    if (!peer.commands_.empty()) peer.commands_ += ",";
    peer.commands_ += std::string(verb) + " " + std::to_string(value);
  };
  switch (event->type) {
    case TELNET_EV_DATA:
      if (peer.data_) peer.data_->append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      if (peer.wire_) peer.wire_->append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL: note("WILL", event->neg.telopt); break;
    case TELNET_EV_WONT: note("WONT", event->neg.telopt); break;
    case TELNET_EV_DO: note("DO", event->neg.telopt); break;
    case TELNET_EV_DONT: note("DONT", event->neg.telopt); break;
    case TELNET_EV_IAC: note("IAC", event->iac.cmd); break;
    default: break;
  }
}

}  // namespace kesl::testing
