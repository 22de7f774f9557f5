// A request server for unit tests: the toolkit on the in-memory screen with
// a script of events, the host's real file services on a scratch work
// directory that is the current directory, and the real command
// interpreter (outside programs are stand-in scripts written by the test).
#pragma once

#include <string>

#include "host/host.h"
#include "screen/toolkit_fixture.h"
#include "server/server_records.h"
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

}  // namespace kesl::testing
