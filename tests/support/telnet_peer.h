// The caller's telnet client in tests: libtelnet on the caller's side of a
// connection, agreeing to what the door asks (BINARY both ways, SGA, the
// door's ECHO) and refusing the rest, as a BBS terminal program does.
#pragma once

#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace kesl::testing {

class TelnetPeer {
 public:
  TelnetPeer();
  ~TelnetPeer();
  TelnetPeer(const TelnetPeer&) = delete;
  TelnetPeer& operator=(const TelnetPeer&) = delete;

  // The data in bytes from the door; answers to its requests go to *replies.
  std::string Decode(std::string_view wire, std::string* replies);
  // Data for the door with every 255 doubled.
  std::string Encode(std::string_view data);
  // The commands seen so far, one "WILL 1" / "DO 0" / "IAC 241" per entry, "," between.
  const std::string& commands() const { return commands_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;
  std::string* wire_ = nullptr;
  std::string commands_;
  // Where the stream stands, so that runs of data bypass libtelnet (which
  // sees whole commands only and so stands at the same place).
  enum class At { kData, kIac, kOption, kSub, kSubIac } at_ = At::kData;
};

}  // namespace kesl::testing
