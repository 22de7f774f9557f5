// The caller's terminal program for whole-door tests with downloads: a pty
// master (or the caller's end of a connection, optionally speaking telnet)
// read into a terminal emulator, with each Zmodem download handed to a real
// rz (in the downloads directory) through a relay that watches the
// session's end. The line goes to rz when the sender's ZRQINIT arrives and
// comes back after the ZFIN exchange (sz does not always send "OO"). On a
// telnet connection the relay takes telnet out of what reaches rz and
// doubles 255 in what rz sends, as a telnet BBS terminal does.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/telnet_peer.h"
#include "support/vterm_screen.h"

namespace kesl::testing {

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs a program found on PATH in `directory` ("" for the current one); its
// standard output is kept, its input is /dev/null.
ToolRun RunTool(std::vector<std::string> argv, const std::string& directory = "");

// Random bytes (which do not compress) of the given size, stored in a ZIP
// archive made by zip in `scratch`; returns the archive's bytes.
std::string RandomZip(const std::filesystem::path& scratch, size_t bytes);

class ZmodemTerminal {
 public:
  struct Session {
    double seconds = 0;  // from the sender's ZRQINIT to the end of the session
    size_t bytes = 0;    // relayed from the sender to rz
  };

  explicit ZmodemTerminal(std::filesystem::path downloads);
  // On `connection` (the caller's end; the terminal closes it), with telnet
  // on request; utf8: the terminal reads UTF-8.
  ZmodemTerminal(std::filesystem::path downloads, int connection, bool telnet, bool utf8 = false);
  ~ZmodemTerminal();
  ZmodemTerminal(const ZmodemTerminal&) = delete;
  ZmodemTerminal& operator=(const ZmodemTerminal&) = delete;

  const std::string& slavePath() const { return slave_; }
  const VtermScreen& screen() const { return screen_; }
  const std::vector<Session>& sessions() const { return sessions_; }
  // Everything the door sent outside Zmodem sessions.
  const std::string& received() const { return received_; }
  // The caller hangs up once this many bytes of a download have reached rz.
  void HangUpAfter(size_t bytes) { hangUpAfter_ = bytes; }
  // The caller cancels every download: the terminal answers the sender's
  // ZRQINIT with the Zmodem abort (CAN CAN ...) instead of starting rz.
  void CancelDownloads() { cancelDownloads_ = true; }
  // How many downloads the caller cancelled.
  int cancelled() const { return cancelled_; }
  // Bytes the caller sends right after each session (a receiver's closing "OO").
  void SendAfterSessions(std::string bytes) { afterSession_ = std::move(bytes); }
  // The telnet commands the door sent (see TelnetPeer::commands); "" without telnet.
  std::string TelnetCommands() const { return telnet_ ? telnet_->commands() : ""; }

  bool PumpUntil(int timeoutMs, const std::function<bool()>& done);
  bool See(const std::string& text, int timeoutMs = 15000);
  bool Type(const std::string& keys);
  // Bytes exactly as given on the connection (telnet commands of a test's own).
  bool TypeWire(const std::string& wire);
  void HangUp();

 private:
  void Show(std::string bytes);
  std::string FromDoor(std::string_view wire);
  bool ToDoor(std::string_view data);
  void Feed(std::string_view bytes);
  std::string Receive(const std::string& first);

  std::filesystem::path downloads_;
  int master_ = -1;
  std::string slave_;
  VtermScreen screen_;
  std::string held_;
  std::string received_;
  size_t hangUpAfter_ = 0;
  bool cancelDownloads_ = false;
  int cancelled_ = 0;
  std::string afterSession_;
  std::unique_ptr<TelnetPeer> telnet_;
  std::vector<Session> sessions_;
};

}  // namespace kesl::testing
