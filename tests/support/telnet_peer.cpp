#include "support/telnet_peer.h"

#include <libtelnet.h>

#include <stdexcept>

namespace kesl::testing {
namespace {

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

std::string TelnetPeer::Decode(std::string_view wire, std::string* replies) {
  std::string data;
  data_ = &data;
  wire_ = replies;
  telnet_recv(telnet_, wire.data(), wire.size());
  data_ = wire_ = nullptr;
  return data;
}

std::string TelnetPeer::Encode(std::string_view data) {
  std::string wire;
  wire_ = &wire;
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
