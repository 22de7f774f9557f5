// Inside the caller line: the telnet protocol on a line, through libtelnet's
// state machine.
//
// The door agrees to BINARY and SGA in both directions and offers ECHO (it
// echoes what the caller types); every other option either side asks for is
// refused. Commands are answered and removed from the data, subnegotiations
// dropped, IAC IAC read as one 255; data sent has every 255 doubled. While
// the caller does not send in binary, a CR NUL it sends is the CR it stands
// for (the network virtual terminal's rule). A caller may refuse the door's
// echo (Debian's telnet in line mode does): it then echoes its own typing,
// and the door must not.
//
// Not thread-safe: one thread at a time (the line's reader, or the relay
// while a child owns the line).
#pragma once

#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace kesl::host {

class TelnetCodec {
 public:
  TelnetCodec();
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // Appends the door's opening requests to *wire: WILL and DO BINARY,
  // WILL and DO SGA, WILL ECHO. A caller that has already agreed (its board
  // negotiated before) answers with harmless repeats.
  void Greet(std::string* wire);

  // Takes bytes from the caller: the data in them is appended to *data, the
  // answers to its requests to *replies (to be sent to the caller, in order
  // with other output). A command cut between two calls is completed by
  // the next one.
  void Decode(std::string_view wire, std::string* data, std::string* replies);

  // Appends data to *wire with every 255 doubled.
  void Encode(std::string_view data, std::string* wire);

  // True once the caller has agreed to send in binary (and not withdrawn).
  bool callerBinary() const { return callerBinary_; }
  // False once the caller has refused the door's echo (DONT ECHO), until it
  // asks for it again (DO ECHO).
  bool doorEchoes() const { return doorEchoes_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);

  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;  // where the current call's data goes
  std::string* wire_ = nullptr;  // where the current call's bytes for the caller go
  bool callerBinary_ = false;
  bool afterCr_ = false;         // the last data byte was a CR (for CR NUL outside binary)
  bool doorEchoes_ = true;
  // The caller's commands are read off the wire before libtelnet sees them,
  // into what libtelnet gets. Its DO and DONT of ECHO: libtelnet reports no
  // refusal of an option the door asked for itself. Its subnegotiation of
  // COMPRESS2 is made one of an option without any: libtelnet would take it
  // as the start of compressed input (which the door never agreed to),
  // inflate all that follows, and a few kilobytes from the caller would
  // become megabytes of keys. A subnegotiation that a command breaks off is
  // ended first (IAC SE), as libtelnet reads the command right only then.
  enum class Scan {
    kData,
    kCommand,
    kDo,
    kDont,
    kOption,
    kSubnegotiationOption,
    kSubnegotiation,
    kSubnegotiationIac,
  } scan_ = Scan::kData;
  void ScanCommands(std::string_view wire, std::string* out);
  std::string received_;  // the bytes of the current Decode, as libtelnet gets them
};

}  // namespace kesl::host
