#include "host/caller_line_telnet.h"

#include <libtelnet.h>

#include <cstring>
#include <new>

namespace kesl::host {
namespace {

// What the door agrees to; libtelnet refuses every option not named here.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

}  // namespace

TelnetCodec::TelnetCodec() {
  telnet_ = telnet_init(kOptions, &TelnetCodec::OnEvent, 0, this);
  if (telnet_ == nullptr) throw std::bad_alloc();
}

TelnetCodec::~TelnetCodec() { telnet_free(telnet_); }

void TelnetCodec::Greet(std::string* wire) {
  wire_ = wire;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  wire_ = nullptr;
}

void TelnetCodec::Decode(std::string_view wire, std::string* data, std::string* replies) {
  ScanCommands(wire, &received_);
  data_ = data;
  wire_ = replies;
  telnet_recv(telnet_, received_.data(), received_.size());
  data_ = nullptr;
  wire_ = nullptr;
}

void TelnetCodec::ScanCommands(std::string_view wire, std::string* out) {
  out->clear();
  for (char c : wire) {
    if (scan_ == Scan::kSubnegotiationIac && c != static_cast<char>(TELNET_SE) &&
        c != static_cast<char>(TELNET_IAC)) {
      // A command inside a subnegotiation ends it: said so, so that libtelnet
      // never takes the path of its protocol error, which can misread the
      // command's next byte as a command of its own.
      out->push_back(static_cast<char>(TELNET_SE));
      out->push_back(static_cast<char>(TELNET_IAC));
      scan_ = Scan::kCommand;
    }
    switch (scan_) {
      case Scan::kData:
        if (c == static_cast<char>(TELNET_IAC)) scan_ = Scan::kCommand;
        break;
      case Scan::kCommand:
        switch (static_cast<unsigned char>(c)) {
          case TELNET_DO: scan_ = Scan::kDo; break;
          case TELNET_DONT: scan_ = Scan::kDont; break;
          case TELNET_WILL:
          case TELNET_WONT: scan_ = Scan::kOption; break;
          case TELNET_SB: scan_ = Scan::kSubnegotiationOption; break;
          default: scan_ = Scan::kData;  // IAC IAC (a 255) or a command of two bytes
        }
        break;
      case Scan::kOption:  // of WILL or WONT, whatever its value
        scan_ = Scan::kData;
        break;
      case Scan::kDo:
      case Scan::kDont:
        if (c == TELNET_TELOPT_ECHO) doorEchoes_ = scan_ == Scan::kDo;
        scan_ = Scan::kData;
        break;
      case Scan::kSubnegotiationOption:
        // BINARY has no subnegotiation: libtelnet reports it, and the codec drops it.
        if (c == TELNET_TELOPT_COMPRESS2) c = TELNET_TELOPT_BINARY;
        scan_ = Scan::kSubnegotiation;
        break;
      case Scan::kSubnegotiation:
        if (c == static_cast<char>(TELNET_IAC)) scan_ = Scan::kSubnegotiationIac;
        break;
      case Scan::kSubnegotiationIac:  // IAC SE ends it, IAC IAC is a 255 in it
        scan_ = c == static_cast<char>(TELNET_SE) ? Scan::kData : Scan::kSubnegotiation;
        break;
    }
    out->push_back(c);
  }
}

void TelnetCodec::Encode(std::string_view data, std::string* wire) {
  // What libtelnet's telnet_send does, a run at a time: the relay sends
  // Zmodem streams through here at full speed.
  wire->reserve(wire->size() + data.size() + data.size() / 128 + 16);
  while (!data.empty()) {
    const void* iac = std::memchr(data.data(), TELNET_IAC, data.size());
    size_t run = iac ? static_cast<size_t>(static_cast<const char*>(iac) - data.data()) + 1 : data.size();
    wire->append(data.data(), run);
    if (iac) wire->push_back(static_cast<char>(TELNET_IAC));
    data.remove_prefix(run);
  }
}

void TelnetCodec::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& codec = *static_cast<TelnetCodec*>(self);
  switch (event->type) {
    case TELNET_EV_DATA: {
      if (codec.data_ == nullptr) return;
      const char* bytes = event->data.buffer;
      for (size_t i = 0; i < event->data.size; ++i) {
        char c = bytes[i];
        if (c == '\0' && codec.afterCr_ && !codec.callerBinary_) {
          codec.afterCr_ = false;
          continue;
        }
        codec.afterCr_ = c == '\r';
        codec.data_->push_back(c);
      }
      return;
    }
    case TELNET_EV_SEND:
      if (codec.wire_ != nullptr) codec.wire_->append(event->data.buffer, event->data.size);
      return;
    case TELNET_EV_WILL:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) codec.callerBinary_ = true;
      return;
    case TELNET_EV_WONT:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) codec.callerBinary_ = false;
      return;
    default:
      return;  // other commands, subnegotiations, warnings: dropped
  }
}

}  // namespace kesl::host
