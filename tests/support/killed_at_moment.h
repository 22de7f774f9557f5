// A program killed at one moment of its work, as SIGKILL or a power cut
// stops it. Every call of the file system is two moments, just before it
// and just after it; at the chosen moment the process kills itself, so
// nothing of it runs after (no destructor, no clean-up): what it leaves on
// the disk is what a killed program leaves. The moments are counted, so a
// test can stop a piece of work at each one in turn, deterministically.
#pragma once

#include <functional>

#include "support/forwarding_file_system.h"

namespace kesl::testing {

class KilledAtMoment final : public ForwardingFileSystem {
 public:
  // moment < 0: never.
  KilledAtMoment(host::FileSystem& real, int moment) : ForwardingFileSystem(real), moment_(moment) {}

  host::ResolvedPath Resolve(std::string_view p) override { return Around([&] { return real_.Resolve(p); }); }
  bool Exists(std::string_view p) override { return Around([&] { return real_.Exists(p); }); }
  int64_t Size(std::string_view p) override { return Around([&] { return real_.Size(p); }); }
  int Open(std::string_view p, host::FileMode m, host::File* f, int r) override {
    return Around([&] { return real_.Open(p, m, f, r); });
  }
  int OpenNew(std::string_view p, host::File* f) override { return Around([&] { return real_.OpenNew(p, f); }); }
  int Copy(std::string_view a, std::string_view b) override { return Around([&] { return real_.Copy(a, b); }); }
  int MakeDir(std::string_view p) override { return Around([&] { return real_.MakeDir(p); }); }
  bool DirExists(std::string_view p) override { return Around([&] { return real_.DirExists(p); }); }
  int ChangeDir(std::string_view p) override { return Around([&] { return real_.ChangeDir(p); }); }
  int Delete(std::string_view p) override { return Around([&] { return real_.Delete(p); }); }
  int Rename(std::string_view a, std::string_view b) override { return Around([&] { return real_.Rename(a, b); }); }
  int Replace(std::string_view a, std::string_view b) override { return Around([&] { return real_.Replace(a, b); }); }
  int LockShared(std::string_view p, host::File* f) override { return Around([&] { return real_.LockShared(p, f); }); }

 private:
  void At();
  template <typename Call>
  auto Around(Call call) -> decltype(call()) {
    At();
    auto result = call();
    At();
    return result;
  }


  int moment_;
  int now_ = 0;
};

enum class KilledRun { kKilled, kFinished, kFailed };

// Runs work(files) in a child process; `files`, a file system over `real`,
// kills it at `moment`. kKilled when it was killed there; kFinished when
// the work was done before that moment came; kFailed when the work threw
// or the child ended any other way.
KilledRun RunKilledAt(host::FileSystem& real, int moment, const std::function<void(host::FileSystem& files)>& work);

}  // namespace kesl::testing
