// A request server for unit tests: the toolkit on the in-memory screen with
// a script of events, the host's real file services on a scratch work
// directory that is the current directory, and the real command
// interpreter (outside programs are stand-in scripts written by the test).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "screen/toolkit_fixture.h"
#include "server/server.h"
#include "support/scratch_dir.h"

namespace kesl::testing {

class ServerFixture : public ToolkitFixture {
 public:
  ServerFixture() : host_(host::HostMap()), server_(kit(), host_.files(), host_.commands(), host_.clock()) {}

  server::Server& server() { return server_; }
  const ScratchDir& dir() const { return dir_; }
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // A stand-in program in the work directory: a shell script with its body.
  void WriteProgram(const std::string& name, const std::string& body) const;

 private:
  ScratchDir dir_;
  CurrentDir inside_{dir_.path()};
  host::Host host_;
  server::Server server_;
};

// The screen as text, one row after the other, each ended by "\n".
std::string ScreenText(const ToolkitFixture& f);

// The script's events; at each one the screen is kept (screens), and
// atKey(n) lets the test act as another program would while the n-th wait lasts.
class ScreenWatch : public screen::EventSource {
 public:
  explicit ScreenWatch(ToolkitFixture& f) : f_(f) {}
  host::LocalInput Next() override;
  // Whether the screen at the n-th wait (from 1) showed text.
  bool Shown(size_t n, const std::string& text) const;
  std::vector<std::string> screens;
  std::function<void(size_t n)> atKey;

 private:
  ToolkitFixture& f_;
};

}  // namespace kesl::testing
